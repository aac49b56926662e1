#include <TarvoZezuzoz/Models/CodeHighlighter.h>

#include <QChar>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace CodeHighlighter {
namespace {

constexpr std::u16string_view swiftKeywords =
    u"actor as async await break case catch class continue default defer do else enum extension false fileprivate "
    u"for func guard if import in init inout internal is let nil private protocol public repeat return self Self "
    u"some any static struct super switch throw throws true try typealias var where while";
constexpr std::u16string_view scriptKeywords =
    u"as async await break case catch class const continue default delete do else enum export extends false "
    u"finally for from function if implements import in instanceof interface let new null of private public "
    u"readonly return static super switch this throw true try type typeof undefined var void while yield";
constexpr std::u16string_view jsonKeywords = u"true false null";
constexpr std::u16string_view shellKeywords =
    u"if then else elif fi for while do done case esac in function return export local echo cd set unset exit "
    u"source";
constexpr std::u16string_view rubyKeywords =
    u"alias and begin break case class def do else elsif end ensure false for if in module next nil not or redo "
    u"rescue retry return self super then true undef unless until when while yield require attr_reader "
    u"attr_accessor";
constexpr std::u16string_view pythonKeywords =
    u"and as assert async await break class continue def del elif else except False finally for from global if "
    u"import in is lambda None nonlocal not or pass raise return True try while with yield self";
constexpr std::u16string_view goKeywords =
    u"break case chan const continue default defer else fallthrough false for func go goto if import interface "
    u"map nil package range return select struct switch true type var";

std::unordered_set<std::u16string_view> keywordSet(std::u16string_view list)
{
    std::unordered_set<std::u16string_view> words;
    while (!list.empty()) {
        const std::size_t space = std::min(list.find(u' '), list.size());
        words.insert(list.substr(0, space));
        list.remove_prefix(std::min(space + 1, list.size()));
    }
    return words;
}

struct Entry {
    std::vector<std::u16string_view> names;
    Grammar grammar;
};

const std::vector<Entry>& grammarTable()
{
    using Block = std::pair<std::u16string_view, std::u16string_view>;
    static const std::vector<Entry> table{
        {{u"swift"}, {keywordSet(swiftKeywords), {u"//"}, Block{u"/*", u"*/"}, u"\"", true}},
        {{u"ts", u"typescript", u"tsx", u"js", u"javascript", u"jsx", u"mjs", u"cjs"},
         {keywordSet(scriptKeywords), {u"//"}, Block{u"/*", u"*/"}, u"\"'`", true}},
        {{u"json", u"jsonc"}, {keywordSet(jsonKeywords), {}, std::nullopt, u"\"", false}},
        {{u"sh", u"bash", u"shell", u"zsh", u"console"}, {keywordSet(shellKeywords), {u"#"}, std::nullopt, u"\"'", false}},
        {{u"rb", u"ruby"}, {keywordSet(rubyKeywords), {u"#"}, std::nullopt, u"\"'", true}},
        {{u"py", u"python"}, {keywordSet(pythonKeywords), {u"#"}, std::nullopt, u"\"'", false}},
        {{u"go", u"golang"}, {keywordSet(goKeywords), {u"//"}, Block{u"/*", u"*/"}, u"\"'`", true}},
    };
    return table;
}

bool isAscii(char16_t unit)
{
    return unit < 0x80;
}

// Where the code's user-perceived characters begin. Between two ASCII code units the only rule that
// joins them is a carriage return before a line feed, so only the stretches holding other code units
// go through the full segmentation, each with one neighbour on either side for context.
class Characters {
public:
    explicit Characters(QStringView code)
        : m_code(code)
    {
        for (qsizetype at = 0; at < m_code.size();) {
            if (isAscii(m_code[at].unicode())) {
                ++at;
                continue;
            }
            qsizetype end = at;
            while (end < m_code.size() && !isAscii(m_code[end].unicode()))
                ++end;
            segment(at, end);
            at = end;
        }
    }

    qsizetype size() const { return m_code.size(); }

    // A character begins at this code unit (the end counts as one).
    bool startsAt(qsizetype at) const
    {
        if (at <= 0 || at >= m_code.size())
            return true;
        const char16_t before = m_code[at - 1].unicode();
        const char16_t unit = m_code[at].unicode();
        if (isAscii(before) && isAscii(unit))
            return !(before == u'\r' && unit == u'\n');
        return !m_joined[std::size_t(at)];
    }

    qsizetype next(qsizetype at) const
    {
        ++at;
        while (!startsAt(at))
            ++at;
        return at;
    }

    qsizetype previous(qsizetype at) const
    {
        --at;
        while (!startsAt(at))
            --at;
        return at;
    }

