// The local machines model's operations and questions: the dispatcher, the machine actions of the
// cards, the pause menu, the set-up sheet and the scripted demo, and what the machines screen, the
// queue and the task page ask of the model. Only marking a task shareable and moving a stranded task
// reach a factory, and only while one is signed in.

#include <TarvoZezuzoz/State/DemoOrganisation.h>

#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/CountText.h>
#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/LocalDispatch.h>
#include <TarvoZezuzoz/Models/LocalOwnership.h>
#include <TarvoZezuzoz/Models/Machines/MachineSaveRules.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>
#include <TarvoZezuzoz/Models/UsageLimitHit.h>
#include <TarvoZezuzoz/Models/WaitingReasons.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <algorithm>

namespace {

// The name an event of the task's agent session is written under.
std::string sessionAgent(const ZezuzozTask& task)
{
    return task.agent ? task.agent->name : std::string("Agent");
}

std::string countOf(std::size_t count, const std::string& noun)
{
    std::string text = std::to_string(count) + " " + noun;
    if (count != 1)
        text += "s";
    return text;
}

QueuedTask resumedEntry(const std::string& taskID)
{
    return QueuedTask{taskID, std::nullopt, "now"};
}

// The sessions a pause with hand-off moves off the machine: teammates' working sessions.
std::vector<Session> handedOff(const Machine& machine, const TaskSource& taskSource)
{
    std::vector<Session> sessions;
    for (const Session& session : machine.sessions) {
        if (session.isReview)
            continue;
        const ZezuzozTask* task = taskSource.task(session.taskID);
        if (task && !LocalOwnership::isOwnOn(task->owner, machine))
            sessions.push_back(session);
    }
    return sessions;
}

Stranded strandedRecord(const Session& session)
{
    Stranded record{"just now", "Last step pushed 3m ago", std::nullopt, std::nullopt};
    if (session.kind != Session::Kind::personal) {
        record.unpushed = "~25 lines";
        record.autoResumeIn = "10m";
    }
    return record;
}

std::string offlineDetail(const Session& session)
{
    return session.kind == Session::Kind::personal ? "Machine offline · waiting for it" : "Machine offline · resumes elsewhere in 10m";
}

// Changes the machine with this id as one update of the list; false when no machine has the id.
bool changeMachine(DemoOrganisation& demo, const std::string& id, const std::function<void(Machine&)>& change)
{
    std::vector<Machine> machines = demo.machines();
    const auto found = std::ranges::find(machines, id, &Machine::id);
    if (found == machines.end())
        return false;
    change(*found);
    demo.setMachines(std::move(machines));
    return true;
}

// Signed in, the factory moves the task; nothing changes here.
void resumeElsewhereLive(const DemoOrganisation::Moves& moves, const std::string& taskID)
{
    Wire::ClientMessageTaskMove message;
    message.id = taskID;
    if (!moves.sendAction(message))
        return;
    std::string text = taskID + " moves to the next free machine";
    if (const ZezuzozTask* found = moves.taskSource().task(taskID); found && found->pushed)
        text += " · carries on from its last push";
    moves.showToast(std::move(text), "arrow.uturn.forward.circle.fill", Palette::building);
}

} // namespace

// Dispatcher ---------------------------------------------------------------------------------------

void DemoOrganisation::dispatch()
{
    LocalDispatch::Outcome outcome = LocalDispatch::run(m_machines, m_queue, m_moves.taskSource().tasks(), ZezuzozData::usageAccounts());
    if (outcome.starts.empty())
        return;
    setMachines(std::move(outcome.machines));
    setQueue(std::move(outcome.queue));
    for (const LocalDispatch::Start& start : outcome.starts)
        startQueued(start.taskID);
    m_moves.showToast(*LocalDispatch::toastText(outcome.starts), "play.circle.fill", Palette::building);
}

std::optional<std::string> DemoOrganisation::limitHit(const Machine& machine) const
{
    return UsageLimitHit::firstReached(machine, ZezuzozData::usageAccounts());
}

