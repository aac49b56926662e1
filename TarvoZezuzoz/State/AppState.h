#pragma once

// What the person is looking at and doing: the page and task in front, the board preferences, the
// composer, notes, the sidebar's goals, the window's layout, toasts and the actions under way.
// One instance lives as long as the app, on the GUI thread. While signed in to a factory it reads
// and changes the client's state; otherwise it keeps the sample organisation (the `mock` fields)
// and imitates the factory with timed changes.
//
// Each observed field belongs to one group with one signal. Assigning a value equal to the stored
// one tells nobody; a field's follow-up steps (storing a preference, resetting what depends on it)
// still run after every assignment. The actions are split by family into AppState*.cpp files.

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/CheckLog/CheckLog.h>
#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/Goal/GoalLayout.h>
#include <TarvoZezuzoz/Models/Goal/TaskRefs.h>
#include <TarvoZezuzoz/Models/GoalTaskFilter.h>
#include <TarvoZezuzoz/Models/IntakeRequest.h>
#include <TarvoZezuzoz/Models/KeyNav/TaskKeyNav.h>
#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/Machines/MachineSheet.h>
#include <TarvoZezuzoz/Models/Notify/NotificationSnooze.h>
#include <TarvoZezuzoz/Models/QueuedTask.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>
#include <TarvoZezuzoz/Models/Sessions/SessionTranscript.h>
#include <TarvoZezuzoz/Models/Sessions/SessionViewMode.h>
#include <TarvoZezuzoz/Models/TaskPage/TaskPageSection.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Appearance.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/ChangeStream.h>
#include <TarvoZezuzoz/State/GoalTaskPositions.h>
#include <TarvoZezuzoz/State/InFlight.h>
#include <TarvoZezuzoz/State/TaskCache.h>
#include <TarvoZezuzoz/State/Told.h>
#include <TarvoZezuzoz/State/Updater.h>

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class CommandPalette;
class Composer;
class GoalList;
class InboxState;
class NotesAndDocs;
class Sheets;
class ScriptHost;
class TaskOperations;
namespace ScriptVerbs {
struct Wait;
}

// The one message shown at a time. Toasts are told apart by id: the same text twice is two toasts.
struct Toast {
    QUuid id;
    // A symbol name of the app's icon set.
    std::string icon;
    std::string text;
    ColorPair color;

    friend bool operator==(const Toast& a, const Toast& b) { return a.id == b.id; }
};

// One proof shown over the whole window.
struct ProofLightbox {
    struct Image {
        QImage image;
        std::string caption;
        // The stored file behind the image, which can be opened outside the app.
        std::optional<std::string> attachment;
        friend bool operator==(const Image&, const Image&) = default;
    };
    struct Video {
        QUrl url;
        std::optional<QImage> poster;
        std::optional<QSizeF> size;
        std::string caption;
        // Where playback starts, in seconds; from the beginning when 0 or less.
        double at = 0;
        friend bool operator==(const Video&, const Video&) = default;
    };
    struct Page {
        std::string html;
        std::string caption;
        bool scripts = false;
        friend bool operator==(const Page&, const Page&) = default;
    };
    // A task diagram's page for the large viewer, built when it was opened (its theme and search fixed then).
    struct Diagram {
        std::string html;
        std::string caption;
        friend bool operator==(const Diagram&, const Diagram&) = default;
    };

    std::variant<Image, Video, Page, Diagram> proof;
    friend bool operator==(const ProofLightbox&, const ProofLightbox&) = default;
};

class AppState final : public QObject {
    Q_OBJECT

public:
    enum class TaskOpening { fullView, panel };
    enum class GoalScope { following, all };

    // A request to open one live session on the machines screen.
    struct OpenSession {
        std::string machine;
        std::string session;
        friend bool operator==(const OpenSession&, const OpenSession&) = default;
    };

    // At this width and wider the window is wide: the sidebar takes its full width and the task
    // panel's open state is remembered.
    static constexpr double wideWindow = 1180;
    static constexpr std::string_view startGoal = "goal-auth";
    static constexpr std::string_view startTask = "ATL-147";

    // How long an action may wait for the factory before the person is told.
    static constexpr std::chrono::seconds inFlightLimit{30};
    static constexpr std::chrono::milliseconds toastDuration{3500};
    // How long a demo action seems to take while a scripted demo runs.
    static constexpr std::chrono::milliseconds demoDelay{1200};

    // What the state needs from the program around it.
    struct Services {
        // Goal-page preferences and the palette's recent items.
        DefaultsStore& boardDefaults;
        // The app-wide store, launch arguments included.
        DefaultsStore& appDefaults;
        Clock& clock;
        // The live organisation's goals and people as the client publishes them.
        LiveData& liveData;
    };

