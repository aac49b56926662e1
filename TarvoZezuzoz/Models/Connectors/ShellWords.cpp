#include <TarvoZezuzoz/Models/Connectors/ShellWords.h>

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace ShellWords {
namespace {

bool isSpecial(QChar character)
{
    return character.isSpace() || character == u'\'' || character == u'"' || character == u'\\';
}

bool isWhitespace(const QString& grapheme)
{
    return !grapheme.isEmpty() && grapheme.front().isSpace();
}

// Reads a line one character (grapheme cluster) at a time.
class Splitter {
public:
    void read(const QString& grapheme)
    {
        // A mark that combines with a space, quote or backslash before it belongs to the next
        // character, or a word beginning with one would not come back from its joined line.
        if (!m_escaped && grapheme.size() > 1 && isSpecial(grapheme.front())) {
            read(grapheme.first(1));
            read(grapheme.sliced(1));
            return;
        }
        if (m_escaped) {
            m_word += grapheme;
            m_escaped = false;
        } else if (grapheme == QLatin1String("\\") && m_quote != u'\'') {
            m_escaped = true;
            m_started = true;
        } else if (m_quote != 0) {
            if (grapheme.size() == 1 && grapheme.front() == m_quote)
                m_quote = 0;
            else
                m_word += grapheme;
        } else if (grapheme == QLatin1String("'") || grapheme == QLatin1String("\"")) {
            m_quote = grapheme.front().unicode();
            m_started = true;
        } else if (isWhitespace(grapheme)) {
            finishWord();
        } else {
            m_word += grapheme;
            m_started = true;
        }
    }

    std::vector<std::string> finish()
    {
        finishWord();
        return std::move(m_words);
    }

private:
    void finishWord()
    {
        if (m_started)
            m_words.push_back(m_word.toStdString());
        m_word.clear();
        m_started = false;
    }

    std::vector<std::string> m_words;
    QString m_word;
    char16_t m_quote = 0;
    bool m_escaped = false;
    bool m_started = false;
};

bool needsQuotes(const QString& word)
{
    if (word.isEmpty())
        return true;
    return std::any_of(word.begin(), word.end(), [](QChar character) {
        return character.isSpace() || character == u'\'' || character == u'"' || character == u'\\' || character == u'$' || character == u'`';
    });
}

} // namespace

std::vector<std::string> split(std::string_view line)
{
    const QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    Splitter splitter;
    qsizetype start = 0;
    while (graphemes.toNextBoundary() != -1) {
        const qsizetype end = graphemes.position();
        splitter.read(text.mid(start, end - start));
        start = end;
    }
    return splitter.finish();
}

std::string join(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty())
            line += ' ';
        const QString text = QString::fromStdString(word);
        if (!needsQuotes(text)) {
            line += word;
            continue;
        }
        line += '\'';
        for (const char character : word) {
            if (character == '\'')
                line += "'\\''";
            else
                line += character;
        }
        line += '\'';
    }
    return line;
}

} // namespace ShellWords
