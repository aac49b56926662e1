// The inline parser: one pass turns the source into pieces (literal text, code spans, links and runs
// of emphasis delimiters), then the delimiter runs are paired the way CommonMark pairs them, with the
// bottoms that keep the pairing linear, and the pieces are joined into runs.

#include <TarvoZezuzoz/Models/InlineMarkdown.h>

#include <QHash>
#include <QRegularExpression>

#include <array>
#include <optional>
#include <stack>

namespace {

struct Piece {
    QString text;
    InlineIntents intents;
    QString link;
    // A run of "*", "_" or "~" that may open or close emphasis; `count` of its characters are unused.
    bool delimiter = false;
    QChar mark;
    int count = 0;
    int written = 0;
    bool canOpen = false;
    bool canClose = false;
};

struct Emphasis {
    std::size_t first;
    std::size_t last;
    InlineIntent intent;
};

bool isAsciiPunctuation(QChar c)
{
    return c.unicode() < 128 && (QChar::isPunct(c.unicode()) || QChar::isSymbol(c.unicode()));
}

char32_t pointBefore(const QString& text, qsizetype at)
{
    if (at <= 0)
        return U' ';
    const QChar low = text[at - 1];
    if (low.isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], low);
    return low.unicode();
}

char32_t pointAt(const QString& text, qsizetype at)
{
    if (at >= text.size())
        return U' ';
    const QChar high = text[at];
    if (high.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(high, text[at + 1]);
    return high.unicode();
}

bool isPunctuation(char32_t point)
{
    return QChar::isPunct(point) || QChar::isSymbol(point);
}

qsizetype runLength(const QString& text, qsizetype at, qsizetype end)
{
    qsizetype length = 0;
    while (at + length < end && text[at + length] == text[at])
        ++length;
    return length;
}

class Parser {
public:
    explicit Parser(const QString& source) : m_source(source) { findCodeSpans(); findBrackets(); }

    InlineText parse() { return join(pieces(0, m_source.size(), true)); }

private:
    struct CodeSpan {
        qsizetype end;
        qsizetype contentStart;
        qsizetype contentEnd;
    };

    // Backtick runs close at the next run of the same length.
    void findCodeSpans()
    {
        QHash<qsizetype, std::vector<qsizetype>> runsByLength;
        std::vector<std::pair<qsizetype, qsizetype>> runs;
        for (qsizetype at = 0; at < m_source.size();) {
            if (m_source[at] == u'\\') {
                at += 2;
                continue;
            }
            if (m_source[at] != u'`') {
                ++at;
                continue;
            }
            const auto length = runLength(m_source, at, m_source.size());
            runs.emplace_back(at, length);
            at += length;
        }
        for (std::size_t i = 0; i < runs.size(); ++i)
            runsByLength[runs[i].second].push_back(qsizetype(i));
        QHash<qsizetype, std::size_t> nextOfLength;
        std::size_t i = 0;
        while (i < runs.size()) {
            const auto [at, length] = runs[i];
            auto& same = runsByLength[length];
            auto& next = nextOfLength[length];
            while (next < same.size() && std::size_t(same[next]) <= i)
                ++next;
            if (next == same.size()) {
                ++i;
                continue;
            }
            const auto closing = std::size_t(same[next]);
            m_codeSpans.insert(at, {runs[closing].first + length, at + length, runs[closing].first});
            i = closing + 1;
        }
    }

    // Each "[" with the "]" that closes it, outside code spans and escapes.
    void findBrackets()
    {
        std::stack<qsizetype> open;
        for (qsizetype at = 0; at < m_source.size(); ++at) {
            if (const auto span = m_codeSpans.constFind(at); span != m_codeSpans.constEnd()) {
                at = span->end - 1;
            } else if (m_source[at] == u'\\') {
                ++at;
            } else if (m_source[at] == u'[') {
                open.push(at);
            } else if (m_source[at] == u']' && !open.empty()) {
                m_closingBracket.insert(open.top(), at);
                open.pop();
            }
        }
    }

    std::vector<Piece> pieces(qsizetype begin, qsizetype end, bool linksAllowed)
    {
        std::vector<Piece> result;
        QString literal;
        const auto flush = [&] {
            if (!literal.isEmpty())
                result.push_back({literal, {}, {}});
            literal.clear();
        };
        for (qsizetype at = begin; at < end;) {
            const QChar c = m_source[at];
            if (c == u'\\' && at + 1 < end && isAsciiPunctuation(m_source[at + 1])) {
                literal += m_source[at + 1];
                at += 2;
            } else if (c == u'`') {
                flush();
                at = codeSpan(at, end, result);
            } else if (c == u'<' && autolink(at, end, result, literal)) {
                at = m_after;
            } else if (linksAllowed && (c == u'[' || (c == u'!' && at + 1 < end && m_source[at + 1] == u'['))
                       && link(c == u'!' ? at + 1 : at, end, result, literal)) {
                at = m_after;
            } else if (c == u'*' || c == u'_' || c == u'~') {
                flush();
                at = delimiterRun(at, end, result);
            } else {
                literal += c;
                ++at;
            }
        }
        flush();
        pairEmphasis(result);
        return result;
    }

    qsizetype codeSpan(qsizetype at, qsizetype end, std::vector<Piece>& result)
    {
        const auto span = m_codeSpans.constFind(at);
        if (span == m_codeSpans.constEnd() || span->end > end) {
            const auto length = runLength(m_source, at, end);
            result.push_back({m_source.mid(at, length), {}, {}});
            return at + length;
        }
        QString content = m_source.mid(span->contentStart, span->contentEnd - span->contentStart);
        if (content.size() >= 2 && content.front() == u' ' && content.back() == u' ' && !content.trimmed().isEmpty())
            content = content.mid(1, content.size() - 2);
        result.push_back({content, InlineIntent::code, {}});
        return span->end;
    }

    // "<scheme:address>" or "<name@host>".
    bool autolink(qsizetype at, qsizetype end, std::vector<Piece>& result, QString& literal)
    {
        // An autolink holds no space and no "<", so the search for its ">" stops at the first of them.
        qsizetype close = at + 1;
        while (close < end && m_source[close] != u'>' && m_source[close] != u'<' && !m_source[close].isSpace())
            ++close;
        if (close >= end || m_source[close] != u'>')
            return false;
        const QString inside = m_source.mid(at + 1, close - at - 1);
        static const QRegularExpression uri(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]{1,31}:[^\\s<>]*$"));
        static const QRegularExpression email(QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
        QString target;
        if (uri.match(inside).hasMatch())
            target = inside;
        else if (email.match(inside).hasMatch())
            target = QStringLiteral("mailto:") + inside;
        else
            return false;
        if (!literal.isEmpty())
            result.push_back({literal, {}, {}});
        literal.clear();
        result.push_back({inside, {}, target});
        m_after = close + 1;
        return true;
    }

    // "[text](destination)" or "[text](destination "title")"; an image's "!" goes with it.
    bool link(qsizetype at, qsizetype end, std::vector<Piece>& result, QString& literal)
    {
        const auto close = m_closingBracket.constFind(at);
        if (close == m_closingBracket.constEnd() || *close + 1 >= end || m_source[*close + 1] != u'(')
            return false;
        const auto destination = linkDestination(*close + 2, end);
        if (!destination)
            return false;
        if (!literal.isEmpty())
            result.push_back({literal, {}, {}});
        literal.clear();
        for (auto& piece : pieces(at + 1, *close, false)) {
            piece.link = *destination;
            result.push_back(std::move(piece));
        }
        return true;
    }

    // The destination after "(", with the title skipped; `m_after` ends after ")".
    std::optional<QString> linkDestination(qsizetype at, qsizetype end)
    {
        const auto skipSpaces = [&](qsizetype from) {
            while (from < end && (m_source[from] == u' ' || m_source[from] == u'\t' || m_source[from] == u'\n'))
                ++from;
            return from;
        };
        at = skipSpaces(at);
        QString destination;
        if (at < end && m_source[at] == u'<') {
            const auto close = m_source.indexOf(u'>', at + 1);
            if (close < 0 || close >= end || m_source.mid(at + 1, close - at - 1).contains(u'\n'))
                return std::nullopt;
            destination = m_source.mid(at + 1, close - at - 1);
            at = close + 1;
        } else {
            int depth = 0;
            while (at < end && !m_source[at].isSpace() && !(m_source[at] == u')' && depth == 0)) {
                if (m_source[at] == u'\\' && at + 1 < end && isAsciiPunctuation(m_source[at + 1]))
                    ++at;
                else if (m_source[at] == u'(')
                    ++depth;
                else if (m_source[at] == u')')
                    --depth;
                destination += m_source[at++];
            }
            if (depth != 0)
                return std::nullopt;
        }
        at = skipSpaces(at);
        if (at < end && (m_source[at] == u'"' || m_source[at] == u'\'' || m_source[at] == u'(')) {
            const QChar closing = m_source[at] == u'(' ? QChar(u')') : m_source[at];
            const auto close = m_source.indexOf(closing, at + 1);
            if (close < 0 || close >= end)
                return std::nullopt;
            at = skipSpaces(close + 1);
        }
        if (at >= end || m_source[at] != u')')
            return std::nullopt;
        m_after = at + 1;
        return destination;
    }

    qsizetype delimiterRun(qsizetype at, qsizetype end, std::vector<Piece>& result)
    {
        const QChar mark = m_source[at];
        const auto length = runLength(m_source, at, end);
        const char32_t before = at == 0 ? U' ' : pointBefore(m_source, at);
        const char32_t after = pointAt(m_source, at + length);
        const bool spaceBefore = QChar::isSpace(before);
        const bool spaceAfter = QChar::isSpace(after) || at + length >= end;
        const bool leftFlanking = !spaceAfter && (!isPunctuation(after) || spaceBefore || isPunctuation(before));
        const bool rightFlanking = !spaceBefore && (!isPunctuation(before) || spaceAfter || isPunctuation(after));
        Piece piece{m_source.mid(at, length), {}, {}};
        piece.mark = mark;
        piece.count = int(length);
        // Strikethrough takes exactly two tildes.
        piece.delimiter = mark != u'~' || length == 2;
        if (mark == u'_') {
            piece.canOpen = leftFlanking && (!rightFlanking || isPunctuation(before));
            piece.canClose = rightFlanking && (!leftFlanking || isPunctuation(after));
        } else {
            piece.canOpen = leftFlanking;
            piece.canClose = rightFlanking;
        }
        piece.written = piece.count;
        result.push_back(std::move(piece));
        return at + length;
    }

    // Whether `opener` may pair with `closer`: same mark, and for "*" and "_" not a pair whose
    // lengths add up to a multiple of three when one of them could both open and close.
    static bool opens(const Piece& opener, const Piece& closer)
    {
        if (!opener.canOpen || opener.mark != closer.mark || opener.count == 0)
            return false;
        if (closer.mark == u'~')
            return true;
        const bool eitherBothWays = opener.canClose || closer.canOpen;
        const bool multipleOfThree = (opener.written + closer.written) % 3 == 0;
        return !(eitherBothWays && multipleOfThree && !(opener.written % 3 == 0 && closer.written % 3 == 0));
    }

    static std::size_t markIndex(QChar mark) { return mark == u'*' ? 0 : mark == u'_' ? 1 : 2; }

    // CommonMark's pairing: each closer, left to right, takes the nearest opener of its mark above
    // the bottom for its kind; unpaired delimiters stay literal. The delimiters still in play form a
    // doubly linked list, so pairing drops everything between opener and closer in one step.
    static void pairEmphasis(std::vector<Piece>& pieces)
    {
        std::vector<std::size_t> delimiters;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].delimiter)
                delimiters.push_back(i);
        const auto count = std::ptrdiff_t(delimiters.size());
        std::vector<std::ptrdiff_t> previous(delimiters.size());
        std::vector<std::ptrdiff_t> next(delimiters.size());
        for (std::ptrdiff_t i = 0; i < count; ++i) {
            previous[std::size_t(i)] = i - 1;
            next[std::size_t(i)] = i + 1;
        }
        const auto unlink = [&](std::ptrdiff_t i) {
            const auto before = previous[std::size_t(i)];
            const auto after = next[std::size_t(i)];
            if (before >= 0)
                next[std::size_t(before)] = after;
            if (after < count)
                previous[std::size_t(after)] = before;
        };
        // Per mark, per "closer can open" and per length modulo 3: where looking back stops.
        std::array<std::array<std::array<std::ptrdiff_t, 3>, 2>, 3> bottom;
        for (auto& byOpen : bottom)
            for (auto& byLength : byOpen)
                byLength.fill(-1);
        std::vector<Emphasis> found;
        for (std::ptrdiff_t c = 0; c < count; ++c) {
            Piece& closer = pieces[delimiters[std::size_t(c)]];
            while (closer.canClose && closer.count > 0) {
                auto& stop = bottom[markIndex(closer.mark)][closer.canOpen][closer.written % 3];
                std::ptrdiff_t o = previous[std::size_t(c)];
                while (o > stop && !opens(pieces[delimiters[std::size_t(o)]], closer))
                    o = previous[std::size_t(o)];
                if (o <= stop) {
                    stop = previous[std::size_t(c)];
                    break;
                }
                Piece& opener = pieces[delimiters[std::size_t(o)]];
                const int used = closer.mark == u'~' ? 2 : (opener.count >= 2 && closer.count >= 2 ? 2 : 1);
                const InlineIntent intent = closer.mark == u'~' ? InlineIntent::strikethrough
                                            : used == 2       ? InlineIntent::strong
                                                              : InlineIntent::emphasis;
                found.push_back({delimiters[std::size_t(o)], delimiters[std::size_t(c)], intent});
                next[std::size_t(o)] = c;
                previous[std::size_t(c)] = o;
                opener.count -= used;
                closer.count -= used;
                if (opener.count == 0)
                    unlink(o);
            }
            if (closer.count == 0)
                unlink(c);
        }
        applyEmphasis(pieces, found);
        for (auto& piece : pieces)
            if (piece.delimiter)
                piece.text = QString(piece.count, piece.mark);
    }

    // Each pairing marks the pieces strictly between its delimiters, counted once with a running sum.
    static void applyEmphasis(std::vector<Piece>& pieces, const std::vector<Emphasis>& found)
    {
        constexpr std::array<InlineIntent, 3> intents{InlineIntent::emphasis, InlineIntent::strong,
            InlineIntent::strikethrough};
        for (const auto intent : intents) {
            std::vector<int> depth(pieces.size() + 1, 0);
            for (const auto& pairing : found)
                if (pairing.intent == intent) {
                    ++depth[pairing.first + 1];
                    --depth[pairing.last];
                }
            int open = 0;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                open += depth[i];
                if (open > 0)
                    pieces[i].intents |= intent;
            }
        }
    }

    static InlineText join(const std::vector<Piece>& pieces)
    {
        InlineText text;
        for (const auto& piece : pieces) {
            InlineRun look;
            look.intents = piece.intents;
            look.link = piece.link;
            text.append(piece.text, look);
        }
        return text;
    }

    const QString& m_source;
    QHash<qsizetype, CodeSpan> m_codeSpans;
    QHash<qsizetype, qsizetype> m_closingBracket;
    qsizetype m_after = 0;
};

} // namespace

InlineText InlineMarkdown::parse(const QString& source)
{
    return Parser(source).parse();
}
