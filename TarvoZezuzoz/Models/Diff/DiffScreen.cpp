#include <TarvoZezuzoz/Models/Diff/DiffScreen.h>

#include <TarvoZezuzoz/Models/Demo/DemoScript.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace DiffScreen {

namespace {

const std::string minusSign = "\u2212";

std::optional<long long> decimal(std::string_view word)
{
    long long value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && stop == end && !word.empty() ? std::optional(value) : std::nullopt;
}

std::size_t clampedRow(long long row, std::size_t rowCount)
{
    return static_cast<std::size_t>(std::clamp<long long>(row, 0, static_cast<long long>(rowCount) - 1));
}

} // namespace

std::string initialSelected(const std::vector<DiffFile>& files)
{
    const auto withHunks = std::ranges::find_if(files, [](const DiffFile& file) { return file.hasHunks(); });
    if (withHunks != files.end())
        return withHunks->path();
    return files.empty() ? std::string() : files.front().path();
}

std::optional<DiffFile> current(const std::vector<DiffFile>& files, const std::string& selected)
{
    if (const auto found = std::ranges::find(files, selected, &DiffFile::path); found != files.end())
        return *found;
    // The tree's rows carry no hunks, so the file picked in tree order is taken from the list itself.
    std::unordered_map<std::string_view, const DiffFile*> byPath;
    for (const DiffFile& file : files)
        byPath.try_emplace(file.path(), &file);
    const std::vector<DiffFile> inTreeOrder = DiffTree::files(DiffTreeNode::build(files));
    const auto withHunks = std::ranges::find_if(
        inTreeOrder, [&](const DiffFile& row) { return byPath.at(row.path())->hasHunks(); });
    if (withHunks != inTreeOrder.end())
        return *byPath.at(withHunks->path());
    if (inTreeOrder.empty())
        return std::nullopt;
    return *byPath.at(inTreeOrder.front().path());
}

std::optional<std::size_t> commitIndex(const std::vector<DiffCommit>& commits, const std::optional<std::string>& commit)
{
    if (!commit)
        return std::nullopt;
    const auto found = std::ranges::find(commits, *commit, &DiffCommit::sha);
    if (found == commits.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - commits.begin());
}

std::optional<std::string> stepTarget(const std::vector<DiffCommit>& commits, const std::optional<std::string>& commit,
                                      int delta)
{
    // Position 0 is all changes, position i + 1 the commit at i.
    const auto index = commitIndex(commits, commit);
    const long long position = index ? static_cast<long long>(*index) + 1 : 0;
    const long long target = std::clamp<long long>(position + delta, 0, static_cast<long long>(commits.size()));
    if (target == 0)
        return std::nullopt;
    return commits[static_cast<std::size_t>(target - 1)].sha;
}

bool isReadOnly(const std::vector<DiffCommit>& commits, const std::optional<std::string>& commit)
{
    return commitIndex(commits, commit).has_value();
}

std::string fileCountText(std::size_t count)
{
    return count == 1 ? std::string("1 file") : std::to_string(count) + " files";
}

FileTotals totals(const std::vector<DiffFile>& files)
{
    FileTotals sum{files.size(), 0, 0};
    for (const auto& file : files) {
        sum.added += file.added();
        sum.removed += file.removed();
    }
    return sum;
}

std::string addedText(const std::vector<DiffFile>& files) { return addedText(totals(files).added); }

std::string removedText(const std::vector<DiffFile>& files) { return removedText(totals(files).removed); }

std::string addedText(std::int64_t added) { return "+" + std::to_string(added); }

std::string removedText(std::int64_t removed) { return minusSign + std::to_string(removed); }

std::string commitCounterText(const std::vector<DiffCommit>& commits, const std::optional<std::string>& commit)
{
    if (const auto index = commitIndex(commits, commit))
        return std::to_string(*index + 1) + "/" + std::to_string(commits.size());
    return std::to_string(commits.size()) + (commits.size() == 1 ? " commit" : " commits");
}

