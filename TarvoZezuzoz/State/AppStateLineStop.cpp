#include <TarvoZezuzoz/State/AppState.h>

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

std::vector<std::string> AppState::stopLineOffered() const
{
    if (!isLive())
        return {};
    const std::optional<std::string> goalID = currentGoalID();
    const std::optional<std::string> current = LineStop::repoOf(goalID ? factoryGoal(*goalID) : nullptr);
    std::vector<std::string> orgRepos;
    for (const Wire::OrgRepo& repo : m_client->feed().repos())
        orgRepos.push_back(repo.name);
    return LineStop::offeredRepos(current, activeGoals(*m_client), orgRepos);
}

std::optional<LineStop::Target> AppState::stopLineChosen() const
{
    if (m_stopLineTarget)
        return m_stopLineTarget;
    const std::vector<std::string> offered = stopLineOffered();
    if (offered.empty())
        return std::nullopt;
    return LineStop::Target::ofRepo(offered.front());
}

std::vector<std::string> AppState::stopLineToHold() const
{
    const std::optional<LineStop::Target> chosen = stopLineChosen();
    if (!chosen || !isLive())
        return {};
    return LineStop::reposFor(*chosen, activeGoals(*m_client), m_client->feed().mergeHolds());
}

std::vector<StopLineChoice> AppState::stopLineChoices() const
{
    if (!isLive())
        return {};
    const std::vector<Wire::MergeHold>& holds = m_client->feed().mergeHolds();
    std::vector<StopLineChoice> choices;
    for (const std::string& repo : stopLineOffered()) {
        const LineStop::Target target = LineStop::Target::ofRepo(repo);
        std::string label = repo;
        if (LineStop::reposFor(target, {}, holds).empty())
            label += " (on hold)";
        choices.push_back({std::move(label), target});
    }
    const std::size_t goalRepos = LineStop::goalRepos(activeGoals(*m_client)).size();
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
bool AppState::stopTheLine()
{
    const std::optional<std::string> reason = LineStop::validReason(m_stopLineReason);
    if (!reason)
        return false;
    const std::vector<std::string> repos = stopLineToHold();
    if (repos.empty())
        return false;
    const LineStop::Attempt attempt =
        LineStop::holdEach(repos, [&](const std::string& repo) { return sendAction(Wire::ClientMessageReposHoldMerges{repo, *reason}); });
    if (!attempt.notSent.empty()) {
        m_stopLineAttempt = attempt;
        emit sheetsChanged();
        return false;
    }
    setStopLineReason({});
    setStopLineTarget(std::nullopt);
    setShowsStopTheLine(false);
    return true;
}

std::optional<std::string> AppState::stopLineSummary() const
{
    if (!m_client)
        return std::nullopt;
    return LineStop::attemptSummary(m_stopLineAttempt, m_client->feed().mergeHolds());
}
