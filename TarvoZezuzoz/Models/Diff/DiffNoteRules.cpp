#include <TarvoZezuzoz/Models/Diff/DiffNoteRules.h>

#include <TarvoZezuzoz/Models/Diff/DiffReview.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>

namespace DiffNotes {

std::string extension(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return {};
    return std::string(name.substr(dot + 1));
}

bool isProse(std::string_view path)
{
    std::string lowered = extension(path);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return proseExtensions.contains(lowered);
}

LineSelection commentSelection(const std::optional<LineSelection>& current, const std::string& path, std::int64_t row)
{
    if (current && current->path == path) {
        const auto rows = current->rows();
        if (row >= rows.first && row <= rows.last)
            return *current;
    }
    return LineSelection{path, row, row};
}

std::vector<DiffLine> selectedRows(const std::optional<LineSelection>& selection, const std::vector<DiffLine>& rows)
{
    if (!selection)
        return {};
    const auto held = selection->clamped(rows.size());
    if (!held)
        return {};
    return {rows.begin() + held->first, rows.begin() + held->last + 1};
}

std::string trimmedComment(std::string_view text)
{
    return Wire::trimWhitespace(text);
}

namespace {

std::optional<Wire::ReviewNote> noteOn(const std::string& path, const std::vector<DiffLine>& selected, std::string text)
{
    const auto span = DiffReview::span(selected);
    if (!span)
        return std::nullopt;
    Wire::ReviewNote note;
    note.path = path;
    note.start = std::uint32_t(span->start);
    note.end = std::uint32_t(span->end);
    note.side = span->side;
    note.snippet = DiffReview::snippet(selected);
    note.text = std::move(text);
    return note;
}

} // namespace

std::optional<Wire::ReviewNote> commentNote(const std::string& path, const std::vector<DiffLine>& rows,
                                            const std::optional<LineSelection>& selection, std::string_view text)
{
    std::string trimmed = trimmedComment(text);
    if (trimmed.empty())
        return std::nullopt;
    return noteOn(path, selectedRows(selection, rows), std::move(trimmed));
}

std::string anchorLabel(const std::string& path, const std::vector<DiffLine>& rows, const std::optional<LineSelection>& selection)
{
    const auto note = noteOn(path, selectedRows(selection, rows), {});
    return note ? DiffReview::anchor(*note) : path;
}

bool expandedByDefault(const Wire::ReviewThread& thread)
{
    return !thread.resolved && !thread.outdated;
}

bool isExpanded(const Wire::ReviewThread& thread, bool toggled)
{
    return expandedByDefault(thread) != toggled;
}

double cardOpacity(const Wire::ReviewThread& thread, bool expanded)
{
    return thread.resolved && !expanded ? 0.75 : 1.0;
}

std::optional<std::string> lineLabel(const Wire::ReviewThread& thread)
{
    if (!thread.line)
        return std::nullopt;
    std::string label = "L";
    if (thread.startLine && *thread.startLine < *thread.line)
        label += std::to_string(*thread.startLine) + "\u2013";
    label += std::to_string(*thread.line);
    if (thread.side == Wire::DiffSide::old)
        label += " (old)";
    return label;
}

std::string commentCount(std::size_t count)
{
    return count == 1 ? std::string("1 comment") : std::to_string(count) + " comments";
}

std::optional<std::string> preview(const Wire::ReviewThread& thread)
{
    if (thread.comments.empty())
        return std::nullopt;
    const auto& first = thread.comments.front();
    std::string body = first.body;
    std::ranges::replace(body, '\n', ' ');
    return first.author + ": " + body;
}

namespace {

struct UnitStep {
    double seconds;
    URelativeDateTimeUnit unit;
};

// Each unit is used while the distance is below the next one's size.
constexpr std::array unitSteps{
    UnitStep{1, UDAT_REL_UNIT_SECOND},
    UnitStep{60, UDAT_REL_UNIT_MINUTE},
    UnitStep{3600, UDAT_REL_UNIT_HOUR},
    UnitStep{86400, UDAT_REL_UNIT_DAY},
    UnitStep{7 * 86400, UDAT_REL_UNIT_WEEK},
    UnitStep{30 * 86400, UDAT_REL_UNIT_MONTH},
    UnitStep{365 * 86400, UDAT_REL_UNIT_YEAR},
};

UnitStep unitFor(double distance)
{
    UnitStep chosen = unitSteps.front();
    for (const UnitStep& step : unitSteps)
        if (distance >= step.seconds)
            chosen = step;
    return chosen;
}

} // namespace

std::optional<std::string> relativeTime(std::uint64_t atMilliseconds, std::chrono::system_clock::time_point now)
{
    if (atMilliseconds == 0)
        return std::nullopt;
    const double nowSeconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    const double offset = double(atMilliseconds) / 1000 - nowSeconds;
    const UnitStep step = unitFor(std::abs(offset));
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale::getDefault(), nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status))
        return std::nullopt;
    icu::UnicodeString text;
    formatter.format(std::trunc(offset / step.seconds), step.unit, text, status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

BarLayout barLayout(bool commitPicked, std::size_t noteCount)
{
    if (commitPicked)
        return BarLayout::commitNotice;
    return noteCount > 0 ? BarLayout::draftControls : BarLayout::hint;
}

std::string pendingText(std::size_t noteCount)
{
    return std::to_string(noteCount) + " pending";
}

std::string filesText(std::size_t fileCount)
{
    return "in " + std::to_string(fileCount) + (fileCount == 1 ? " file" : " files");
}

std::string summaryPlaceholder(const std::optional<std::string>& agentName)
{
    return "Summary for " + agentName.value_or("the agent") + " (optional)";
}

std::string submitHelp(bool steerable, const std::string& taskID, const std::optional<std::string>& agentName)
{
    if (steerable)
        return "Post the comments and send them to " + agentName.value_or("the agent") + " as one change request";
    return "Nothing's working on " + taskID + " to take a review";
}

std::string commitNotice(const std::string& shortSHA, std::size_t noteCount)
{
    std::string text = "Viewing " + shortSHA + " on its own, read-only. Comments go on All changes";
    if (noteCount > 0)
        return text + ", where " + std::to_string(noteCount) + " pending wait.";
    return text + ".";
}

} // namespace DiffNotes
