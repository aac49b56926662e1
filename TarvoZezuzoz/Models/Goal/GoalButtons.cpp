#include <TarvoZezuzoz/Models/Goal/GoalButtons.h>

#include <TarvoZezuzoz/Models/CountText.h>

#include <QString>
#include <QTextBoundaryFinder>

namespace GoalButtons {
namespace {

bool failed(const Wire::ScoutRun& run)
{
    return run.state == Wire::ScoutState::failed;
}

// The first `length` user-perceived characters, with "…" in place of the rest when it was longer.
std::string shortened(const std::string& text, std::size_t length)
{
    const QString whole = QString::fromStdString(text);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, whole);
    std::size_t count = 0;
    qsizetype keptEnd = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        ++count;
        if (count == length)
            return whole.size() == end ? text : whole.left(keptEnd).toStdString() + "\u2026";
        keptEnd = end;
    }
    return text;
}

std::string draftedText(std::size_t drafted)
{
    if (drafted == 0)
        return "Nothing left over";
    return countText(drafted, "plan", "plans") + " drafted";
}

} // namespace

std::string followHelp(bool following)
{
    return following ? "Following: in your sidebar. Click to unfollow." : "Follow: put this goal in your sidebar";
}

std::string scheduledHelp(int count)
{
    if (count == 1)
        return "1 recurring or scheduled task";
    return std::to_string(count) + " recurring or scheduled tasks";
}

bool isScouting(const std::optional<Wire::ScoutRun>& run)
{
    return run && run->state == Wire::ScoutState::running;
}

std::optional<ScoutResult> scoutResult(const std::optional<Wire::ScoutRun>& run)
{
    if (!run)
        return std::nullopt;
    if (failed(*run))
        return ScoutResult{shortened(run->error.value_or("Scout failed"), resultLength), true};
    if (run->state == Wire::ScoutState::done)
        return ScoutResult{draftedText(run->tasks.size()), false};
    return std::nullopt;
}

std::string scoutHelp(const std::optional<Wire::ScoutRun>& run)
{
    if (run && failed(*run))
        return run->error.value_or(std::string());
    return "Find this goal's leftovers still worth doing, and draft plans for them";
}

} // namespace GoalButtons
