#include <TarvoZezuzoz/Models/Board/TaskCardRules.h>

#include <TarvoZezuzoz/Models/CountText.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace TaskCardRules {

namespace {

// The non-empty runs of `text` between the separators, in order.
std::vector<std::string_view> segments(std::string_view text, char separator)
{
    std::vector<std::string_view> found;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            found.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return found;
}

std::string asciiLower(std::string_view text)
{
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lowered;
}

// "T-12#3" reads "T-12 (3)".
std::string findingReference(std::string_view origin)
{
    std::string written;
    int opened = 0;
    for (const char c : origin) {
        if (c == '#') {
            written += " (";
            ++opened;
        } else {
            written += c;
        }
    }
    written.append(std::size_t(opened), ')');
    return written;
}

OriginLine originLine(std::string_view origin, std::string_view lead, std::string_view findingHelp,
                      std::string_view plainHelp)
{
    std::string text(lead);
    text += originReference(origin);
    const bool finding = origin.find('#') != std::string_view::npos;
    std::string help(finding ? findingHelp : plainHelp);
    help += finding ? findingReference(origin) : std::string(origin);
    return {std::move(text), std::move(help)};
}

// Titles of the priorities the team uses, by lower-cased name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> priorityTitles{{
    {"p0", "Urgent"},
    {"p1", "High"},
    {"p2", "Normal"},
    {"p3", "Low"},
}};

} // namespace

Attention attention(const ZezuzozTask& task)
{
    if (task.hand)
        return Attention::needsHand;
    return task.needsYou ? Attention::needsYou : Attention::none;
}

Border border(const ZezuzozTask& task, bool selected)
{
    if (!task.viewers.empty())
        return Border::viewer;
    return selected ? Border::state : Border::stroke;
}

double borderWidth(const ZezuzozTask& task, bool selected)
{
    return selected || !task.viewers.empty() ? 1.5 : 1.0;
}

std::string queueNumber(int position)
{
    return "#" + std::to_string(position);
}

std::optional<std::string> unseenHelp(int count)
{
    if (count < 1)
        return std::nullopt;
    return countText(std::size_t(count), "change", "changes") + " since you last looked";
}

std::string repoLabel(std::string_view repo)
{
    const auto found = segments(repo, '/');
    return std::string(found.empty() ? repo : found.back());
}

bool showsRisk(const std::optional<RiskLevel>& level)
{
    return level && *level != RiskLevel::low;
}

std::string riskHelp(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low:
        return "Low risk";
    case RiskLevel::medium:
        return "Medium risk";
    case RiskLevel::high:
        return "High risk";
    }
    return "Low risk";
}

std::string priorityLabel(std::string_view priority)
{
    std::string upper(priority);
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper;
}

PriorityTone priorityTone(std::string_view priority)
{
    const std::string lowered = asciiLower(priority);
    if (lowered == "p0")
        return PriorityTone::urgent;
    return lowered == "p1" ? PriorityTone::high : PriorityTone::quiet;
}

std::string priorityHelp(std::string_view priority)
{
    const std::string lowered = asciiLower(priority);
    const auto* found =
        std::ranges::find_if(priorityTitles, [&](const auto& entry) { return entry.first == lowered; });
    return priorityLabel(priority) + ": " + std::string(found == priorityTitles.end() ? "priority" : found->second);
}

std::string originReference(std::string_view origin)
{
    const auto found = segments(origin, '#');
    return std::string(found.empty() ? origin : found.front());
}

OriginLine scoutedLine(std::string_view scoutedFrom)
{
    return originLine(scoutedFrom, "Scouted from ", "A review finding left open on ", "Scout picked it up from ");
}

OriginLine followUpLine(std::string_view followUpOf)
{
    return originLine(followUpOf, "Follow-up of ", "Made from a review finding on ", "A follow-up of ");
}

bool showsProof(const ZezuzozTask& task)
{
    const bool working = task.state == TaskState::building || task.state == TaskState::reviewing;
    return working && !task.doneWhen.empty();
}

bool allProven(const ZezuzozTask& task)
{
    return std::size_t(task.proven()) == task.doneWhen.size();
}

std::string proofText(const ZezuzozTask& task)
{
    return std::to_string(task.proven()) + "/" + std::to_string(task.doneWhen.size()) + " proven";
}

std::optional<std::string> queuedChangesText(int count)
{
    if (count < 1)
        return std::nullopt;
    return countText(std::size_t(count), "change", "changes") + " queued";
}

std::string nextStage(TaskState state)
{
    if (state == TaskState::reviewing)
        return "Next: Review";
    return state == TaskState::planning ? "Next: Plan" : "Next: Build";
}

bool showsScheduleBadge(const std::optional<ZezuzozTask::TimePoint>& startAt, ZezuzozTask::TimePoint now)
{
    return startAt && *startAt > now;
}

QueuedDetail queuedDetail(const ZezuzozTask& task, ZezuzozTask::TimePoint now)
{
    if (showsScheduleBadge(task.startAt, now))
        return QueuedDetail::scheduleBadge;
    return task.detail.empty() ? QueuedDetail::nothing : QueuedDetail::detail;
}

std::string mergeTitle(bool merging)
{
    return merging ? "Merging\u2026" : "Merge";
}

std::string mergeHelp(const std::optional<std::string>& heldRepo)
{
    return heldRepo ? "Merges into " + *heldRepo + " are on hold" : std::string();
}

} // namespace TaskCardRules
