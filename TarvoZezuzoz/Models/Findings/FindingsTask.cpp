#include "FindingsTask.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <map>

namespace FindingsTask {

namespace {

constexpr int shortLimit = 72;

int severityRank(const Wire::Severity& severity)
{
    if (severity == Wire::Severity::blocker)
        return 0;
    if (severity == Wire::Severity::major)
        return 1;
    if (severity == Wire::Severity::minor)
        return 2;
    return 3;
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmed(QString text, bool (*drop)(QChar))
{
    qsizetype first = 0;
    while (first < text.size() && drop(text.at(first)))
        ++first;
    qsizetype last = text.size();
    while (last > first && drop(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

QString firstLine(const std::string& text)
{
    const QString whole = QString::fromStdString(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= whole.size(); ++i) {
        if (i < whole.size() && !isLineBreak(whole.at(i)))
            continue;
        if (i > start)
            return trimmed(whole.mid(start, i - start), isBlank);
        start = i + 1;
    }
    return {};
}

// Where the first `limit` user-perceived characters end, or none when the text has no more.
std::optional<qsizetype> graphemeCut(const QString& text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        if (++count == limit)
            return at < text.size() ? std::optional(at) : std::nullopt;
    return std::nullopt;
}

// The folders of an area, without the empty ones doubled or edge slashes leave.
std::vector<std::string> components(const std::string& area)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= area.size()) {
        const std::size_t slash = std::min(area.find('/', start), area.size());
        if (slash > start)
            parts.push_back(area.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

std::string kindLabel(const Row& row)
{
    return std::string(row.kind.rawValue());
}

} // namespace

std::string capitalised(std::string_view text)
{
    std::string out(text);
    bool wordStart = true;
    for (char& c : out) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        c = char(wordStart ? std::toupper((unsigned char)c) : std::tolower((unsigned char)c));
        wordStart = blank;
    }
    return out;
}

std::vector<Row> ordered(std::vector<Row> rows)
{
    std::ranges::stable_sort(rows, {}, [](const Row& row) { return severityRank(row.severity); });
    return rows;
}

std::string shortText(const Row& row, int limit)
{
    const QString line = firstLine(row.text);
    if (line.isEmpty())
        return capitalised(row.severity.rawValue()) + " " + kindLabel(row) + " finding from " + row.task;
    const std::optional<qsizetype> cut = graphemeCut(line, limit);
    if (!cut)
        return line.toStdString();
    QString prefix = line.left(*cut);
    if (const qsizetype space = prefix.lastIndexOf(QLatin1Char(' ')); space >= 0)
        prefix.truncate(space);
    prefix = trimmed(prefix, [](QChar c) { return isBlank(c) || c.isPunct(); });
    return (prefix + QChar(0x2026)).toStdString();
}

std::string source(const Row& row)
{
    return "from " + row.task + ", round " + std::to_string(row.raisedIn);
}

std::optional<std::string> commonArea(const std::vector<Row>& rows)
{
    std::optional<std::vector<std::string>> common;
    for (const Row& row : rows) {
        if (row.area.starts_with('('))
            continue;
        std::vector<std::string> parts = components(row.area);
        if (!common) {
            common = std::move(parts);
            continue;
        }
        const auto [mismatch, unused] = std::ranges::mismatch(*common, parts);
        common->erase(mismatch, common->end());
    }
    if (!common || common->empty())
        return std::nullopt;
    std::string joined;
    for (const std::string& part : *common)
        joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

std::string title(const std::vector<Row>& rows)
{
    if (rows.size() == 1)
        return shortText(rows.front(), shortLimit);
    std::string text = "Fix " + std::to_string(rows.size()) + " review findings";
    if (const auto area = commonArea(rows))
        text += " in " + *area;
    return text;
}

std::optional<std::string> goal(const std::vector<Row>& rows, const std::vector<ZezuzozTask>& tasks)
{
    std::map<std::string, std::string> goalOf;
    for (const ZezuzozTask& task : tasks)
        goalOf.emplace(task.id, task.goalID);
    std::vector<std::pair<std::string, int>> votes;
    for (const Row& row : rows) {
        const auto found = goalOf.find(row.task);
        if (found == goalOf.end() || found->second.empty())
            continue;
        auto vote = std::ranges::find(votes, found->second, &std::pair<std::string, int>::first);
        if (vote == votes.end())
            votes.emplace_back(found->second, 1);
        else
            ++vote->second;
    }
    if (votes.empty())
        return std::nullopt;
    const auto* best = &votes.front();
    for (const auto& vote : votes)
        if (vote.second > best->second)
            best = &vote;
    return best->first;
}

std::string body(const std::vector<Row>& rows)
{
    const std::vector<Row> sorted = ordered(rows);
    std::string text = rows.size() == 1 ? std::string("A review finding to resolve")
                                        : std::to_string(rows.size()) + " review findings to resolve";
    text += ", picked from Statistics \u203A Review findings.\n\n## Findings";
    for (const Row& row : sorted) {
        text += "\n- **" + capitalised(row.severity.rawValue()) + " \u00B7 " + kindLabel(row) + "**";
        if (row.file && !row.file->empty())
            text += " `" + *row.file + "`";
        std::string finding = row.text;
        std::ranges::replace(finding, '\n', ' ');
        text += ": " + (row.text.empty() ? std::string("(no text kept)") : finding) + " (" + source(row) + ")";
    }
    text += "\n\n## Done when";
    for (const Row& row : sorted)
        text += "\n- [ ] Resolve: " + shortText(row, shortLimit) + " (" + row.task + ")";
    return text;
}

} // namespace FindingsTask