// Machine actions ----------------------------------------------------------------------------------

void DemoOrganisation::setTeamSlots(const std::string& id, int to)
{
    // Lent sessions sit in personal slots too, so the team may have only what they leave.
    if (!changeMachine(*this, id, [to](Machine& m) { m.teamSlots = std::clamp(to, 0, std::max(0, m.capacity - m.personalUsed())); }))
        return;
    dispatch();
}

void DemoOrganisation::setLendIdle(const std::string& id, bool on)
{
    if (!changeMachine(*this, id, [on](Machine& m) { m.lendIdle = on; }))
        return;
    dispatch();
}

void DemoOrganisation::pauseMachine(const std::string& id, std::optional<std::string> until, bool handOff)
{
    const Machine* found = machine(id);
    if (!found)
        return;
    const std::vector<Session> leaving = handOff ? handedOff(*found, m_moves.taskSource()) : std::vector<Session>{};
    changeMachine(*this, id, [&](Machine& m) {
        m.pause = Machine::Pause{until, handOff};
        std::erase_if(m.sessions, [&](const Session& s) {
            return std::ranges::any_of(leaving, [&](const Session& l) { return l.identity() == s.identity(); });
        });
    });
    std::vector<QueuedTask> queue;
    for (const Session& session : leaving)
        queue.push_back(resumedEntry(session.taskID));
    queue.insert(queue.end(), m_queue.begin(), m_queue.end());
    setQueue(std::move(queue));
    for (const Session& session : leaving)
        m_moves.changeSampleInPlace(session.taskID, [&](ZezuzozTask& task) {
            task.detail = "Handing off · resumes elsewhere";
            DemoTaskChanges::record(task, sessionAgent(task), "Checkpointed and left " + id + " (paused by its owner)");
        });
    std::string text = id + " paused";
    if (until)
        text += " until " + *until;
    if (!leaving.empty())
        text += " · handed off " + countOf(leaving.size(), "team session");
    m_moves.showToast(std::move(text), "pause.circle.fill", Palette::awaitingApproval);
    dispatch();
}

void DemoOrganisation::resumeMachine(const std::string& id)
{
    if (!changeMachine(*this, id, [](Machine& m) { m.pause.reset(); }))
        return;
    m_moves.showToast(id + " is taking work again", "play.circle.fill", Palette::merged);
    dispatch();
}

std::optional<std::string> DemoOrganisation::saveMachine(Machine machine, const std::optional<std::string>& editing)
{
    if (auto refused = MachineSaveRules::refusal(m_machines, machine, editing))
        return refused;
    std::string text = machine.id + " saved · " + countText(std::size_t(machine.capacity), "slot", "slots") + ", "
        + std::to_string(machine.teamSlots) + " for the team";
    setMachines(MachineSaveRules::saved(m_machines, std::move(machine), editing));
    m_moves.showToast(std::move(text), "cpu", Palette::accent);
    dispatch();
    return std::nullopt;
}

void DemoOrganisation::toggleOffline(const std::string& id)
{
    const Machine* found = machine(id);
    if (!found)
        return;
    const bool goingOffline = !std::holds_alternative<Machine::Offline>(found->status);
    const std::vector<Session> sessions = found->sessions;
    changeMachine(*this, id, [goingOffline](Machine& m) {
        m.status = goingOffline ? Machine::Status(Machine::Offline{"now"}) : Machine::Status(Machine::Online{});
        for (Session& session : m.sessions)
            session.stranded = goingOffline ? std::optional(strandedRecord(session)) : std::nullopt;
    });
    for (const Session& session : sessions) {
        if (session.isReview)
            continue;
        m_moves.changeSampleInPlace(session.taskID, [&](ZezuzozTask& task) {
            task.detail = goingOffline ? offlineDetail(session) : std::string("Back online");
            DemoTaskChanges::record(task, sessionAgent(task), (goingOffline ? "Lost contact with " : "Reconnected to ") + id);
        });
    }
    if (goingOffline)
        m_moves.showToast(id + " went offline · " + countOf(sessions.size(), "session") + " paused", "wifi.slash", Palette::cancelled);
    else
        m_moves.showToast(id + " is back online", "wifi", Palette::merged);
}

