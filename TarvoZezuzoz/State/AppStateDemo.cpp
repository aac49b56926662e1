// The sample organisation's local data: the scripted demo's switches, the local intake and queue,
// changes to sample tasks, the records demo actions add, task-page folds, and onboarding.

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <QString>

namespace {

constexpr double startedProgress = 0.04;
// Above this a queued task has work to resume from.
constexpr double resumableProgress = 0.05;

std::string foldKey(std::string_view taskId, TaskPageSection section)
{
    std::string key(taskId);
    key += '#';
    key += rawValue(section);
    return key;
}

std::string foldedKey(std::string_view taskId, TaskPageSection section)
{
    std::string key = foldKey(taskId, section);
    key += '!';
    return key;
}

std::string worktreeLog(const std::string& id)
{
    std::string log = "Setting up a worktree for ";
    log += QString::fromStdString(id).toLower().toStdString();
    return log;
}

} // namespace

void AppState::clearForDemo(bool goals)
{
    assign(m_demoEmpty, true, &AppState::demoChanged);
    setTasks({});
    setIntake({});
    setNotes({});
    setSelectedNote(std::nullopt);
    if (goals) {
        assign(m_demoNoGoals, true, &AppState::demoChanged);
        m_liveData.setGoals(std::vector<Goal>{});
    }
    const bool leavesGoalPage = hasNoGoals() && navigation().destination().kind() == Destination::Kind::goal;
    setDestination(leavesGoalPage ? Destination(Destination::Kind::allGoals) : navigation().destination());
}

const std::vector<IntakeRequest>& AppState::intake() const
{
    return isLive() ? m_client->intake() : m_mockIntake;
}

void AppState::setIntake(std::vector<IntakeRequest> requests)
{
    if (isLive())
        return;
    m_mockIntake = std::move(requests);
    emit demoChanged();
}

void AppState::setQueue(std::vector<QueuedTask> queue)
{
    assign(m_queue, std::move(queue), &AppState::demoChanged);
}

void AppState::setMachines(std::vector<Machine> machines)
{
    m_machines = std::move(machines);
    emit machinesChanged();
}

const Machine* AppState::machine(std::string_view id) const
{
    const auto found = std::ranges::find(m_machines, id, &Machine::id);
    return found == m_machines.end() ? nullptr : &*found;
}

Machine AppState::setupMachine(const MachineSheet& sheet) const
{
    if (sheet.editing)
        if (const Machine* edited = machine(*sheet.editing))
            return *edited;
    return ZezuzozData::thisMac();
}

void AppState::update(const std::string& id, const std::function<void(ZezuzozTask&)>& change)
{
    if (isLive())
        return;
    if (!changeSampleInPlace(id, change))
        taskForAction(id, "change of a sample task");
}

void AppState::startQueued(const std::string& id)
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

void AppState::setSteering(std::map<std::string, std::vector<ChangeRequest>> steering)
{
    m_steering = std::move(steering);
    emit demoChanged();
}

void AppState::setPostedComments(std::map<std::string, std::vector<Comment>> comments)
{
    m_postedComments = std::move(comments);
    emit demoChanged();
}

// A person's explicit choice wins over the section's default; at most one choice per section.
bool AppState::isFolded(std::string_view taskId, TaskPageSection section, bool byDefault) const
{
    if (m_sectionFolds.contains(foldKey(taskId, section)))
        return false;
    return byDefault || m_sectionFolds.contains(foldedKey(taskId, section));
}

void AppState::setFolded(std::string_view taskId, TaskPageSection section, bool folded)
{
    const std::string open = foldKey(taskId, section);
    const std::string closed = foldedKey(taskId, section);
    m_sectionFolds.erase(folded ? open : closed);
    emit foldsChanged();
    m_sectionFolds.insert(folded ? closed : open);
    emit foldsChanged();
}

void AppState::cancelOnboarding()
{
    setShowOnboarding(false);
}

void AppState::finishOnboarding(const std::string& workspace)
{
    setShowOnboarding(false);
    std::string text = "Welcome to ";
    text += workspace;
    showToast(std::move(text), "hand.wave.fill", Palette::accent);
}
