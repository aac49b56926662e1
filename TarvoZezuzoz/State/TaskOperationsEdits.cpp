// Changing a task's details: cancel, title, effort, what it builds after, its agent and model, its
// reviewers, and whether it may run on teammates' slots. Each edit that would change nothing does
// nothing at all.

#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/TaskPage/AgentModelRules.h>
#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <QTimer>

#include <boost/algorithm/string/join.hpp>

#include <algorithm>
#include <sstream>
#include <utility>

namespace {

// Words split at any white space, joined with single spaces.
std::string normalisedEffort(const std::optional<std::string>& effort)
{
    std::istringstream words(effort.value_or(""));
    std::vector<std::string> parts;
    for (std::string word; words >> word;)
        parts.push_back(word);
    return boost::algorithm::join(parts, " ");
}

std::optional<std::string> cleanedModel(const std::optional<std::string>& model)
{
    if (!model)
        return std::nullopt;
    std::string trimmed = Wire::trimSpacesAndTabs(*model);
    return trimmed.empty() ? std::nullopt : std::optional(trimmed);
}

Wire::ClientMessageTaskEdit afterEdit(const std::string& id, const std::vector<std::string>& after)
{
    Wire::ClientMessageTaskEdit message;
    message.id = id;
    message.after = after;
    return message;
}

std::vector<std::string> missingFrom(const std::vector<std::string>& ids, const std::vector<std::string>& other)
{
    std::vector<std::string> missing;
    for (const auto& id : ids)
        if (std::ranges::find(other, id) == other.end())
            missing.push_back(id);
    return missing;
}

// The order a file browser shows names in: letters without regard to case, runs of digits by
// their value, so "A-2" comes before "a-10".
bool readsBefore(std::string_view a, std::string_view b)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::size_t startA = a.find_first_not_of('0', i) == std::string_view::npos ? a.size() : a.find_first_not_of('0', i);
            const std::size_t startB = b.find_first_not_of('0', j) == std::string_view::npos ? b.size() : b.find_first_not_of('0', j);
            std::size_t endA = i;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            std::size_t endB = j;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            const auto digitsA = a.substr(std::min(startA, endA), endA - std::min(startA, endA));
            const auto digitsB = b.substr(std::min(startB, endB), endB - std::min(startB, endB));
            if (digitsA.size() != digitsB.size())
                return digitsA.size() < digitsB.size();
            if (digitsA != digitsB)
                return digitsA < digitsB;
            i = endA;
            j = endB;
            continue;
        }
        const auto lowerA = std::tolower(static_cast<unsigned char>(a[i]));
        const auto lowerB = std::tolower(static_cast<unsigned char>(b[j]));
        if (lowerA != lowerB)
            return lowerA < lowerB;
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

void cancelChange(ZezuzozTask& task)
{
    task.state = TaskState::cancelled;
    if (task.pr && (task.pr->state == PullRequest::State::draft || task.pr->state == PullRequest::State::open))
        task.pr->state = PullRequest::State::closed;
    if (task.autoReview && !task.autoReview->rounds.empty() &&
        task.autoReview->rounds.back().verdict == ReviewRound::Verdict::inProgress)
        task.autoReview->rounds.pop_back();
}

void reviewerChange(ZezuzozTask& task, const std::vector<Agent>& added, const std::vector<std::string>& removed)
{
    std::erase_if(task.requested, [&](const Agent& person) {
        return std::ranges::find(removed, person.github.value_or("")) != removed.end();
    });
    const auto before = task.requested;
    for (const auto& person : added)
        if (std::ranges::none_of(before, [&](const Agent& held) { return held.github == person.github; }))
            task.requested.push_back(person);
}

PendingTaskEdits::Edit agentWaiting(const std::string& agent, const std::optional<std::string>& model)
{
    return {
        [=](const Wire::Task& task) { return task.agent == agent && task.model == model; },
        [=](const ZezuzozTask& task) { return task.builder == agent && task.model == model; },
        [=](ZezuzozTask& task) {
            task.builder = agent;
            task.model = model;
        },
        [](ZezuzozTask& task, const Wire::Task& factory) {
            task.builder = factory.agent;
            task.model = factory.model;
        },
    };
}

PendingTaskEdits::Edit afterWaiting(const std::vector<std::string>& after)
{
    return {
        [=](const Wire::Task& task) { return task.after == after; },
        [=](const ZezuzozTask& task) { return task.after == after; },
        [=](ZezuzozTask& task) { task.after = after; },
        [](ZezuzozTask& task, const Wire::Task& factory) { task.after = factory.after; },
    };
}

PendingTaskEdits::FactoryTask factoryTasks(const ZezuzozClient& client)
{
    return [&client](const std::string& id) { return client.feed().task(id); };
}

PendingTaskEdits::Expect expecting(ZezuzozClient& client)
{
    return [&client](const std::string& id, std::function<void(ZezuzozTask&)> change) { client.expect(id, change); };
}

} // namespace

