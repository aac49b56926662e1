#include "WindowHandlers.h"

#include "PageRestore.h"

#include <TarvoZezuzoz/Live/HeadlessNotifier.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <TarvoKit/Client/SavedZezuzoz.h>

#include <QTimer>
#include <QVariant>

namespace {

constexpr std::string_view lastPagePrefix = "lastPage.";

} // namespace

WindowHandlers::WindowHandlers(AppState& state, DefaultsStore& appDefaults, QObject* parent)
    : QObject(parent), m_state(state), m_appDefaults(appDefaults)
{
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, &WindowHandlers::stateChanged);
    connect(&state.navigation(), &Navigation::changed, this, &WindowHandlers::stateChanged);
    followFactory();
    connect(&state.updater(), &Updater::phaseChanged, this, &WindowHandlers::updatePhaseChanged);
    // A demo script opens a task as a click on its banner would.
    connect(&state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) {
        if (name == QLatin1String("Notifier.demoOpen") && object.typeId() == QMetaType::QString)
            open(NotificationOpening{object.toString().toStdString(), false, true});
    });
    showNotice();
    goalsMaybeChanged();
    m_destination = state.navigation().destination().encoded();
    m_taskCount = state.taskSource().tasks().size();
    m_state.keepSelectionInGoal();
    stateChanged();
}

std::optional<std::string> WindowHandlers::viewing(const AppState& state)
{
    if (!state.factory().isSignedIn())
        return std::nullopt;
    if (state.navigation().focusedTask())
        return state.navigation().focusedTask();
    if (!state.navigation().showInspector() || state.navigation().destination().kind() != Destination::Kind::goal)
        return std::nullopt;
    for (const ZezuzozTask& task : state.taskSource().tasks())
        if (task.id == state.navigation().selectedTask())
            return task.id;
    return std::nullopt;
}

void WindowHandlers::stateChanged()
{
    m_state.factory().view(viewing(m_state));
    const std::string destination = m_state.navigation().destination().encoded();
    const bool moved = destination != m_destination;
    const std::size_t taskCount = m_state.taskSource().tasks().size();
    if (!moved && taskCount == m_taskCount)
        return;
    m_destination = destination;
    m_taskCount = taskCount;
    m_state.keepSelectionInGoal();
    // Picking a page in a narrow window closes the sidebar floating over it.
    if (moved && !m_state.windowLayout().isWide() && !m_state.windowLayout().sidebarCollapsed())
        m_state.windowLayout().toggleSidebar();
}

void WindowHandlers::followFactory()
{
    const ZezuzozRecords& factory = m_state.factory();
    connect(&factory, &ZezuzozRecords::toastChanged, this, &WindowHandlers::showClientToast);
    connect(&factory, &ZezuzozRecords::noticeChanged, this, &WindowHandlers::showNotice);
    // The snapshot's arrival, a factory switch and a change of the goal list all change the names.
    // One message changes several of them: the names are read once it has been applied in full.
    for (auto signal : {&ZezuzozRecords::zezuzozGoalsChanged, &ZezuzozRecords::statusChanged, &ZezuzozRecords::factoryChanged})
        connect(&factory, signal, this, &WindowHandlers::scheduleGoals);
}

void WindowHandlers::showClientToast()
{
    if (const std::optional<std::string> text = m_state.factory().toastText())
        m_state.showToast(*text, "info.circle", Palette::accent);
}

void WindowHandlers::updatePhaseChanged()
{
    if (m_state.updater().phase().is<UpdatePhase::UpToDate>())
        m_state.showToast("You're up to date \u2014 thanks for staying up to date", "checkmark.circle.fill",
                          Palette::approve);
}

// The app state ends the marks a refusal may answer, as the client tells it; here its text shows. While
// a goal is being saved on a factory that names no request in its refusals, the notice is the goal editor's
// answer: it shows it in its own failure line, not as a toast.
void WindowHandlers::showNotice()
{
    ZezuzozRecords& factory = m_state.factory();
    if (!factory.notice() || factory.noticeAnswersGoalSave())
        return;
    const std::string text = *factory.notice();
    factory.clearNotice();
    m_state.serverRefused(text, std::nullopt);
}

std::optional<std::vector<std::string>> WindowHandlers::knownGoals() const
{
    const ZezuzozRecords& factory = m_state.factory();
    if (!factory.hasSnapshot())
        return std::nullopt;
    std::vector<std::string> ids;
    for (const Goal& goal : factory.zezuzozGoals())
        ids.push_back(goal.id);
    return ids;
}

void WindowHandlers::scheduleGoals()
{
    if (m_goalsScheduled)
        return;
    m_goalsScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_goalsScheduled = false;
        goalsMaybeChanged();
    });
}

void WindowHandlers::goalsMaybeChanged()
{
    std::optional<std::vector<std::string>> goals = knownGoals();
    if (m_goals && *m_goals == goals)
        return;
    m_goals = goals;
    m_state.composer().syncUnsentDraft();
    if (!m_state.factory().isSignedIn())
        return;
    if (!goals) {
        // A new factory, or the same one loading again: its next snapshot puts its page back.
        m_state.navigation().setPageRestored(false);
        return;
    }
    restorePage();
}

void WindowHandlers::restorePage()
{
    const ZezuzozRecords& factory = m_state.factory();
    const std::optional<std::string> focused = m_state.navigation().focusedTask();
    std::optional<Destination> remembered;
    if (!m_state.navigation().pageRestored() && !m_state.demoLaunch() && factory.server()) {
        std::string key(lastPagePrefix);
        key += SavedZezuzoz::key(*factory.server());
        if (const std::optional<std::string> stored = m_appDefaults.string(key))
            remembered = Destination::fromEncoded(*stored);
    }
    std::optional<std::string> focusedGoal;
    if (focused)
        if (const ZezuzozTask* task = m_state.taskSource().task(*focused))
            focusedGoal = task->goalID;
    const std::optional<Destination> page = PageRestore::destinationAfterSnapshot(
        m_state.navigation().destination(), factory.zezuzozGoals(), focusedGoal, remembered, factory.goalRenames());
    if (page) {
        m_state.setDestination(*page);
        m_state.navigation().setFocusedTask(focused);
    }
    m_state.navigation().setPageRestored(true);
}

void WindowHandlers::followNotifications(HeadlessNotifier& notifier)
{
    if (m_notifier)
        disconnect(m_notifier, nullptr, this, nullptr);
    m_notifier = &notifier;
    connect(&notifier, &HeadlessNotifier::openingChanged, this, &WindowHandlers::openNotification);
}

// The banner the person clicked goes, and its task shows.
void WindowHandlers::openNotification()
{
    if (!m_notifier || !m_notifier->opening())
        return;
    const NotificationOpening opening = *m_notifier->opening();
    m_notifier->setOpening(std::nullopt);
    m_notifier->clearBanner();
    open(opening);
}

void WindowHandlers::open(const NotificationOpening& opening)
{
    m_state.setDestination(Destination(opening.hand ? Destination::Kind::needsHand : Destination::Kind::inbox));
    if (m_state.navigation().selectedTask() != opening.id)
        m_state.navigation().setSelectedTask(opening.id);
    if (opening.focus)
        m_state.navigation().setFocusedTask(opening.id);
}