    // The first code point of the character at this position.
    char32_t first(qsizetype at) const
    {
        const QChar unit = m_code[at];
        if (unit.isHighSurrogate() && at + 1 < m_code.size() && m_code[at + 1].isLowSurrogate())
            return QChar::surrogateToUcs4(unit, m_code[at + 1]);
        return unit.unicode();
    }

    // The character at this position is exactly this one code unit.
    bool isSingle(qsizetype at, char16_t unit) const { return m_code[at].unicode() == unit && startsAt(at + 1); }

    // The characters from this position on are the marker's, each a code unit of its own.
    bool matches(qsizetype at, std::u16string_view marker) const
    {
        if (at + qsizetype(marker.size()) > m_code.size() || !startsAt(at))
            return false;
        for (std::size_t k = 0; k < marker.size(); ++k)
            if (!isSingle(at + qsizetype(k), marker[k]))
                return false;
        return true;
    }

    // A line feed alone; one after a carriage return belongs to the character that pair makes.
    qsizetype nextLineFeed(qsizetype from) const
    {
        qsizetype at = m_code.indexOf(QChar(u'\n'), from);
        while (at > 0 && m_code[at - 1] == u'\r')
            at = m_code.indexOf(QChar(u'\n'), at + 1);
        return at;
    }

private:
    void segment(qsizetype begin, qsizetype end)
    {
        if (m_joined.empty())
            m_joined.assign(std::size_t(m_code.size()), false);
        const qsizetype from = std::max<qsizetype>(begin - 1, 0);
        const qsizetype to = std::min(end + 1, m_code.size());
        for (qsizetype at = std::max<qsizetype>(begin, 1); at <= end && at < m_code.size(); ++at)
            m_joined[std::size_t(at)] = true;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_code.sliced(from, to - from));
        for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary())
            if (from + at >= begin && from + at <= end && from + at < m_code.size())
                m_joined[std::size_t(from + at)] = false;
    }

    QStringView m_code;
    // Set where a code unit continues the character before it; left empty for ASCII-only code.
    std::vector<bool> m_joined;
};

bool isLetter(char32_t point)
{
    if (point < 0x80)
        return (point >= U'a' && point <= U'z') || (point >= U'A' && point <= U'Z');
    return QChar::isLetter(point);
}

bool isNumber(char32_t point)
{
    if (point < 0x80)
        return point >= U'0' && point <= U'9';
    return QChar::isNumber(point);
}

bool isUpper(char32_t point)
{
    if (point < 0x80)
        return point >= U'A' && point <= U'Z';
    return QChar::isUpper(point);
}

struct Piece {
    qsizetype end = 0;
    Token token = Token::plain;
};

// One pass over the code: at each character the first rule that applies makes the next run.
class Lexer {
public:
    Lexer(QStringView code, const Grammar& grammar)
        : m_code(code)
        , m_grammar(grammar)
        , m_characters(code)
    {
    }

    std::vector<Run> runs() const
    {
        std::vector<Run> result;
        for (qsizetype at = 0; at < m_code.size();) {
            const Piece piece = pieceAt(at);
            append(result, at, piece);
            at = piece.end;
        }
        return result;
    }

private:
    Piece pieceAt(qsizetype at) const
    {
        if (const auto end = lineComment(at))
            return {*end, Token::comment};
        if (const auto end = blockComment(at))
            return {*end, Token::comment};
        if (const auto end = string(at))
            return {*end, Token::string};
        if (const auto end = number(at))
            return {*end, Token::number};
        if (const auto piece = word(at))
            return *piece;
        return {m_characters.next(at), Token::plain};
    }

    static void append(std::vector<Run>& runs, qsizetype start, Piece piece)
    {
        if (!runs.empty() && runs.back().token == piece.token)
            runs.back().length += piece.end - start;
        else
            runs.push_back({start, piece.end - start, piece.token});
    }

    std::optional<qsizetype> lineComment(qsizetype at) const
    {
        for (const std::u16string_view marker : m_grammar.lineComments)
            if (m_characters.matches(at, marker)) {
                const qsizetype lineFeed = m_characters.nextLineFeed(at + qsizetype(marker.size()));
                return lineFeed < 0 ? m_code.size() : lineFeed;
            }
        return std::nullopt;
    }

    // The closing marker is looked for only after the opening one, so "/*/" never closes itself.
    std::optional<qsizetype> blockComment(qsizetype at) const
    {
        if (!m_grammar.blockComment || !m_characters.matches(at, m_grammar.blockComment->first))
            return std::nullopt;
        const std::u16string_view close = m_grammar.blockComment->second;
        const QChar closeStart(close.front());
        for (qsizetype found = m_code.indexOf(closeStart, at + qsizetype(m_grammar.blockComment->first.size())); found >= 0;
             found = m_code.indexOf(closeStart, found + 1))
            if (m_characters.matches(found, close))
                return found + qsizetype(close.size());
        return m_code.size();
    }

