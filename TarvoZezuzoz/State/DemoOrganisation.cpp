// The sample organisation's local data: its records, the scripted demo's switches, the local intake
// and queue, changes to sample tasks and the records demo actions add.

#include <TarvoZezuzoz/State/DemoOrganisation.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Navigation.h>

#include <TarvoZezuzoz/Models/Demo/DemoTaskList.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Told.h>

#include <QString>

namespace {

constexpr double startedProgress = 0.04;
// Above this a queued task has work to resume from.
constexpr double resumableProgress = 0.05;

std::string worktreeLog(const std::string& id)
{
    std::string log = "Setting up a worktree for ";
    log += QString::fromStdString(id).toLower().toStdString();
    return log;
}

} // namespace

DemoOrganisation::DemoOrganisation(const DefaultsStore& appDefaults, ZezuzozClient& client, Clock& clock, LiveData& liveData, Moves moves)
    : m_client(client),
      m_clock(clock),
      m_liveData(liveData),
      m_moves(std::move(moves)),
      m_records{.tasks = DemoTaskList::build(appDefaults.string("diagramsource")),
          .acceptances = ZezuzozData::seedAcceptances()},
      m_mockIntake(ZezuzozData::seedIntake()),
      m_queue(ZezuzozData::seedQueue()),
      m_machines(ZezuzozData::seedMachines())
{
    if (!m_mockIntake.empty())
        m_selectedIntake = m_mockIntake.front().id;
}

void DemoOrganisation::setInboxTeamOnly(bool teamOnly)
{
    assignTelling(*this, m_inboxTeamOnly, teamOnly, &DemoOrganisation::changed);
}

void DemoOrganisation::clear(bool goals)
{
    assignTelling(*this, m_empty, true, &DemoOrganisation::changed);
    m_moves.setTasks({});
    setIntake({});
    m_moves.notesAndDocs().setNotes({});
    m_moves.notesAndDocs().setSelectedNote(std::nullopt);
    if (goals) {
        assignTelling(*this, m_noGoals, true, &DemoOrganisation::changed);
        m_liveData.setGoals(std::vector<Goal>{});
    }
    const Destination& shown = m_moves.navigation().destination();
    const bool leavesGoalPage = m_moves.goals().hasNoGoals() && shown.kind() == Destination::Kind::goal;
    m_moves.setDestination(leavesGoalPage ? Destination(Destination::Kind::allGoals) : shown);
}

const std::vector<IntakeRequest>& DemoOrganisation::intake() const
{
    return m_moves.taskSource().isLive() ? m_client.intake() : m_mockIntake;
}

void DemoOrganisation::setIntake(std::vector<IntakeRequest> requests)
{
    if (m_moves.taskSource().isLive())
        return;
    m_mockIntake = std::move(requests);
    emit changed();
}

void DemoOrganisation::setSelectedIntake(std::optional<std::string> id)
{
    assignTelling(*this, m_selectedIntake, std::move(id), &DemoOrganisation::changed);
}

void DemoOrganisation::setQueue(std::vector<QueuedTask> queue)
{
    assignTelling(*this, m_queue, std::move(queue), &DemoOrganisation::changed);
}

void DemoOrganisation::setMachines(std::vector<Machine> machines)
{
    m_machines = std::move(machines);
    emit machinesChanged();
}

const Machine* DemoOrganisation::machine(std::string_view id) const
{
    const auto found = std::ranges::find(m_machines, id, &Machine::id);
    return found == m_machines.end() ? nullptr : &*found;
}

Machine DemoOrganisation::setupMachine(const MachineSheet& sheet) const
{
    if (sheet.editing)
        if (const Machine* edited = machine(*sheet.editing))
            return *edited;
    return ZezuzozData::thisMac();
}

void DemoOrganisation::update(const std::string& id, const std::function<void(ZezuzozTask&)>& change)
{
    if (m_moves.taskSource().isLive())
        return;
    if (!m_moves.changeSampleInPlace(id, change))
        m_moves.taskForAction(id, "change of a sample task");
}

void DemoOrganisation::startQueued(const std::string& id)
{
    update(id, [&id](ZezuzozTask& task) {
        if (task.progress && *task.progress > resumableProgress) {
            task.detail = "Resumed from checkpoint";
            task.liveLog = "Pulled the last checkpoint, picking up where it left off";
        } else {
            task.detail = "Starting";
            task.progress = std::max(task.progress.value_or(0), startedProgress);
            task.liveLog = worktreeLog(id);
        }
        task.updated = "now";
        ActivityItem started{task.agent ? task.agent->name : std::string("Agent"), "Got a slot and started building", "now"};
        task.activity.insert(task.activity.begin(), std::move(started));
    });
}

void DemoOrganisation::setSteering(std::map<std::string, std::vector<ChangeRequest>> steering)
{
    m_steering = std::move(steering);
    emit changed();
}

void DemoOrganisation::setPostedComments(std::map<std::string, std::vector<Comment>> comments)
{
    m_postedComments = std::move(comments);
    emit changed();
}