    explicit AppState(Services services, QObject* parent = nullptr);
    ~AppState() override;

    // Whether the launch arguments ask for the sample organisation.
    static bool showsMock(const std::vector<std::string>& arguments);
    bool demoLaunch() const { return m_demoLaunch; }
    // Where every view that shows an age reads the time.
    const Clock& clock() const { return m_clock; }
    // Where views start their delays, so tests decide when those end.
    Clock& clock() { return m_clock; }
    // The app's own updates, which the update toast, the release-notes sheet and the menus read.
    Updater& updater() { return m_updater; }

    // Client and mode ---------------------------------------------------------------------------
    ZezuzozClient* client() const { return m_client; }
    // Installs the client's callbacks, each of which does nothing once the state is gone.
    void setClient(ZezuzozClient* client);
    // Signed in to a factory: every two-form member reads and changes the client's state.
    bool isLive() const;
    // Signed in, and the live socket is up.
    bool isConnected() const;
    // The signed-in person: the factory's member in live mode, the sample person otherwise.
    Agent me() const;
    // The factory goal with this id; none in demo mode or when the factory has no such goal.
    const Wire::Goal* factoryGoal(std::string_view id) const;
    // This factory's key for per-factory preferences, or "mockup" in demo mode.
    std::string factoryKey() const;

    // Tasks -----------------------------------------------------------------------------------
    // The client's tasks while signed in, else the sample tasks.
    const std::vector<ZezuzozTask>& tasks() const;
    // Ignored while signed in; otherwise replaces the sample tasks and is always told.
    void setTasks(std::vector<ZezuzozTask> tasks);
    std::uint64_t tasksRevision() const;
    // The ids of the tasks, goals and members that change, in either mode: what item models follow.
    ChangeStream& changes() { return m_changes; }
    // The task with exactly this id; none for an unknown id, never another task.
    const ZezuzozTask* task(std::string_view id) const;
    // The index of the tasks shown, brought up to the list as it is now: what lookups and the inbox read.
    TaskCache& syncedTaskCache() const;
    // For actions: the task, or none after reporting that no task has the id.
    const ZezuzozTask* taskForAction(std::string_view id, std::string_view action) const;
    // The sample task with this id changed where it stands; false for an unknown id.
    bool changeSampleInPlace(const std::string& id, const std::function<void(ZezuzozTask&)>& change);

    // Actions under way ----------------------------------------------------------------------------
    const std::map<std::string, InFlight>& inFlight() const { return m_inFlight; }
    bool isInFlight(std::string_view taskId, InFlight::Kind kind) const;
    bool isBusy() const;
    // Whether the factory's own fields show the action done.
    bool landed(InFlight::Kind kind, const ZezuzozTask& task) const;
    // Marks the action and starts its watchdog; false when the same action is already under way.
    bool beginInFlight(const std::string& taskId, InFlight::Kind kind);
    void endInFlight(const std::string& taskId);
    // The factory refused an action: ends that task's mark when the refusal names it, and shows
    // the factory's text.
    void serverRefused(const std::string& text, const std::optional<std::string>& taskId);
    // During a scripted demo, marks the action and runs it a moment later; false when no script
    // runs and the caller acts at once. Signed in it is refused: true, and nothing runs.
    bool afterDemoDelay(const std::string& taskId, InFlight::Kind kind, std::function<void()> action);
    // Hands a live action's message to the client when the connection is up, else shows the
    // offline toast. True only when the message went out.
    bool sendAction(const Wire::ClientMessage& message);

    // Toasts and lightbox ---------------------------------------------------------------------------
    const std::optional<Toast>& toast() const { return m_toast; }
    void setToast(std::optional<Toast> toast);
    void showToast(std::string text, std::string icon, ColorPair color);
    void showOfflineToast();
    const std::optional<ProofLightbox>& lightbox() const { return m_lightbox; }
    void showLightbox(ProofLightbox lightbox);
    void closeLightbox();

