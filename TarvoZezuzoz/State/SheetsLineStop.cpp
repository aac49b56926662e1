// Stopping the line: what the popover offers and picks by itself, what a stop would hold, and the
// stop itself, one hold per repository.

#include <TarvoZezuzoz/State/Sheets.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Told.h>

#include <TarvoKit/Wire/ClientMessage.h>

#include <algorithm>
#include <iterator>

namespace {

std::vector<Wire::Goal> activeGoals(const ZezuzozClient& client)
{
    std::vector<Wire::Goal> goals;
    std::ranges::copy_if(client.feed().goals(), std::back_inserter(goals), [](const Wire::Goal& goal) { return !goal.archived.value_or(false); });
    return goals;
}

} // namespace

void Sheets::setShowsStopTheLine(bool shows)
{
    if (!shows)
        m_stopLineAttempt = {};
    assignTelling(*this, m_showsStopTheLine, shows, &Sheets::changed);
}

void Sheets::setStopLineReason(std::string reason)
{
    assignTelling(*this, m_stopLineReason, std::move(reason), &Sheets::changed);
}

void Sheets::setStopLineTarget(std::optional<LineStop::Target> target)
{
    assignTelling(*this, m_stopLineTarget, std::move(target), &Sheets::changed);
}

std::vector<std::string> Sheets::stopLineOffered() const
{
    if (!m_taskSource.isLive())
        return {};
    const std::optional<std::string> goalID = m_moves.currentGoalID();
    const std::optional<std::string> current = LineStop::repoOf(goalID ? m_taskSource.factoryGoal(*goalID) : nullptr);
    std::vector<std::string> orgRepos;
    for (const Wire::OrgRepo& repo : m_client.feed().repos())
        orgRepos.push_back(repo.name);
    return LineStop::offeredRepos(current, activeGoals(m_client), orgRepos);
}

std::optional<LineStop::Target> Sheets::stopLineChosen() const
{
    if (m_stopLineTarget)
        return m_stopLineTarget;
    const std::vector<std::string> offered = stopLineOffered();
    if (offered.empty())
        return std::nullopt;
    return LineStop::Target::ofRepo(offered.front());
}

std::vector<std::string> Sheets::stopLineToHold() const
{
    const std::optional<LineStop::Target> chosen = stopLineChosen();
    if (!chosen || !m_taskSource.isLive())
        return {};
    return LineStop::reposFor(*chosen, activeGoals(m_client), m_client.feed().mergeHolds());
}

std::vector<StopLineChoice> Sheets::stopLineChoices() const
{
    if (!m_taskSource.isLive())
        return {};
    const std::vector<Wire::MergeHold>& holds = m_client.feed().mergeHolds();
    std::vector<StopLineChoice> choices;
    for (const std::string& repo : stopLineOffered()) {
        const LineStop::Target target = LineStop::Target::ofRepo(repo);
        std::string label = repo;
        if (LineStop::reposFor(target, {}, holds).empty())
            label += " (on hold)";
        choices.push_back({std::move(label), target});
    }
    const std::size_t goalRepos = LineStop::goalRepos(activeGoals(m_client)).size();
    if (goalRepos >= 2) {
        std::string label = "All goal repos (";
        label += std::to_string(goalRepos);
        label += ")";
        choices.push_back({std::move(label), LineStop::Target::allGoalRepos()});
    }
    return choices;
}

// Offline nothing goes out and the person is told once; the reason and the target stay as typed and
// the popover stays open, so trying again needs no retyping.
bool Sheets::stopTheLine()
{
    const std::optional<std::string> reason = LineStop::validReason(m_stopLineReason);
    if (!reason)
        return false;
    const std::vector<std::string> repos = stopLineToHold();
    if (repos.empty())
        return false;
    const LineStop::Attempt attempt =
        LineStop::holdEach(repos, [&](const std::string& repo) { return m_moves.sendAction(Wire::ClientMessageReposHoldMerges{repo, *reason}); });
    if (!attempt.notSent.empty()) {
        m_stopLineAttempt = attempt;
        emit changed();
        return false;
    }
    setStopLineReason({});
    setStopLineTarget(std::nullopt);
    setShowsStopTheLine(false);
    return true;
}

std::optional<std::string> Sheets::stopLineSummary() const
{
    return LineStop::attemptSummary(m_stopLineAttempt, m_client.feed().mergeHolds());
}
