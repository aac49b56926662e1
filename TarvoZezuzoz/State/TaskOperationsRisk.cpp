// A task's risk and its merge gate, over the factory's policy while signed in and the demo one
// otherwise.

#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Told.h>

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <set>

namespace {

std::optional<Wire::RiskLevel> wireLevel(const std::optional<RiskAcceptance>& acceptance)
{
    if (!acceptance)
        return std::nullopt;
    switch (acceptance->autoMergeUpTo) {
    case RiskLevel::low:
        return Wire::RiskLevel::low;
    case RiskLevel::medium:
        return Wire::RiskLevel::medium;
    case RiskLevel::high:
        return Wire::RiskLevel::high;
    }
    return std::nullopt;
}

std::optional<RiskAcceptance> entry(const std::map<std::string, RiskAcceptance>& acceptances, const std::string& goal)
{
    const auto found = acceptances.find(goal);
    return found == acceptances.end() ? std::nullopt : std::optional(found->second);
}

// Whether a change of a goal's acceptance reaches the factory: a new level, a new note, or a new
// presence. Who accepted and when are the factory's to record.
bool changedForFactory(const std::optional<RiskAcceptance>& was, const std::optional<RiskAcceptance>& now)
{
    if (was.has_value() != now.has_value())
        return true;
    return was && (was->autoMergeUpTo != now->autoMergeUpTo || was->note != now->note);
}

} // namespace

// Asked for each reviewing task whenever a board column filters, so the policy and the goal's
// acceptance are read where they are kept rather than copied whole for each task.
std::optional<RiskAssessment> TaskOperations::risk(const ZezuzozTask& task) const
{
    static const RiskPolicy noPolicy;
    if (!m_taskSource.isLive()) {
        const DemoOrganisation::Records& sample = m_demo.records();
        return sample.policy.assess(task, entry(sample.acceptances, task.goalID));
    }
    const auto& policy = m_client.factoryPolicy();
    const auto acceptance = m_client.goalRecord(task.goalID) ? entry(m_client.riskAcceptances(), task.goalID) : std::nullopt;
    return (policy ? *policy : noPolicy).assess(task, acceptance);
}

MergeGate TaskOperations::mergeGate(const ZezuzozTask& task) const
{
    return ::mergeGate(task, risk(task));
}

bool TaskOperations::isPendingMerge(const ZezuzozTask& task) const
{
    const auto answer = [this, &task] {
        return Board::isPendingMerge(task, m_autoMerging, [this](const ZezuzozTask& other) { return mergeGate(other); });
    };
    // Only a review can wait for its merge; the others are told at once and not kept.
    if (!m_readiness || task.state != TaskState::reviewing)
        return answer();
    const auto [kept, added] = m_readiness->try_emplace(&task, false);
    if (added)
        kept->second = answer();
    return kept->second;
}

TaskOperations::ReadinessPass::ReadinessPass(const TaskOperations& operations)
    : m_operations(operations), m_outermost(!operations.m_readiness)
{
    if (m_outermost)
        m_operations.m_readiness.emplace();
}

TaskOperations::ReadinessPass::~ReadinessPass()
{
    if (m_outermost)
        m_operations.m_readiness.reset();
}

void TaskOperations::setPolicy(RiskPolicy policy)
{
    if (m_taskSource.isLive())
        m_client.sendPolicy(LiveAdapter::wire(policy), LiveAdapter::samePolicy);
    else
        assignTelling(*this, m_demo.records().policy, std::move(policy), &TaskOperations::riskChanged);
    sweepForAutoMerge();
}

RiskPolicy TaskOperations::editedPolicy() const
{
    if (!m_taskSource.isLive() || !m_client.policyRecord())
        return m_moves.policyInForce();
    return LiveAdapter::policy(m_client.policyEditing().shown(*m_client.policyRecord()));
}

std::map<std::string, RiskAcceptance> TaskOperations::acceptances() const
{
    if (!m_taskSource.isLive())
        return m_demo.records().acceptances;
    std::map<std::string, RiskAcceptance> known;
    for (const auto& [goalId, acceptance] : m_client.riskAcceptances())
        if (m_client.goalRecord(goalId))
            known.emplace(goalId, acceptance);
    return known;
}

void TaskOperations::setAcceptances(std::map<std::string, RiskAcceptance> acceptances)
{
    if (!m_taskSource.isLive()) {
        assignTelling(*this, m_demo.records().acceptances, std::move(acceptances), &TaskOperations::riskChanged);
        return sweepForAutoMerge();
    }
    const auto was = this->acceptances();
    std::set<std::string> ids;
    for (const auto& [id, acceptance] : was)
        ids.insert(id);
    for (const auto& [id, acceptance] : acceptances)
        ids.insert(id);
    for (const auto& id : ids) {
        const auto before = entry(was, id);
        const auto after = entry(acceptances, id);
        const Wire::Goal* goal = m_taskSource.factoryGoal(id);
        if (!goal || !changedForFactory(before, after))
            continue;
        m_moves.sendAction(Wire::ClientMessageGoalAcceptRisk{goal->id, wireLevel(after), after ? after->note : std::nullopt});
    }
    sweepForAutoMerge();
}
