#include <TarvoZezuzoz/Models/Diff/SyntaxHighlighter.h>

#include <QTextBoundaryFinder>

#include <array>

namespace SyntaxHighlighter {
namespace {

constexpr std::array<std::u16string_view, 10> keywords{u"import", u"from", u"export", u"function", u"const",
                                                      u"let",    u"type", u"return", u"if",       u"else"};
constexpr std::array<std::u16string_view, 4> primitives{u"string", u"number", u"boolean", u"void"};

// One user-perceived character: its code units in the line and its first code point, whose
// properties stand for the character's.
struct Character {
    QStringView text;
    qsizetype start = 0;
    char32_t first = 0;

    bool is(char16_t unit) const { return text.size() == 1 && text.front() == unit; }
    bool isLetter() const { return QChar::isLetter(first); }
    bool isNumeric() const { return QChar::isNumber(first); }
    bool isSpace() const { return QChar::isSpace(first); }
    bool isIdentifier() const { return isLetter() || isNumeric() || is(u'_') || is(u'$'); }
    bool isQuote() const { return is(u'"') || is(u'\'') || is(u'`'); }
};

std::vector<Character> charactersOf(QStringView line)
{
    std::vector<Character> characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line.data(), line.size());
    qsizetype start = 0;
    while (start < line.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start)
            end = line.size();
        const QStringView text = line.sliced(start, end - start);
        characters.push_back({text, start, text.toUcs4().value(0)});
        start = end;
    }
    return characters;
}

bool isUppercaseStart(const Character& character)
{
    const QString text = character.text.toString();
    const bool changesOnlyDown = text.toUpper() == text && text.toLower() != text;
    return changesOnlyDown || (character.text.toUcs4().size() == 1 && QChar::isUpper(character.first));
}

template <std::size_t N>
bool isOneOf(const std::array<std::u16string_view, N>& words, QStringView word)
{
    for (const auto each : words)
        if (word == QStringView(each.data(), qsizetype(each.size())))
            return true;
    return false;
}

class Tokenizer {
public:
    explicit Tokenizer(QStringView line) : m_line(line), m_characters(charactersOf(line)) {}

    std::vector<Run> run()
    {
        std::size_t at = 0;
        while (at < m_characters.size())
            at = token(at);
        return std::move(m_runs);
    }

private:
    const Character* at(std::ptrdiff_t index) const
    {
        if (index < 0 || std::size_t(index) >= m_characters.size())
            return nullptr;
        return &m_characters[std::size_t(index)];
    }

    // Where character `index` starts in the line; the line's end past the last character.
    qsizetype offset(std::size_t index) const
    {
        return index < m_characters.size() ? m_characters[index].start : m_line.size();
    }

    // Appends the token of characters [from, to) and returns where the next one starts.
    std::size_t append(std::size_t from, std::size_t to, Token token)
    {
        m_runs.push_back({offset(from), offset(to) - offset(from), token});
        return to;
    }

    std::size_t token(std::size_t from)
    {
        const Character& first = m_characters[from];
        if (first.isQuote())
            return append(from, quoteEnd(from), Token::string);
        if (first.isLetter() || first.is(u'_') || first.is(u'$')) {
            const std::size_t end = runEnd(from, [](const Character& c) { return c.isIdentifier(); });
            return append(from, end, wordToken(from, end));
        }
        if (first.isNumeric())
            return append(from, runEnd(from, [](const Character& c) { return c.isNumeric() || c.is(u'.'); }), Token::number);
        return append(from, from + 1, first.isSpace() ? Token::plain : Token::punctuation);
    }

    // Up to and including the next same quote, or to the end of the line; a backslash escapes nothing.
    std::size_t quoteEnd(std::size_t from) const
    {
        for (std::size_t k = from + 1; k < m_characters.size(); ++k)
            if (m_characters[k].text == m_characters[from].text)
                return k + 1;
        return m_characters.size();
    }

    template <typename Belongs>
    std::size_t runEnd(std::size_t from, Belongs belongs) const
    {
        std::size_t end = from + 1;
        while (end < m_characters.size() && belongs(m_characters[end]))
            ++end;
        return end;
    }

    // Right after "<" at the line's start or after a non-identifier, or right after "</".
    bool isTagPosition(std::size_t from) const
    {
        const auto j = std::ptrdiff_t(from);
        const Character* before = at(j - 1);
        const Character* twoBefore = at(j - 2);
        if (before && before->is(u'<'))
            return !twoBefore || !twoBefore->isIdentifier();
        return before && before->is(u'/') && twoBefore && twoBefore->is(u'<');
    }

    Token wordToken(std::size_t from, std::size_t to) const
    {
        const QStringView word = m_line.sliced(offset(from), offset(to) - offset(from));
        const Character* next = at(std::ptrdiff_t(to));
        const Character* afterNext = at(std::ptrdiff_t(to) + 1);
        if (isOneOf(keywords, word))
            return Token::keyword;
        if (isOneOf(primitives, word))
            return Token::type;
        const bool uppercase = isUppercaseStart(m_characters[from]);
        if (isTagPosition(from))
            return uppercase ? Token::function : Token::tag;
        if (next && next->is(u'=') && (!afterNext || !(afterNext->is(u'=') || afterNext->is(u'>'))))
            return Token::attribute;
        if (next && (next->is(u'(') || next->is(u'<')))
            return Token::function;
        return uppercase ? Token::function : Token::plain;
    }

    QStringView m_line;
    std::vector<Character> m_characters;
    std::vector<Run> m_runs;
};

} // namespace

std::vector<Run> highlight(QStringView line)
{
    return Tokenizer(line).run();
}

} // namespace SyntaxHighlighter