    // A string ends at its own quote; one not closed takes the line feed that ends its line, except
    // a backtick string, which may span lines. A backslash takes the next character with it.
    std::optional<qsizetype> string(qsizetype at) const
    {
        const char16_t quote = m_code[at].unicode();
        if (m_grammar.quotes.find(quote) == std::u16string_view::npos || !m_characters.isSingle(at, quote))
            return std::nullopt;
        qsizetype k = at + 1;
        while (k < m_code.size()) {
            if (m_characters.isSingle(k, quote) || (quote != u'`' && m_characters.isSingle(k, u'\n')))
                break;
            const bool escape = m_characters.isSingle(k, u'\\');
            k = m_characters.next(k);
            if (escape && k < m_code.size())
                k = m_characters.next(k);
        }
        return k < m_code.size() ? m_characters.next(k) : m_code.size();
    }

    bool isIdentifier(qsizetype at) const
    {
        const char32_t point = m_characters.first(at);
        return isLetter(point) || isNumber(point) || m_characters.isSingle(at, u'_') || m_characters.isSingle(at, u'$');
    }

    bool continuesNumber(qsizetype at) const
    {
        const char32_t point = m_characters.first(at);
        return isLetter(point) || isNumber(point) || m_characters.isSingle(at, u'_');
    }

    // Digits, letters and "_" run on, and a "." does when a digit follows it: 0x1F, 1_000, 3.14, 10px.
    std::optional<qsizetype> number(qsizetype at) const
    {
        if (!isNumber(m_characters.first(at)) || (at > 0 && isIdentifier(m_characters.previous(at))))
            return std::nullopt;
        qsizetype end = m_characters.next(at);
        while (end < m_code.size()) {
            if (continuesNumber(end))
                end = m_characters.next(end);
            else if (m_characters.isSingle(end, u'.') && end + 1 < m_code.size() && isNumber(m_characters.first(end + 1)))
                end = end + 1;
            else
                break;
        }
        return end;
    }

    std::optional<Piece> word(qsizetype at) const
    {
        if (!isIdentifier(at))
            return std::nullopt;
        qsizetype end = m_characters.next(at);
        while (end < m_code.size() && isIdentifier(end))
            end = m_characters.next(end);
        const std::u16string_view text(m_code.utf16() + at, std::size_t(end - at));
        if (m_grammar.keywords.contains(text))
            return Piece{end, Token::keyword};
        if (m_grammar.capitalizedTypes && isUpper(m_characters.first(at)))
            return Piece{end, Token::type};
        return Piece{end, Token::plain};
    }

    QStringView m_code;
    const Grammar& m_grammar;
    Characters m_characters;
};

Token diffLineToken(const Characters& characters, qsizetype lineStart)
{
    for (const std::u16string_view header : {u"+++", u"---", u"@@"})
        if (characters.matches(lineStart, header))
            return Token::meta;
    if (characters.matches(lineStart, u"+"))
        return Token::added;
    if (characters.matches(lineStart, u"-"))
        return Token::removed;
    return Token::plain;
}

// One run per line, never merged; every line after the first carries the line feed before it.
std::vector<Run> diffRuns(QStringView code)
{
    const Characters characters(code);
    std::vector<Run> result;
    qsizetype runStart = 0;
    qsizetype lineStart = 0;
    while (true) {
        const qsizetype lineFeed = characters.nextLineFeed(lineStart);
        const qsizetype lineEnd = lineFeed < 0 ? code.size() : lineFeed;
        result.push_back({runStart, lineEnd - runStart, diffLineToken(characters, lineStart)});
        if (lineFeed < 0)
            return result;
        runStart = lineFeed;
        lineStart = lineFeed + 1;
    }
}

} // namespace

const Grammar* grammar(std::optional<QStringView> language)
{
    if (!language)
        return nullptr;
    const std::u16string_view name(language->utf16(), std::size_t(language->size()));
    for (const Entry& entry : grammarTable())
        if (std::find(entry.names.begin(), entry.names.end(), name) != entry.names.end())
            return &entry.grammar;
    return nullptr;
}

std::vector<Run> runs(QStringView code, std::optional<QStringView> language)
{
    const QString lowered = language ? language->toString().toLower() : QString();
    const std::optional<QStringView> name = language ? std::optional<QStringView>(lowered) : std::nullopt;
    if (name && (*name == u"diff" || *name == u"patch"))
        return diffRuns(code);
    const Grammar* found = grammar(name);
    if (!found)
        return {{0, code.size(), Token::plain}};
    return Lexer(code, *found).runs();
}

std::vector<TokenText> tokens(QStringView code, std::optional<QStringView> language)
{
    std::vector<TokenText> result;
    for (const Run& run : runs(code, language))
        result.push_back({code.sliced(run.start, run.length).toString(), run.token});
    return result;
}

} // namespace CodeHighlighter