std::string commitRowTitle(std::size_t position, const DiffCommit& commit)
{
    return std::to_string(position + 1) + ". " + commit.subject + "   " + commit.shortSHA() + "   +" +
        std::to_string(commit.added) + " " + minusSign + std::to_string(commit.removed);
}

std::string threadsHelpText(bool shown, const std::vector<Wire::ReviewThread>& threads)
{
    const auto open = std::ranges::count_if(threads, [](const Wire::ReviewThread& thread) { return !thread.resolved; });
    return std::string(shown ? "Hide" : "Show") + " the pull request's review threads (" + std::to_string(open) + " open)";
}

double clampedTreeWidth(double width)
{
    if (!std::isfinite(width))
        return treeWidthDefault;
    return std::clamp(width, treeWidthMinimum, treeWidthMaximum);
}

double storedTreeWidth(const std::optional<std::string>& stored)
{
    if (!stored)
        return treeWidthDefault;
    double width = 0;
    const char* end = stored->data() + stored->size();
    const auto [stop, error] = std::from_chars(stored->data(), end, width);
    if (error != std::errc() || stop != end || stored->empty())
        return treeWidthDefault;
    return clampedTreeWidth(width);
}

std::optional<DemoStep> demoStep(const std::vector<std::string>& parts)
{
    if (parts.empty())
        return std::nullopt;
    return DemoStep{parts.front(), DemoScript::rest(parts, 1), parts};
}

std::optional<DemoRows> demoRows(const std::vector<std::string>& parts, std::size_t rowCount)
{
    if (rowCount == 0 || parts.size() < 2)
        return std::nullopt;
    const auto anchor = decimal(parts[1]);
    if (!anchor)
        return std::nullopt;
    const long long head = parts.size() > 2 ? decimal(parts[2]).value_or(*anchor) : *anchor;
    return DemoRows{clampedRow(*anchor, rowCount), clampedRow(head, rowCount)};
}

std::optional<std::string> demoCommit(const std::vector<DiffCommit>& commits, std::string_view number)
{
    const auto n = decimal(number);
    if (!n || *n < 1 || *n > static_cast<long long>(commits.size()))
        return std::nullopt;
    return commits[static_cast<std::size_t>(*n - 1)].sha;
}

} // namespace DiffScreen

namespace DiffScreen {

namespace {

std::string counted(long long count, std::string_view unit)
{
    return std::to_string(count) + " " + std::string(unit) + (count == 1 ? "" : "s");
}

std::string pastOrAhead(long long count, std::string_view unit, bool ahead)
{
    return ahead ? "in " + counted(count, unit) : counted(count, unit) + " ago";
}

} // namespace

std::string relativeDate(std::chrono::system_clock::time_point at, std::chrono::system_clock::time_point now)
{
    using namespace std::chrono;
    const bool ahead = at > now;
    const long long secondsApart = std::llabs(duration_cast<seconds>(now - at).count());
    const long long minutes = secondsApart / 60;
    const long long hours = minutes / 60;
    const long long days = hours / 24;
    if (minutes < 1)
        return "now";
    if (hours < 1)
        return pastOrAhead(minutes, "minute", ahead);
    if (days < 1)
        return pastOrAhead(hours, "hour", ahead);
    if (days == 1)
        return ahead ? "tomorrow" : "yesterday";
    if (days < 7)
        return pastOrAhead(days, "day", ahead);
    if (days < 14)
        return ahead ? "next week" : "last week";
    if (days < 30)
        return pastOrAhead(days / 7, "week", ahead);
    if (days < 365)
        return pastOrAhead(std::max<long long>(days / 30, 1), "month", ahead);
    return pastOrAhead(days / 365, "year", ahead);
}

std::string bylineText(const DiffCommit& commit, std::chrono::system_clock::time_point now)
{
    return commit.author + " committed " + relativeDate(commit.at, now);
}

} // namespace DiffScreen