    // Navigation --------------------------------------------------------------------------------------
    const Destination& destination() const { return m_destination; }
    // Every assignment, even of the page shown, closes the task page, the composer and the goal
    // sheet and clears the keyboard cursor.
    void setDestination(Destination destination);
    // The page changes as `setDestination` changes it, but a task open in full stays open.
    void setDestinationKeepingTask(Destination destination);
    const std::optional<std::string>& focusedTask() const { return m_focusedTask; }
    void setFocusedTask(std::optional<std::string> id);
    // A live session open in full on the machines page: its machine and its id. Any new destination
    // closes it.
    struct LiveSessionShown {
        std::string machine;
        std::string session;
        friend bool operator==(const LiveSessionShown&, const LiveSessionShown&) = default;
    };
    const std::optional<LiveSessionShown>& liveSessionShown() const { return m_liveSessionShown; }
    void openLiveSession(std::string machine, std::string session);
    void closeLiveSession() { assign(m_liveSessionShown, std::nullopt, &AppState::navigationChanged); }
    const std::string& selectedTask() const { return m_selectedTask; }
    void setSelectedTask(std::string id);
    TaskOpening taskOpening() const { return m_taskOpening; }
    void setTaskOpening(TaskOpening opening);
    bool showInspector() const { return m_showInspector; }
    void setShowInspector(bool show) { assign(m_showInspector, show, &AppState::navigationChanged); }
    const std::optional<std::string>& keyboardCursor() const { return m_keyboardCursor; }
    void setKeyboardCursor(std::optional<std::string> id) { assign(m_keyboardCursor, std::move(id), &AppState::navigationChanged); }
    const TaskKeyNav::Layout& navLayout() const { return m_navLayout; }
    void setNavLayout(TaskKeyNav::Layout layout) { assign(m_navLayout, std::move(layout), &AppState::navigationChanged); }
    const std::vector<std::string>& navList() const { return m_navList; }
    void setNavList(std::vector<std::string> ids) { assign(m_navList, std::move(ids), &AppState::navigationChanged); }
    // The primary action of the list or board on screen; plain storage.
    std::function<void(const std::string&)> navPrimary;
    bool pageRestored() const { return m_pageRestored; }
    void setPageRestored(bool restored) { assign(m_pageRestored, restored, &AppState::navigationChanged); }

    void openTask(const std::string& id);
    void openFocus(const std::string& id);
    // A second click on the task shown in the open panel closes the panel.
    void toggleTask(const std::string& id);
    void closeTaskPanel();
    void toggleTaskPanel();
    // Resets the page after the connection moved to another factory or to none.
    void didSwitchZezuzoz();
    void signOut();

    // Board preferences ------------------------------------------------------------------------------
    DefaultsStore& boardDefaults() const { return m_boardDefaults; }
    DefaultsStore& appDefaults() const { return m_appDefaults; }
    GoalLayout layout() const { return m_layout; }
    // Also leaves the full task page.
    void setLayout(GoalLayout layout);
    bool timelineShowsMerged() const { return m_timelineShowsMerged; }
    void setTimelineShowsMerged(bool shows);
    bool boardHidesEmptyColumns() const { return m_boardHidesEmptyColumns; }
    void setBoardHidesEmptyColumns(bool hides);
    // How live sessions show, one choice for the whole app: every view of a session follows it.
    SessionViewMode sessionViewMode() const;
    void setSessionViewMode(SessionViewMode mode);
    GoalTaskFilter goalTaskFilter() const { return m_goalTaskFilter; }
    void setGoalTaskFilter(GoalTaskFilter filter);
    // What a goal's page shows under the current filter, "You" being `me()`.
    GoalTaskScope goalTaskScope(const std::string& goalID) const { return {goalID, m_goalTaskFilter, me()}; }
    GoalScope goalScope() const { return m_goalScope; }
    void setGoalScope(GoalScope scope);

    // Light or dark: the stored choice under "appearance" in the app-wide store. The theme follows
    // `appearanceSetting()`, so every way of changing the choice repaints the app.
    Appearance appearance() const { return m_appearanceSetting.value(); }
    // Stores the choice and says which it is.
    void setAppearance(Appearance appearance);
    AppearanceSetting& appearanceSetting() { return m_appearanceSetting; }

