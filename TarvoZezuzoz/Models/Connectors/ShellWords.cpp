#include <TarvoZezuzoz/Models/Connectors/ShellWords.h>

#include <QList>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

namespace ShellWords {
namespace {

// The line's characters as a reader sees them: a quote that a combining mark follows, or that a
// prepended sign joins, is one character with it, and so no quote at all.
std::vector<QString> characters(const QString& text)
{
    std::vector<QString> found;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        if (at > start)
            found.push_back(text.mid(start, at - start));
        start = at;
    }
    return found;
}

bool is(const QString& character, char16_t single)
{
    return character.size() == 1 && character.front() == QChar(single);
}

bool isWhitespace(const QString& character)
{
    const QList<uint> points = character.toUcs4();
    return !points.isEmpty() && std::ranges::all_of(points, [](uint point) { return QChar::isSpace(char32_t(point)); });
}

class Splitter {
public:
    void read(const QString& character)
    {
        if (m_escaped) {
            m_word += character;
            m_escaped = false;
        } else if (is(character, u'\\') && m_quote != u'\'') {
            m_escaped = true;
            m_started = true;
        } else if (m_quote != 0) {
            if (is(character, m_quote))
                m_quote = 0;
            else
                m_word += character;
        } else if (is(character, u'\'') || is(character, u'"')) {
            m_quote = character.front().unicode();
            m_started = true;
        } else if (isWhitespace(character)) {
            finishWord();
        } else {
            m_word += character;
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

// Whether the two texts, written one after the other, share a character across their seam.
bool joinAcross(const QString& before, const QString& after)
{
    if (before.isEmpty() || after.isEmpty())
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, before + after);
    finder.setPosition(before.size());
    return !finder.isAtBoundary();
}

// The word in single quotes. A first character that would join the opening quote (a combining mark)
// and a last one that would join the closing quote (a prepended sign) stand outside the quotes.
QString quoted(const QString& word)
{
    std::vector<QString> inside = characters(word);
    QString head;
    QString tail;
    if (!inside.empty() && joinAcross(QStringLiteral("'"), inside.front())) {
        head = inside.front();
        inside.erase(inside.begin());
    }
    if (!inside.empty() && joinAcross(inside.back(), QStringLiteral("'"))) {
        tail = inside.back();
        inside.pop_back();
    }
    QString text = head + u'\'';
    for (const QString& character : inside)
        text += is(character, u'\'') ? QStringLiteral("'\\''") : character;
    return text + u'\'' + tail;
}

} // namespace

std::vector<std::string> split(std::string_view line)
{
    Splitter splitter;
    for (const QString& character : characters(QString::fromUtf8(line.data(), qsizetype(line.size()))))
        splitter.read(character);
    return splitter.finish();
}

std::string join(const std::vector<std::string>& words)
{
    QString line;
    for (const std::string& word : words) {
        const QString text = QString::fromStdString(word);
        const QString written = needsQuotes(text) ? quoted(text) : text;
        // A tab, unlike a space, never joins the characters beside it.
        if (!line.isEmpty())
            line += joinAcross(line, QStringLiteral(" ")) || joinAcross(QStringLiteral(" "), written) ? u'\t' : u' ';
        line += written;
    }
    return line.toStdString();
}

} // namespace ShellWords
