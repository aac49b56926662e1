#include <TarvoZezuzoz/Models/Connectors/ShellWords.h>

#include <QList>
#include <QString>

#include <algorithm>

namespace ShellWords {
namespace {

// Quoting works on code points, not on what a reader sees as one character: a mark that combines
// with a quote, or a prepended sign that joins the quote after it, must not hide that quote.
class Splitter {
public:
    void read(char32_t character)
    {
        if (m_escaped) {
            append(character);
            m_escaped = false;
        } else if (character == U'\\' && m_quote != U'\'') {
            m_escaped = true;
            m_started = true;
        } else if (m_quote != 0) {
            if (character == m_quote)
                m_quote = 0;
            else
                append(character);
        } else if (character == U'\'' || character == U'"') {
            m_quote = character;
            m_started = true;
        } else if (QChar::isSpace(character)) {
            finishWord();
        } else {
            append(character);
            m_started = true;
        }
    }

    std::vector<std::string> finish()
    {
        finishWord();
        return std::move(m_words);
    }

private:
    void append(char32_t character) { m_word += QString::fromUcs4(&character, 1); }

    void finishWord()
    {
        if (m_started)
            m_words.push_back(m_word.toStdString());
        m_word.clear();
        m_started = false;
    }

    std::vector<std::string> m_words;
    QString m_word;
    char32_t m_quote = 0;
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
    Splitter splitter;
    for (const char32_t character : QString::fromUtf8(line.data(), qsizetype(line.size())).toUcs4())
        splitter.read(character);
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