    // Task-scoped popovers: each holds the id of the one task whose popover shows --------------------
    const std::optional<OpenSession>& openingLiveSession() const { return m_openingLiveSession; }
    void setOpeningLiveSession(std::optional<OpenSession> request) { assign(m_openingLiveSession, std::move(request), &AppState::popoversChanged); }
    const std::optional<std::string>& confirmingCancel() const { return m_confirmingCancel; }
    void setConfirmingCancel(std::optional<std::string> id) { assign(m_confirmingCancel, std::move(id), &AppState::popoversChanged); }
    const std::optional<std::string>& attestingItem() const { return m_attestingItem; }
    void setAttestingItem(std::optional<std::string> item) { assign(m_attestingItem, std::move(item), &AppState::popoversChanged); }
    const std::string& attestReason() const { return m_attestReason; }
    void setAttestReason(std::string reason) { assign(m_attestReason, std::move(reason), &AppState::popoversChanged); }
    const std::optional<std::string>& namingEffort() const { return m_namingEffort; }
    void setNamingEffort(std::optional<std::string> id) { assign(m_namingEffort, std::move(id), &AppState::popoversChanged); }
    const std::string& effortDraft() const { return m_effortDraft; }
    void setEffortDraft(std::string name) { assign(m_effortDraft, std::move(name), &AppState::popoversChanged); }
    const std::optional<std::string>& schedulingTask() const { return m_schedulingTask; }
    void setSchedulingTask(std::optional<std::string> id) { assign(m_schedulingTask, std::move(id), &AppState::popoversChanged); }
    const std::optional<std::string>& assigningTask() const { return m_assigningTask; }
    void setAssigningTask(std::optional<std::string> id) { assign(m_assigningTask, std::move(id), &AppState::popoversChanged); }
    const std::optional<std::string>& renamingTask() const { return m_renamingTask; }
    void setRenamingTask(std::optional<std::string> id) { assign(m_renamingTask, std::move(id), &AppState::popoversChanged); }
    const std::string& assignQuery() const { return m_assignQuery; }
    void setAssignQuery(std::string query) { assign(m_assignQuery, std::move(query), &AppState::popoversChanged); }
    const std::optional<std::string>& linkingTask() const { return m_linkingTask; }
    void setLinkingTask(std::optional<std::string> id) { assign(m_linkingTask, std::move(id), &AppState::popoversChanged); }
    const std::string& linkQuery() const { return m_linkQuery; }
    void setLinkQuery(std::string query) { assign(m_linkQuery, std::move(query), &AppState::popoversChanged); }
    const std::optional<std::string>& highlightedMemory() const { return m_highlightedMemory; }
    void setHighlightedMemory(std::optional<std::string> id) { assign(m_highlightedMemory, std::move(id), &AppState::popoversChanged); }

    // The new-task composer, drafting with AI and sending the draft -------------------------------------
    Composer& composer() { return *m_composer; }
    const Composer& composer() const { return *m_composer; }

    // Sheets and onboarding -----------------------------------------------------------------------------
    Sheets& sheets() { return *m_sheets; }
    const Sheets& sheets() const { return *m_sheets; }