void TaskOperations::cancel(const std::string& id)
{
    if (!m_moves.taskForAction(id, "cancel"))
        return;
    if (m_taskSource.isLive()) {
        m_moves.sendAction(Wire::ClientMessageTaskCancel{id});
        return;
    }
    changeSampleTask(id, cancelChange);
}

bool TaskOperations::editTask(const std::string& id, const std::function<void(ZezuzozTask&)>& change,
                              const Wire::ClientMessageTaskEdit& message, const std::string& demoLine)
{
    if (m_taskSource.isLive())
        return sendTaskAction(id, change, message);
    const Agent who = m_taskSource.me();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        change(task);
        DemoTaskChanges::record(task, who, demoLine);
    });
    return true;
}

bool TaskOperations::rename(const std::string& id, const std::string& title)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "rename");
    const std::string trimmed = Wire::trimWhitespace(title);
    if (!found || trimmed.empty() || trimmed == found->title)
        return true;
    if (m_taskSource.isLive()) {
        Wire::ClientMessageTaskEdit message;
        message.id = id;
        message.title = trimmed;
        if (!m_moves.sendAction(message))
            return false;
    } else {
        const Agent who = m_taskSource.me();
        changeSampleTask(id, [&](ZezuzozTask& task) {
            task.title = trimmed;
            DemoTaskChanges::record(task, who, "Renamed it to " + trimmed);
        });
    }
    m_moves.showToast("Renamed " + id, "pencil", Palette::accent);
    return true;
}

void TaskOperations::setEffort(const std::string& id, const std::optional<std::string>& effort)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "setEffort");
    const std::string normalised = normalisedEffort(effort);
    if (!found || normalised == found->effort.value_or(""))
        return;
    const std::string old = found->effort.value_or("");
    const auto change = [&](ZezuzozTask& task) {
        task.effort = normalised.empty() ? std::nullopt : std::optional(normalised);
    };
    Wire::ClientMessageTaskEdit message;
    message.id = id;
    message.effort = normalised;
    if (!editTask(id, change, message, normalised.empty() ? "Took it out of effort " + old : "Put it in effort " + normalised))
        return;
    m_moves.showToast(normalised.empty() ? "Took " + id + " out of " + old : "Put " + id + " in " + normalised, "square.stack.3d.up",
        Palette::accent);
}

void TaskOperations::setAfter(const std::string& id, const std::vector<std::string>& after)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "setAfter");
    if (!found || after == found->after)
        return;
    const auto added = missingFrom(after, found->after);
    const auto removed = missingFrom(found->after, after);
    const std::string toast
        = added.empty() ? id + " no longer waits on " + boost::algorithm::join(removed, ", ") : id + " now builds after " + boost::algorithm::join(added, ", ");
    if (m_taskSource.isLive())
        return setAfterLive(id, after, toast);
    editTask(id, [&](ZezuzozTask& task) { task.after = after; }, afterEdit(id, after),
             after.empty() ? std::string("No longer waits on other tasks") : "Now waits on " + boost::algorithm::join(after, ", "));
    m_moves.showToast(toast, "arrow.triangle.branch", Palette::accent);
}

void TaskOperations::setAfterLive(const std::string& id, const std::vector<std::string>& after, const std::string& toast)
{
    if (!sendTaskAction(id, [&](ZezuzozTask& task) { task.after = after; }, afterEdit(id, after)))
        return;
    watchPendingEdits();
    m_pendingEdits.add(id, PendingTaskEdits::Field::after, afterWaiting(after));
    toastOnceSent(id, PendingTaskEdits::Field::after, [after](const ZezuzozTask& shown) { return shown.after == after; },
                  toast, "arrow.triangle.branch");
}

// A frame the socket took but could not send is reported, and the change undone, in the next
// pass of the event loop; only an edit still shown then went out.
void TaskOperations::toastOnceSent(const std::string& id, PendingTaskEdits::Field field,
                                   std::function<bool(const ZezuzozTask&)> stillShown, std::string toast, std::string icon)
{
    QTimer::singleShot(0, this, [this, id, field, stillShown = std::move(stillShown), toast = std::move(toast), icon = std::move(icon)] {
        const ZezuzozTask* shown = m_taskSource.task(id);
        if (shown && stillShown(*shown))
            m_moves.showToast(toast, icon, Palette::accent);
        else
            m_pendingEdits.forget(id, field);
    });
}

std::vector<ZezuzozTask> TaskOperations::blocked(const std::string& id) const
{
    std::vector<ZezuzozTask> waiting;
    std::ranges::copy_if(m_taskSource.tasks(), std::back_inserter(waiting),
        [&](const ZezuzozTask& task) { return std::ranges::find(task.after, id) != task.after.end(); });
    std::ranges::stable_sort(waiting, [](const ZezuzozTask& a, const ZezuzozTask& b) { return readsBefore(a.id, b.id); });
    return waiting;
}

