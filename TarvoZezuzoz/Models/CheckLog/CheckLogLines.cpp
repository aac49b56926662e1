#include <TarvoZezuzoz/Models/CheckLog/CheckLogLines.h>

#include <algorithm>

namespace CheckLogLines {
namespace {

constexpr char16_t escape = 0x1B;
constexpr char16_t bell = 0x07;

bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

// The end of a control sequence ("ESC [" parameters, intermediates, one final byte), or the end of
// the text when it is cut short.
qsizetype controlSequenceEnd(QStringView text, qsizetype at)
{
    const auto within = [&](char16_t low, char16_t high) { return at < text.size() && text[at].unicode() >= low && text[at].unicode() <= high; };
    while (within(0x20, 0x3F))
        ++at;
    return within(0x40, 0x7E) ? at + 1 : at;
}

// The end of an operating system command ("ESC ]" up to BEL or "ESC \"), such as a terminal title
// or a hidden link target: its text is never shown.
qsizetype commandStringEnd(QStringView text, qsizetype at)
{
    for (; at < text.size(); ++at) {
        if (text[at] == bell)
            return at + 1;
        if (text[at] == escape && at + 1 < text.size() && text[at + 1] == u'\\')
            return at + 2;
    }
    return at;
}

// The end of the escape sequence that starts at `at`, whose character is ESC.
qsizetype escapeEnd(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size())
        return at + 1;
    const char16_t kind = text[at + 1].unicode();
    if (kind == u'[')
        return controlSequenceEnd(text, at + 2);
    if (kind == u']')
        return commandStringEnd(text, at + 2);
    return at + 1;
}

// What follows `marker` at the start of `text`, when it starts with it.
std::optional<QString> afterPrefix(const QString& text, QStringView marker)
{
    if (!text.startsWith(marker))
        return std::nullopt;
    return text.mid(marker.size());
}

// The text with its first `marker` cut out, when it holds one.
std::optional<QString> withoutMarker(const QString& text, QStringView marker)
{
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    QString rest = text;
    rest.remove(at, marker.size());
    return rest;
}

std::optional<Line> classified(QString text, int id)
{
    if (text.startsWith(u"##[endgroup]"))
        return std::nullopt;
    if (auto step = afterPrefix(text, u"##[group]"))
        return Line{id, std::move(*step), Line::Kind::step};
    if (auto error = withoutMarker(text, u"##[error]"))
        return Line{id, std::move(*error), Line::Kind::error};
    if (auto warning = withoutMarker(text, u"##[warning]"))
        return Line{id, std::move(*warning), Line::Kind::warning};
    return Line{id, std::move(text), Line::Kind::plain};
}

} // namespace

QString cleaned(QStringView raw)
{
    QString text;
    text.reserve(raw.size());
    for (qsizetype at = 0; at < raw.size();) {
        const QChar c = raw[at];
        if (c == escape) {
            at = escapeEnd(raw, at);
            continue;
        }
        if (!isControl(c.unicode()))
            text += c;
        ++at;
    }
    return text;
}

std::vector<Line> parse(QStringView text)
{
    std::vector<Line> lines;
    if (text.isEmpty())
        return lines;
    for (const QStringView raw : text.tokenize(u'\n')) {
        if (auto line = classified(cleaned(raw), int(lines.size())))
            lines.push_back(std::move(*line));
    }
    while (!lines.empty() && lines.back().text.isEmpty())
        lines.pop_back();
    return lines;
}

std::optional<int> firstError(const std::vector<Line>& lines)
{
    const auto found = std::ranges::find(lines, Line::Kind::error, &Line::kind);
    return found == lines.end() ? std::nullopt : std::optional<int>(found->id);
}

int topLineFor(int errorID)
{
    return std::max(0, errorID - 6);
}

int numberDigits(std::size_t count)
{
    int digits = 1;
    for (std::size_t rest = count; rest >= 10; rest /= 10)
        ++digits;
    return digits;
}

} // namespace CheckLogLines