    // Demo data and the local queue ---------------------------------------------------------------------
    bool demoEmpty() const { return m_demoEmpty; }
    bool demoNoGoals() const { return m_demoNoGoals; }
    bool demoInboxTeamOnly() const { return m_demoInboxTeamOnly; }
    void setDemoInboxTeamOnly(bool teamOnly) { assign(m_demoInboxTeamOnly, teamOnly, &AppState::demoChanged); }
    // Empties the sample organisation for the scripted demo; `goals` empties its goals too.
    void clearForDemo(bool goals);
    // The factory's intake while live, else the sample intake; assignment is ignored while live.
    const std::vector<IntakeRequest>& intake() const;
    void setIntake(std::vector<IntakeRequest> requests);
    const std::optional<std::string>& selectedIntake() const { return m_selectedIntake; }
    void setSelectedIntake(std::optional<std::string> id) { assign(m_selectedIntake, std::move(id), &AppState::demoChanged); }
    // Intake requests (AppStateIntake.cpp). Signed in, an action goes to the factory as one message and
    // nothing changes here until the factory reports the request again; otherwise the sample request
    // changes and the factory's and the requester's answers are imitated.
    const IntakeRequest* intakeRequest(std::string_view id) const;
    int newIntake() const;
    // Opens the composer on a task drafted from the request; the draft carries the request's
    // tickets and id only when the composer opened a new draft for it.
    void composeFromIntake(const std::string& id);
    void acceptIntake(const std::string& id, const std::string& taskID, const std::optional<std::string>& agent);
    void attachIntake(const std::string& id, const std::string& taskID);
    // An empty question is neither sent nor posted. True when it went out or was posted here.
    bool askInThread(const std::string& id, const std::string& text);
    static constexpr std::chrono::milliseconds demoReplyDelay{2000};
    void declineIntake(const std::string& id);
    // Demo mode only: signed in, whether the agent reads a ticket is the factory's to say.
    bool canToggleTicketContext() const { return !isLive(); }
    void toggleTicketContext(const std::string& taskID, const std::string& key);
    // The state of the task with this id, for the intake filters; none for an unknown id.
    std::optional<TaskState> taskState(std::string_view id) const;
    // Recurring and one-off scheduled runs (AppStateRecurring.cpp): the factory's while live; in
    // demo mode the sample runs, which change here as the factory would and tell `demoChanged`.
    std::vector<Wire::Recurring> recurringRuns(const std::string& goalID) const;
    // The goal as the runs sheet reads it: the factory's while live, else made from the sample goal.
    std::optional<Wire::Goal> recurringGoal(const std::string& goalID) const;
    // False when a live save could not be sent (the offline toast says why).
    bool saveRecurring(const Wire::Recurring& run);
    void pauseRecurring(const std::string& id, bool paused);
    void runRecurringNow(const std::string& id);
    void deleteRecurring(const std::string& id);
    const std::vector<QueuedTask>& queue() const { return m_queue; }
    void setQueue(std::vector<QueuedTask> queue);
    // The local machines model, for demo mode and while no factory is signed in; every assignment
    // is told.
    const std::vector<Machine>& machines() const { return m_machines; }
    void setMachines(std::vector<Machine> machines);
    // The first machine with this id; none for an unknown id.
    const Machine* machine(std::string_view id) const;
    // What a set-up sheet starts from: the machine it edits, or this computer's sample description
    // for a new machine and for one no longer in the list.
    Machine setupMachine(const MachineSheet& sheet) const;
    // Who drives each demo task's scripted session, and the lines added to it during this run, by task id.
    const std::map<std::string, SessionDriver>& sessionDrivers() const { return m_sessionDrivers; }
    void setSessionDrivers(std::map<std::string, SessionDriver> drivers) { assign(m_sessionDrivers, std::move(drivers), &AppState::sessionsChanged); }
    const std::map<std::string, std::vector<TermLine>>& sessionLines() const { return m_sessionLines; }
    void setSessionLines(std::map<std::string, std::vector<TermLine>> lines) { assign(m_sessionLines, std::move(lines), &AppState::sessionsChanged); }
    // Driving a task's scripted session while no factory is signed in (AppStateSessions.cpp). Only
    // the app's own state changes: nothing goes to a factory, and the agent's replies are scripted.
    // The agent drives a task that has no entry.
    SessionDriver driver(std::string_view taskID) const;
    // Whether `me()` drives the task's session.
    bool iDrive(std::string_view taskID) const;
    void takeWheel(const std::string& taskID);
    void handBack(const std::string& taskID);
    // Adds the person's line, trimmed of spaces and tabs (nothing for a blank one), and the agent's
    // scripted reply a moment later.
    void sendToSession(const std::string& taskID, const std::string& text);
    // Adds the picked option, takes the task's question as answered and adds the agent's follow-up
    // a moment later.
    void answerInSession(const std::string& taskID, const std::string& option);
    // The machine and slot that run the task's (non-review) session in the machines model.
    SessionScript::Placement sessionPlacement(std::string_view taskID) const;
    // Changes one sample task; nothing while live or for an unknown id.
    void update(const std::string& id, const std::function<void(ZezuzozTask&)>& change);
    // The local dispatcher put the task on a free slot.
    void startQueued(const std::string& id);

    // The local machines model's operations (AppStateMachines.cpp). An unknown machine id changes
    // nothing and shows nothing.
    // Starts queued tasks on free slots until nothing more can start.
    void dispatch();
    // The first usage limit the machine has reached, as shown; none when it is under them all.
    std::optional<std::string> limitHit(const Machine& machine) const;
    // Kept between none and the slots the machine's personal and lent sessions leave.
    void setTeamSlots(const std::string& id, int to);
    // Lending idle personal slots to teammates' shareable tasks when no team slot is free.
    void setLendIdle(const std::string& id, bool on);
    // `until` is the end as the person picked it, shown and never read as a time. With `handOff`,
    // teammates' working sessions leave the machine and go first in the queue.
    void pauseMachine(const std::string& id, std::optional<std::string> until, bool handOff);
    void resumeMachine(const std::string& id);
    // Stores the set-up sheet's machine: `editing` is the id the sheet opened on, none for a new
    // machine. Refused with its reason, changing nothing, for an empty id or one another machine has.
    std::optional<std::string> saveMachine(Machine machine, const std::optional<std::string>& editing);
    // Takes a machine offline or brings it back, for the scripted demo.
    void toggleOffline(const std::string& id);
    // Takes a stranded task off its machine and puts it first in the queue.
    void resumeElsewhere(const std::string& taskID);
    // Why a queued task still waits, as one sentence; an entry whose task is unknown never starts,
    // and its reason says so.
    std::string waitingReason(const QueuedTask& queued) const;
    FleetFigures fleet() const;
    // The task's first working (not review) session, machines in list order: `sessionPlacement`'s
    // walk, as values.
    std::optional<MachineSession> sessionFor(std::string_view taskID) const;
    std::set<std::string> queuedIDs() const;
    // The task's session when it is cut off on an offline machine; none while a factory is signed in.
    std::optional<MachineSession> stranded(std::string_view taskID) const;
    // Why a live task lost its machine; none while no factory is signed in.
    std::optional<LiveStranding> liveStranded(std::string_view taskID) const;