void DemoOrganisation::resumeElsewhere(const std::string& taskID)
{
    if (m_moves.taskSource().isLive())
        return resumeElsewhereLive(m_moves, taskID);
    const auto where = sessionFor(taskID);
    if (!where)
        return;
    const std::string& machineID = where->machine.id;
    changeMachine(*this, machineID, [&](Machine& m) { std::erase_if(m.sessions, [&](const Session& s) { return s.taskID == taskID; }); });
    std::vector<QueuedTask> queue{resumedEntry(taskID)};
    queue.insert(queue.end(), m_queue.begin(), m_queue.end());
    setQueue(std::move(queue));
    const Agent who = m_moves.taskSource().me();
    m_moves.changeSampleInPlace(taskID, [&](ZezuzozTask& task) {
        task.detail = "Queued · resuming from checkpoint";
        DemoTaskChanges::record(task, who, "Moved it off " + machineID + " to resume elsewhere");
    });
    m_moves.showToast(taskID + " is first in the queue · resumes from its last checkpoint", "arrow.uturn.forward.circle.fill", Palette::building);
    dispatch();
}

// Questions ----------------------------------------------------------------------------------------

std::string DemoOrganisation::waitingReason(const QueuedTask& queued) const
{
    return WaitingReasons::reason(queued, m_moves.taskSource().task(queued.taskID), m_machines, ZezuzozData::usageAccounts());
}

FleetFigures DemoOrganisation::fleet() const
{
    FleetFigures figures;
    for (const Machine& machine : m_machines) {
        const bool reachable = std::holds_alternative<Machine::Online>(machine.status)
            || std::holds_alternative<Machine::OnBattery>(machine.status);
        if (!reachable)
            continue;
        figures.slotCount += machine.capacity;
        figures.team += machine.teamSlots;
        figures.running += static_cast<int>(machine.sessions.size());
        figures.teamUsed += machine.teamUsed();
    }
    return figures;
}

std::optional<MachineSession> DemoOrganisation::sessionFor(std::string_view taskID) const
{
    const SessionScript::Placement where = sessionPlacement(taskID);
    if (!where.machine || !where.session)
        return std::nullopt;
    return MachineSession{*where.machine, *where.session};
}

std::set<std::string> DemoOrganisation::queuedIDs() const
{
    std::set<std::string> ids;
    for (const QueuedTask& queued : m_queue)
        ids.insert(queued.taskID);
    return ids;
}

std::optional<MachineSession> DemoOrganisation::stranded(std::string_view taskID) const
{
    if (m_moves.taskSource().isLive())
        return std::nullopt;
    auto where = sessionFor(taskID);
    if (!where || !where->session.stranded)
        return std::nullopt;
    return where;
}

std::optional<LiveStranding> DemoOrganisation::liveStranded(std::string_view taskID) const
{
    if (!m_moves.taskSource().isLive())
        return std::nullopt;
    const ZezuzozTask* found = m_moves.taskSource().task(taskID);
    if (!found || !found->machine || found->hand)
        return std::nullopt;
    if (found->state != TaskState::planning && found->state != TaskState::building && found->state != TaskState::reviewing)
        return std::nullopt;
    const auto& machines = m_client.feed().machines();
    const auto record = std::ranges::find(machines, found->machine->view(), &Wire::Machine::id);
    if (record == machines.end())
        return LiveStranding{*found->machine, "was removed", std::nullopt};
    if (!record->online)
        return LiveStranding{record->name, "went offline", record->lastSeen};
    if (record->settings && record->settings->paused && !record->settings->pauseNew.value_or(false))
        return LiveStranding{record->name, "was paused", std::nullopt};
    return std::nullopt;
}