void TaskOperations::setAgent(const std::string& id, const std::string& agent, const std::optional<std::string>& model)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "setAgent");
    const auto cleaned = cleanedModel(model);
    if (!found || (agent == found->builder && cleaned == found->model))
        return;
    if (const auto problem = cleaned ? AgentModelRules::customModelProblem(*cleaned) : std::nullopt)
        return m_moves.showToast(*problem, "exclamationmark.triangle.fill", Palette::cancelled);
    const bool modelOnly = agent == found->builder;
    const auto change = [&](ZezuzozTask& task) {
        task.builder = agent;
        task.model = cleaned;
    };
    Wire::ClientMessageTaskEdit message;
    message.id = id;
    message.agent = agent;
    message.model = cleaned.value_or("");
    const std::string line = modelOnly ? (cleaned ? "Set its model to " + *cleaned : std::string("Set its model back to the default"))
                                       : "Switched it to " + agent + (cleaned ? " · " + *cleaned : std::string());
    if (!editTask(id, change, message, line))
        return;
    std::string done = id + ": " + ReadingPanelLabels::agentTitle(agent) + " · " + cleaned.value_or("default model");
    if (!m_taskSource.isLive())
        return m_moves.showToast(std::move(done), "cpu", Palette::accent);
    watchPendingEdits();
    m_pendingEdits.add(id, PendingTaskEdits::Field::agent, agentWaiting(agent, cleaned));
    toastOnceSent(id, PendingTaskEdits::Field::agent,
                  [agent, cleaned](const ZezuzozTask& shown) { return shown.builder == agent && shown.model == cleaned; },
                  std::move(done), "cpu");
}

// Followed from the first edit on, after everything else that follows the client's task updates.
void TaskOperations::watchPendingEdits()
{
    if (m_watchingPendingEdits)
        return;
    m_watchingPendingEdits = true;
    connect(&m_factory, &ZezuzozRecords::feedTasksChanged, this, &TaskOperations::settlePendingEdits);
    connect(&m_factory, &ZezuzozRecords::noticeChanged, this, &TaskOperations::pendingEditsRefused);
}

void TaskOperations::settlePendingEdits()
{
    if (m_pendingEdits.empty())
        return;
    m_pendingEdits.settle(
        factoryTasks(m_client), [this](const std::string& id) { return m_taskSource.task(id); }, expecting(m_client));
}

void TaskOperations::pendingEditsRefused()
{
    if (!m_client.notice() || m_pendingEdits.empty())
        return;
    m_pendingEdits.refuse(factoryTasks(m_client), expecting(m_client));
}

void TaskOperations::setShareable(const std::string& id, bool shareable)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "setShareable");
    if (!found || found->shareable == shareable)
        return;
    const auto change = [shareable](ZezuzozTask& task) { task.shareable = shareable; };
    if (m_taskSource.isLive()) {
        Wire::ClientMessageTaskEdit message;
        message.id = id;
        message.shareable = shareable;
        if (!sendTaskAction(id, change, message))
            return;
    } else {
        const Agent who = m_taskSource.me();
        changeSampleTask(id, [&](ZezuzozTask& task) {
            change(task);
            DemoTaskChanges::record(task, who, shareable ? "Let it run on teammates' machines" : "Kept it to their own machines");
        });
    }
    if (shareable)
        m_moves.showToast(id + " can use team slots now", "person.3.fill", Palette::accent);
    else
        m_moves.showToast(id + " will only run on its owner's machines", "lock.fill", Palette::accent);
    // Signed in, the factory's own dispatcher decides where the task runs.
    if (!m_taskSource.isLive())
        m_demo.dispatch();
}

void TaskOperations::requestReviewers(const std::string& id, const std::vector<std::string>& add, const std::vector<std::string>& remove)
{
    if (!m_moves.taskForAction(id, "requestReviewers") || (add.empty() && remove.empty()))
        return;
    const auto people = ZezuzozData::people(m_liveData);
    const auto members = m_taskSource.isLive() ? m_client.feed().members() : std::vector<Wire::Member>{};
    std::vector<Agent> added;
    for (const auto& login : add) {
        const auto known = std::ranges::find(people, std::optional(login), &Agent::github);
        added.push_back(known != people.end() ? *known : LiveAdapter::person(login, members));
    }
    const auto change = [&](ZezuzozTask& task) { reviewerChange(task, added, remove); };
    if (m_taskSource.isLive()) {
        sendTaskAction(id, change, Wire::ClientMessageTaskRequestReviewers{id, add, remove});
        return;
    }
    const Agent myself = m_taskSource.me();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        change(task);
        for (const auto& person : added)
            DemoTaskChanges::record(task, myself, "Requested a review from @" + person.github.value_or(person.name));
        if (includesMember(task.requested, myself)) {
            task.needsYou = true;
            task.detail = "Your review is requested";
        }
    });
}

std::optional<Wire::MergeHold> TaskOperations::mergeHold(const ZezuzozTask& task) const
{
    if (!m_taskSource.isLive())
        return std::nullopt;
    std::optional<std::string> repo = task.repo;
    if (!repo) {
        const Wire::Goal* goal = m_taskSource.factoryGoal(task.goalID);
        repo = goal ? goal->repo : std::nullopt;
    }
    const Wire::MergeHold* hold = m_client.mergeHold(repo);
    return hold ? std::optional(*hold) : std::nullopt;
}