    // Demo records and task-page folds ------------------------------------------------------------------
    // Change requests and comments recorded by demo steering and commenting, oldest first.
    const std::map<std::string, std::vector<ChangeRequest>>& steering() const { return m_steering; }
    void setSteering(std::map<std::string, std::vector<ChangeRequest>> steering);
    // Asks the agent for a change to one of the task's mockups: signed in, the factory is told; in
    // demo mode the request is recorded and the mockup marked. False when nothing was handed over or
    // recorded (blank text, or the message refused), so the person's draft is kept.
    bool requestMockupChange(const std::string& id, const Mockup& mockup, const std::string& text);
    const std::map<std::string, std::vector<Comment>>& postedComments() const { return m_postedComments; }
    void setPostedComments(std::map<std::string, std::vector<Comment>> comments);
    const std::set<std::string>& dismissedMentions() const { return m_dismissedMentions; }
    void setDismissedMentions(std::set<std::string> ids) { assign(m_dismissedMentions, std::move(ids), &AppState::demoChanged); }
    const std::set<std::string>& sectionFolds() const { return m_sectionFolds; }
    bool isFolded(std::string_view taskId, TaskPageSection section, bool byDefault) const;
    void setFolded(std::string_view taskId, TaskPageSection section, bool folded);

    // Window, sidebar and factories ---------------------------------------------------------------------
    double windowWidth() const { return m_windowWidth; }
    bool isWide() const { return m_windowWidth >= wideWindow; }
    // Crossing the wide-window width resets the sidebar and the task panel; a width that is not a
    // finite, non-negative number is refused.
    void windowResized(double width);
    bool sidebarCollapsed() const { return m_sidebarCollapsed; }
    void toggleSidebar();
    const std::optional<bool>& zezuzozRailPreference() const { return m_zezuzozRailPreference; }
    // None returns the rail to its automatic rule; every assignment is stored.
    void setZezuzozRailPreference(std::optional<bool> preference);
    void toggleZezuzozRail();
    // With no preference, the rail shows when more than one factory is saved.
    bool showsZezuzozRail() const;
    // The width the sidebar and the factory rail take from the content.
    double sidebarSpace() const;
    // Signed in, and the factory's first snapshot has not arrived yet.
    bool isLoadingZezuzoz() const;
    bool taskPanelVisible() const;
    // The saved factory with this 1-based shortcut number.
    void switchToZezuzoz(std::int64_t shortcut);
    // The saved factory with this key; onboarding when no token is stored for it.
    void switchToZezuzoz(const std::string& key);

    // Goals: following, the sidebar's list and order, counts, archiving, a goal's efforts and older
    // tasks (GoalList.cpp)
    GoalList& goals() { return *m_goals; }
    const GoalList& goals() const { return *m_goals; }

    // A goal's tasks ---------------------------------------------------------------------------------------
    TaskRefs tasks(const Goal& goal) const;

    // Notes, docs and the policy in force ---------------------------------------------------------------
    NotesAndDocs& notesAndDocs() { return *m_notesAndDocs; }
    const NotesAndDocs& notesAndDocs() const { return *m_notesAndDocs; }
    // Opens a task from outside the task lists on its goal's page; an unknown id opens nothing.
    void openFullView(const std::string& id);
    RiskPolicy policy() const;

signals:
    void navigationChanged();
    void preferencesChanged();
    void popoversChanged();
    void windowChanged();
    void demoChanged();
    void machinesChanged();
    void sessionsChanged();
    void foldsChanged();
    void clientChanged();
    void tasksChanged();
    void inFlightChanged();
    void toastChanged();
    void lightboxChanged();

private:
    // Stores a field and tells its group, only when the value changed.
    template <class T, class U>
    bool assign(T& field, U&& value, void (AppState::*signal)())
    {
        return assignTelling(*this, field, std::forward<U>(value), signal);
    }

    void readPreferences();
    void storeNotificationSnooze();
    void armSnoozeExpiry();
    void applyLaunchKeys();
    void rememberPage();
    void loadIfMissing(const std::string& id);
    void settleSignOut();
    void installClientCallbacks();
    void followClient();
    // The client's task changes, passed on while they are the tasks shown; a switch between the
    // sample tasks and the client's is told as a reset.
    void followClientTasks(const ListChanges& changes);
    void tellModeSwitch();
    void applyWindowClass(bool wide);
    void sendFailed(const Wire::ClientMessage& message);
    void watchInFlight(const std::string& taskId, std::uint64_t serial);
    bool countsAsOffline() const;
    void buildSampleTasks();
    // Counts a write of the sample tasks and tells it.
    void tellSampleTasks(const ListChanges& changes);

    DefaultsStore& m_boardDefaults;
    DefaultsStore& m_appDefaults;
    Clock& m_clock;
    LiveData& m_liveData;
    Updater m_updater{m_clock, m_appDefaults};
    const bool m_demoLaunch;
    AppearanceSetting m_appearanceSetting;

    QPointer<ZezuzozClient> m_client;
    std::vector<QMetaObject::Connection> m_clientConnections;

    Destination m_destination = Destination::goal(std::string(startGoal));
    std::optional<std::string> m_keyboardCursor;
    TaskKeyNav::Layout m_navLayout = TaskKeyNav::Layout::empty();
    std::vector<std::string> m_navList;
    bool m_pageRestored = false;
    std::optional<std::string> m_focusedTask;
    std::optional<LiveSessionShown> m_liveSessionShown;
    bool m_showInspector = false;
    std::string m_selectedTask{startTask};
    TaskOpening m_taskOpening = TaskOpening::fullView;

    GoalLayout m_layout = GoalLayout::board;
    bool m_timelineShowsMerged = false;
    bool m_boardHidesEmptyColumns = false;
    GoalTaskFilter m_goalTaskFilter = GoalTaskFilter::everyone;
    GoalScope m_goalScope = GoalScope::following;

    std::optional<OpenSession> m_openingLiveSession;
    std::optional<std::string> m_confirmingCancel;
    std::optional<std::string> m_attestingItem;
    std::string m_attestReason;
    std::optional<std::string> m_namingEffort;
    std::string m_effortDraft;
    std::optional<std::string> m_schedulingTask;
    std::optional<std::string> m_assigningTask;
    std::optional<std::string> m_renamingTask;
    std::string m_assignQuery;
    std::optional<std::string> m_linkingTask;
    std::string m_linkQuery;
    std::optional<std::string> m_highlightedMemory;

    std::unique_ptr<Composer> m_composer;
    std::unique_ptr<Sheets> m_sheets;
    double m_windowWidth = 1600;
    bool m_sidebarCollapsed = false;
    // The collapsed state chosen while the window was wide.
    bool m_sidebarPreference = false;
    std::optional<bool> m_zezuzozRailPreference;
    std::unique_ptr<NotesAndDocs> m_notesAndDocs;
    std::unique_ptr<GoalList> m_goals;
    bool m_demoNoGoals = false;
    bool m_demoEmpty = false;
    bool m_demoInboxTeamOnly = false;
    std::vector<IntakeRequest> m_mockIntake;
    std::vector<Wire::Recurring> sampleRecurringRuns() const;
    std::vector<Wire::Recurring> m_mockRecurring = sampleRecurringRuns();
    std::optional<std::string> m_selectedIntake;
    std::vector<QueuedTask> m_queue = ZezuzozData::seedQueue();
    std::vector<Machine> m_machines = ZezuzozData::seedMachines();
    std::map<std::string, SessionDriver> m_sessionDrivers;
    std::map<std::string, std::vector<TermLine>> m_sessionLines;
    std::map<std::string, std::vector<ChangeRequest>> m_steering;
    std::map<std::string, std::vector<Comment>> m_postedComments;
    std::set<std::string> m_dismissedMentions;
    std::set<std::string> m_sectionFolds;

    std::vector<ZezuzozTask> m_mockTasks;
    ChangeStream m_changes{m_liveData};
    // Whether the task list last told was the client's.
    bool m_toldLiveTasks = false;
    std::uint64_t m_mockRevision = 0;
    mutable TaskCache m_taskCache;
    mutable GoalTaskPositions m_goalTaskPositions;
    void followTaskPlaces(const ListChanges& changes);

    std::map<std::string, InFlight> m_inFlight;
    std::uint64_t m_inFlightSerial = 0;
    std::optional<Toast> m_toast;
    std::optional<ProofLightbox> m_lightbox;

public:
    // Every task action, each on its live road and its demo road (TaskOperations.h).
    TaskOperations& operations() { return *m_operations; }
    const TaskOperations& operations() const { return *m_operations; }

    // Focus and selection (AppStateSelection.cpp)
    // What Return does now.
    enum class ReturnCommand { sendComposer, nothing, sendToPlanning, openFocus, closeFocus };
    // The goal of the open task page, else of the goal page shown.
    std::optional<std::string> currentGoalID() const;
    // A page as a person names it in a launch argument or a demo script, where a goal page may name its
    // goal by a name only one goal has: that goal's page, by id.
    Destination withGoalByID(Destination page) const;
    // Closes the task page; the task stays selected.
    void closeFocus();
    // After the page or the task list changed: selects a sensible task of the page when the
    // selected one is not among its tasks. Never clears a selection.
    void keepSelectionInGoal();
    ReturnCommand returnCommand(bool composerFocused, bool composerCanSend) const;

private:
    std::unique_ptr<TaskOperations> m_operations;

public:
    // Command palette (CommandPalette.cpp)
    CommandPalette& palette() { return *m_palette; }
    const CommandPalette& palette() const { return *m_palette; }
    // Lets the task run on slots teammates share, or keeps it to the owner's. Signed in, one edit goes
    // to the factory; otherwise the sample task changes and the local dispatcher runs.
    void setShareable(const std::string& id, bool shareable);
    // Switched on and not snoozed, unless the person said otherwise; a snooze ends by itself a
    // second after its end. Both switches are kept in the app's defaults across runs.
    const NotificationSnooze& notificationSnooze() const { return m_notificationSnooze; }
    void setNotificationSnooze(NotificationSnooze snooze);
    void snoozeNotifications(NotificationSnooze::TimePoint until);

    // Demo scripts (AppStateScript.cpp)
    // The pause before every step of a script.
    static constexpr std::chrono::milliseconds scriptStepPause{1000};
    // False while the script given at launch plays; plain storage.
    bool scriptFinished() const { return m_scriptFinished; }
    // Plays the steps one after another, then calls `done`; nothing stops a script early.
    void play(const std::string& script, std::function<void()> done);
    // How often a step that waits for the factory looks again.
    static constexpr std::chrono::milliseconds scriptPoll{100};
    // A notice for the view named in `name` ("InboxView.demo"), which acts on it while it is on
    // screen; views not on screen miss it. `object` is a word or the step's words, `details` named
    // values.
    void postDemo(const std::string& name, const QVariant& object = {}, const QVariantMap& details = {});
    // The automated review's last round passes now (sample tasks only).
    void passAutoReview(const std::string& id);
    // Synthetic input and shots for the script, from a headless run; none elsewhere.
    ScriptHost* scriptHost() const { return m_scriptHost; }
    void setScriptHost(ScriptHost* host) { m_scriptHost = host; }
    // The longest a step waits for the factory to come live: no script waits for ever.
    static constexpr std::chrono::milliseconds scriptReadyLimit{std::chrono::minutes(10)};
    // The live organisation's goals and people as the client publishes them.
    const LiveData& liveData() const { return m_liveData; }

    // Inbox, raised hands and unseen changes (InboxState.cpp)
    InboxState& inbox() { return *m_inbox; }
    const InboxState& inbox() const { return *m_inbox; }

signals:
    void appearanceChanged(Appearance appearance);
    void notificationsChanged();
    void demoPosted(const QString& name, const QVariant& object, const QVariantMap& details);
    void sessionViewModeChanged(SessionViewMode mode);
    // The launch's demo script does not play, and why; told once, as its first step is skipped.
    void scriptRefused(const QString& reason);

private:
    void appendSessionLine(const std::string& taskID, TermLine line);
    void recordSessionActivity(const std::string& taskID, std::string text);

    void startScript(const std::string& script);
    void playFrom(std::shared_ptr<const std::vector<std::string>> steps, std::size_t index, std::function<void()> done);
    void afterWait(ScriptVerbs::Wait wait, std::function<void()> next);
    // Runs one step and says how it ends.
    ScriptVerbs::Wait runStep(const std::string& step);
    // A step may act on a factory only in a headless run, whose settings hold no factory but one it
    // signed in to itself: a script never drives the person's own factory.
    bool scriptMayAct() const;
    // Says once, in a toast and to `scriptRefused`, that the script does not play here.
    void refuseScript();
    bool m_scriptRefused = false;
    // Appends one character at a time, each followed by `interval`; the time the typing takes.
    std::chrono::milliseconds type(const std::string& text, std::chrono::milliseconds interval,
                                   void (AppState::*field)(std::string), const std::string& (AppState::*current)() const);
    bool m_scriptFinished = true;
    ScriptHost* m_scriptHost = nullptr;

    std::unique_ptr<CommandPalette> m_palette;
    NotificationSnooze m_notificationSnooze;
    std::uint64_t m_snoozeSerial = 0;

    void keepSelectionInInbox();
    std::unique_ptr<InboxState> m_inbox;
};
