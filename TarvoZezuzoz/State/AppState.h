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
#include <TarvoZezuzoz/Models/Compose/ComposeDraft.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/Goal/GoalLayout.h>
#include <TarvoZezuzoz/Models/Goal/TaskRefs.h>
#include <TarvoZezuzoz/Models/GoalOrder.h>
#include <TarvoZezuzoz/Models/GoalTaskFilter.h>
#include <TarvoZezuzoz/Models/Inbox/WaitingOnMe.h>
#include <TarvoZezuzoz/Models/InboxItem.h>
#include <TarvoZezuzoz/Models/IntakeRequest.h>
#include <TarvoZezuzoz/Models/KeyNav/TaskKeyNav.h>
#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/Machines/MachineSheet.h>
#include <TarvoZezuzoz/Models/Note.h>
#include <TarvoZezuzoz/Models/Notify/NotificationSnooze.h>
#include <TarvoZezuzoz/Models/Palette/CommandPalette.h>
#include <TarvoZezuzoz/Models/Palette/PaletteItem.h>
#include <TarvoZezuzoz/Models/Palette/PaletteTaskSearch.h>
#include <TarvoZezuzoz/Models/QueuedTask.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>
#include <TarvoZezuzoz/Models/Sessions/SessionTranscript.h>
#include <TarvoZezuzoz/Models/Sessions/SessionViewMode.h>
#include <TarvoZezuzoz/Models/Shell/LineStop.h>
#include <TarvoZezuzoz/Models/TaskPage/TaskPageSection.h>
#include <TarvoZezuzoz/Models/TaskParts/MergeGate.h>
#include <TarvoZezuzoz/Models/TaskRanks.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Appearance.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/ChangeStream.h>
#include <TarvoZezuzoz/State/GoalTaskPositions.h>
#include <TarvoZezuzoz/State/PendingTaskEdits.h>
#include <TarvoZezuzoz/State/ReviewDraft.h>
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

class Navigation;
class Preferences;
class ScriptHost;
class TaskPopovers;
class WindowLayout;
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

    // An action sent and not yet seen done by the factory; at most one per task.
    struct InFlight {
        enum class Kind { approvePlan, approveChanges, merge, holdMerge };

        Kind kind = Kind::merge;
        // When it was sent, for a person to read.
        Clock::Wall::time_point startedAt;
        // Its age is measured here, so a change of the wall clock neither ends nor prolongs it.
        Clock::Monotonic::time_point started;
        // Tells a mark from the one that replaced it, whatever the clocks say.
        std::uint64_t serial = 0;
    };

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
    // For actions: the task, or none after reporting that no task has the id.
    const ZezuzozTask* taskForAction(std::string_view id, std::string_view action) const;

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
    Navigation& navigation() { return *m_navigation; }
    const Navigation& navigation() const { return *m_navigation; }
    // Every assignment, even of the page shown, closes the task page, the composer and the goal
    // sheet and clears the keyboard cursor.
    void setDestination(Destination destination);
    // The page changes as `setDestination` changes it, but a task open in full stays open.
    void setDestinationKeepingTask(Destination destination);
    // The machines page with one live session open in full.
    void openLiveSession(std::string machine, std::string session);
    void openTask(const std::string& id);
    void openFocus(const std::string& id);
    // A second click on the task shown in the open panel closes the panel.
    void toggleTask(const std::string& id);
    void closeTaskPanel();
    void toggleTaskPanel();
    // Resets the page after the connection moved to another factory or to none.
    void didSwitchZezuzoz();
    // Signed in, asks the factory for a task it has not sent yet.
    void loadIfMissing(const std::string& id);
    void startOnboarding();
    // Onboarding to sign in to the current factory again, its address filled in.
    void signInAgain();
    void signOut();

    // Palette recents ------------------------------------------------------------------------------
    const std::vector<PaletteItem>& recentPaletteItems() const { return m_recentPaletteItems; }
    // "paletteRecent." and this factory's key.
    std::string recentKey() const;
    void loadRecent();
    void rememberRecent(const PaletteItem& item);

    // Board preferences ------------------------------------------------------------------------------
    DefaultsStore& boardDefaults() const { return m_boardDefaults; }
    DefaultsStore& appDefaults() const { return m_appDefaults; }
    Preferences& preferences() { return *m_preferences; }
    const Preferences& preferences() const { return *m_preferences; }

    // Task-scoped popovers: which task's popover shows ------------------------------------------------
    TaskPopovers& popovers() { return *m_popovers; }
    const TaskPopovers& popovers() const { return *m_popovers; }

    // The new-task composer -----------------------------------------------------------------------------
    bool isComposing() const { return m_isComposing; }
    void setComposing(bool composing) { assign(m_isComposing, composing, &AppState::composerChanged); }
    const ComposeDraft& draft() const { return m_draft; }
    // A changed draft is stored for this factory once its drafts were loaded.
    void setDraft(ComposeDraft draft);
    const std::optional<ComposeDraft>& parkedDraft() const { return m_parkedDraft; }
    void setParkedDraft(std::optional<ComposeDraft> draft);
    const std::optional<std::string>& unsentDraftKey() const { return m_unsentDraftKey; }
    // Loads this factory's stored drafts, once per factory.
    void syncUnsentDraft();
    // A written draft waits outside the closed composer.
    bool hasUnsentDraft() const;
    int composeFocusRequest() const { return m_composeFocusRequest; }
    // Unsent text of the task page's composer, under keys that composer chooses.
    const std::map<std::string, std::string>& composerDrafts() const { return m_composerDrafts; }
    void setComposerDrafts(std::map<std::string, std::string> drafts) { assign(m_composerDrafts, std::move(drafts), &AppState::composerChanged); }
    DefaultsStore& taskGoalDefaults() const { return *m_taskGoalDefaults; }
    // Reloads the drafts from the new store.
    void setTaskGoalDefaults(DefaultsStore& defaults);
    // When set, the goals the composer offers instead of the active goals.
    const std::optional<std::vector<Goal>>& taskGoalGoals() const { return m_taskGoalGoals; }
    void setTaskGoalGoals(std::optional<std::vector<Goal>> goals);

    struct NewTaskGoal {
        std::string id;
        // The goal comes from the page or task the person is looking at.
        bool inGoal = false;
        friend bool operator==(const NewTaskGoal&, const NewTaskGoal&) = default;
    };
    NewTaskGoal newTaskGoal() const;
    // A plain call reopens the draft on hand; a seeded one sets the written draft aside first.
    void startCompose(std::optional<std::string> goal = std::nullopt, std::string title = {}, std::string body = {},
                      std::optional<QUuid> fromNote = std::nullopt);
    void discardDraft();
    void saveDraftAsNote();
    // Closes the composer and keeps the draft.
    void cancelCompose();
    // The agents the factory's machines have installed: "claude" first, always.
    std::vector<std::string> liveAgents() const;
    // The goal's draft tasks in the person's order.
    std::vector<ZezuzozTask> draftOrder(std::string_view goal) const;
    // A new demo task id in the numbering of `like`.
    std::string nextTaskID(std::string_view like) const;

    // AI drafting (live only) ---------------------------------------------------------------------------
    const std::optional<std::string>& aiDraftID() const { return m_aiDraftID; }
    // The factory's record of the AI draft asked for.
    const Wire::Draft* aiDraft() const;
    // Asked for, and its ready result not yet in the composer.
    bool aiDraftPending() const;
    bool watchingAIDraft() const { return m_watchingAIDraft; }
    void setWatchingAIDraft(bool watching) { assign(m_watchingAIDraft, watching, &AppState::aiDraftChanged); }
    void draftWithAI();
    void applyAIDraft();
    void continueAIDraft(const std::string& goal);
    void cancelAIDraft();

    // Sending the composer's task ----------------------------------------------------------------------
    // Live, the draft is finished only when the message went out; otherwise it stays as typed.
    void submitDraft(bool sendToPlanning);
    // The agent that will plan a draft.
    Agent assignee(const ComposeDraft& draft) const;
    // How many tasks the agent is planning or building.
    int load(const Agent& agent) const;

    // Sheets and onboarding -----------------------------------------------------------------------------
    const std::optional<MachineSheet>& goalSheet() const { return m_goalSheet; }
    void setGoalSheet(std::optional<MachineSheet> sheet) { assign(m_goalSheet, std::move(sheet), &AppState::sheetsChanged); }
    const std::optional<Wire::NewGoalIdea>& goalPrefill() const { return m_goalPrefill; }
    void setGoalPrefill(std::optional<Wire::NewGoalIdea> idea) { assign(m_goalPrefill, std::move(idea), &AppState::aiDraftChanged); }
    const std::optional<MachineSheet>& machineSheet() const { return m_machineSheet; }
    void setMachineSheet(std::optional<MachineSheet> sheet) { assign(m_machineSheet, std::move(sheet), &AppState::sheetsChanged); }
    // The tab the next task page opens on.
    const std::optional<std::string>& pendingTab() const { return m_pendingTab; }
    void setPendingTab(std::optional<std::string> tab) { assign(m_pendingTab, std::move(tab), &AppState::sheetsChanged); }
    bool showsFeedback() const { return m_showsFeedback; }
    void setShowsFeedback(bool shows) { assign(m_showsFeedback, shows, &AppState::sheetsChanged); }
    bool showsStopTheLine() const { return m_showsStopTheLine; }
    // Closing the popover forgets a stop that went out part way.
    void setShowsStopTheLine(bool shows)
    {
        if (!shows)
            m_stopLineAttempt = {};
        assign(m_showsStopTheLine, shows, &AppState::sheetsChanged);
    }
    const std::string& stopLineReason() const { return m_stopLineReason; }
    void setStopLineReason(std::string reason) { assign(m_stopLineReason, std::move(reason), &AppState::sheetsChanged); }
    // None until the person picks what to stop.
    const std::optional<LineStop::Target>& stopLineTarget() const { return m_stopLineTarget; }
    void setStopLineTarget(std::optional<LineStop::Target> target) { assign(m_stopLineTarget, std::move(target), &AppState::sheetsChanged); }
    // Stopping the line (AppStateLineStop.cpp), signed in only; each reads the factory's goals,
    // repositories and holds as they are now.
    // What the picker offers: the repository of the goal in view first.
    std::vector<std::string> stopLineOffered() const;
    // The target picked, else the first repository offered; none when nothing is offered.
    std::optional<LineStop::Target> stopLineChosen() const;
    // What stopping the chosen target would newly hold.
    std::vector<std::string> stopLineToHold() const;
    // The picker's entries in order: each offered repository, marked " (on hold)" when held, then
    // "All goal repos (<n>)" when the goals name at least two.
    struct StopLineChoice {
        std::string label;
        LineStop::Target target;
        friend bool operator==(const StopLineChoice&, const StopLineChoice&) = default;
    };
    std::vector<StopLineChoice> stopLineChoices() const;
    // Holds merges into every repository of the chosen target with the trimmed reason, then
    // forgets the reason and the target and closes the popover. False, changing nothing, for a
    // reason that is empty or too long, when everything chosen is held already, or offline; false
    // too when the connection drops part way, keeping the reason, the target and what went out.
    bool stopTheLine();
    // Each repository's result while a stop that went out part way is in the popover.
    std::optional<std::string> stopLineSummary() const;
    bool confirmsRestartLine() const { return m_confirmsRestartLine; }
    void setConfirmsRestartLine(bool confirms) { assign(m_confirmsRestartLine, confirms, &AppState::sheetsChanged); }
    const std::optional<CheckLogRequest>& checkLogShown() const { return m_checkLogShown; }
    void setCheckLogShown(std::optional<CheckLogRequest> request) { assign(m_checkLogShown, std::move(request), &AppState::sheetsChanged); }
    void cancelOnboarding();
    // Closes onboarding after a sign-in and greets the person.
    void finishOnboarding(const std::string& workspace);
    bool showOnboarding() const { return m_showOnboarding; }
    void setShowOnboarding(bool show) { assign(m_showOnboarding, show, &AppState::onboardingChanged); }
    bool onboardingCanCancel() const { return m_onboardingCanCancel; }
    // The address onboarding begins with; empty for a factory still to be named.
    const QString& onboardingAddress() const { return m_onboardingAddress; }
    void setOnboardingCanCancel(bool canCancel) { assign(m_onboardingCanCancel, canCancel, &AppState::onboardingChanged); }
    // Whether onboarding, just opened at its address, starts signing in there at once; asked once.
    bool takeOnboardingStart() { return std::exchange(m_onboardingStarts, false); }

    // A sign-in another launch handed over ("-signInTo"), asked in the window (AppStateHandedSignIn.cpp).
    // Any program of the person's can launch the app, so nothing is sent to that address and the
    // window keeps its factory until the person says yes. The address as the sign-in reads it.
    const std::optional<std::string>& handedSignIn() const { return m_handedSignIn; }
    // Asks the person; the reason when it cannot be asked: the address is no factory's, or the
    // window is asking about another one.
    std::optional<std::string> askHandedSignIn(std::string_view address);
    // "Switch from <current> to <address>?", or "Sign in to <address>?" with no factory signed in.
    std::string handedSignInQuestion() const;
    // Yes: onboarding at that address, signing in there at once; the factory changes only once the
    // factory approves. No: nothing changes.
    void acceptHandedSignIn();
    void declineHandedSignIn();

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
    const std::map<std::string, int>& seenActivityCount() const { return m_seenActivityCount; }

    // Window, sidebar and factories ---------------------------------------------------------------------
    WindowLayout& windowLayout() { return *m_windowLayout; }
    const WindowLayout& windowLayout() const { return *m_windowLayout; }
    // Signed in, and the factory's first snapshot has not arrived yet.
    bool isLoadingZezuzoz() const;
    bool taskPanelVisible() const;
    // The task the palette's "This task" section is about.
    std::optional<std::string> paletteTask() const;
    // The saved factory with this 1-based shortcut number.
    void switchToZezuzoz(std::int64_t shortcut);
    // The saved factory with this key; onboarding when no token is stored for it.
    void switchToZezuzoz(const std::string& key);

    // Goals: following, the sidebar's list and order, counts, archiving ---------------------------------
    bool isFollowing(const Goal& goal) const;
    void setFollowing(const Goal& goal, bool following);
    // The followed active goals and the goal whose page is open, in the person's order.
    std::vector<Goal> sidebarGoals() const;
    // Personal: the order stays on this computer and no message is sent.
    void moveGoal(const Goal& goal, const GoalOrder::Move& move);
    bool canMoveGoal(const Goal& goal, const GoalOrder::Move& move) const;
    struct GoalStats {
        std::int64_t merged = 0;
        std::int64_t total = 0;
        friend bool operator==(const GoalStats&, const GoalStats&) = default;
    };
    // Merged and all tasks, cancelled and closed ones left out, older merged ones counted in.
    GoalStats stats(const Goal& goal) const;
    // Live only: a goal with unfinished tasks waits for the person's choice in `archiving`.
    void archive(const Goal& goal, bool archived);
    const std::optional<std::string>& archiving() const { return m_archiving; }
    void setArchiving(std::optional<std::string> name) { assign(m_archiving, std::move(name), &AppState::goalListChanged); }
    // Archives the goal in `archiving` with this treatment of its unfinished tasks.
    void finishArchiving(const Wire::UnfinishedTasks& choice);
    bool hasNoGoals() const;
    const std::optional<std::vector<std::string>>& mockGoalOrder() const { return m_mockGoalOrder; }

    // A goal's tasks, efforts and older tasks --------------------------------------------------------------
    TaskRefs tasks(const Goal& goal) const;
    // Not merged, cancelled or closed.
    std::vector<ZezuzozTask> unfinishedTasks(std::string_view goalID) const;
    // Distinct effort names, in the locale's order with numbers compared by value, letter case aside.
    std::vector<std::string> efforts(std::string_view goalID) const;
    std::vector<ZezuzozTask> tasks(std::string_view effort, std::string_view goalID) const;
    // Older merged tasks the factory has not sent; 0 in demo mode or for a count out of range.
    std::int64_t olderMerged(const Goal& goal) const;
    bool hasOlderTasks(const Goal& goal) const;
    bool isLoadingOlderTasks(const Goal& goal) const;
    void loadOlderTasks(const Goal& goal);

    // Notes, docs and the policy in force ---------------------------------------------------------------
    // The factory's notes while live, else the sample notes.
    std::vector<Note> notes() const;
    // Live, the whole list goes to the client, which saves the changes with the factory.
    void setNotes(std::vector<Note> notes);
    const std::optional<QUuid>& selectedNote() const { return m_selectedNote; }
    void setSelectedNote(std::optional<QUuid> id) { assign(m_selectedNote, std::move(id), &AppState::notesChanged); }
    const std::optional<QUuid>& deletingNote() const { return m_deletingNote; }
    void setDeletingNote(std::optional<QUuid> id) { assign(m_deletingNote, std::move(id), &AppState::notesChanged); }
    void newNote();
    void deleteNote(const QUuid& id);
    bool creatingDoc() const { return m_creatingDoc; }
    void setCreatingDoc(bool creating) { assign(m_creatingDoc, creating, &AppState::docsChanged); }
    const std::optional<std::string>& focusDoc() const { return m_focusDoc; }
    void setFocusDoc(std::optional<std::string> id) { assign(m_focusDoc, std::move(id), &AppState::docsChanged); }
    // Opens a task from outside the task lists on its goal's page; an unknown id opens nothing.
    void openFullView(const std::string& id);
    RiskPolicy policy() const;

signals:
    void composerChanged();
    void aiDraftChanged();
    void sheetsChanged();
    void onboardingChanged();
    void recentsChanged();
    void docsChanged();
    void notesChanged();
    void demoChanged();
    void machinesChanged();
    void sessionsChanged();
    void foldsChanged();
    void goalListChanged();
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
    void applyLaunchKeys();
    void rememberPage();
    void settleSignOut();
    void installClientCallbacks();
    void followClient();
    // The client's task changes, passed on while they are the tasks shown; a switch between the
    // sample tasks and the client's is told as a reset.
    void followClientTasks(const ListChanges& changes);
    void tellModeSwitch();
    void doneWithDraft();
    void openComposer();
    void setAIDraftID(std::optional<std::string> id) { assign(m_aiDraftID, std::move(id), &AppState::aiDraftChanged); }
    void setAppliedAIDraft(std::optional<std::string> id) { assign(m_appliedAIDraft, std::move(id), &AppState::aiDraftChanged); }
    std::vector<Goal> offeredGoals() const;
    void submitLive(bool sendToPlanning, const std::string& title);
    void submitDemo(bool sendToPlanning, const std::string& title);
    void restoreUnsentCreate(const Wire::ClientMessage& message);
    void forgetUnsentAIDraft(const Wire::ClientMessage& message);
    void docCreated(const std::string& id);
    void sendFailed(const Wire::ClientMessage& message);
    void watchPendingEdits();
    void settlePendingEdits();
    void pendingEditsRefused();
    void watchInFlight(const std::string& taskId, std::uint64_t serial);
    bool countsAsOffline() const;
    const OlderTasks* olderEntry(const Goal& goal) const;
    void buildSampleTasks();
    // Counts a write of the sample tasks and tells it.
    void tellSampleTasks(const ListChanges& changes);
    // The sample task with this id changed where it stands; false for an unknown id.
    bool changeSampleInPlace(const std::string& id, const std::function<void(ZezuzozTask&)>& change);

    DefaultsStore& m_boardDefaults;
    DefaultsStore& m_appDefaults;
    Clock& m_clock;
    LiveData& m_liveData;
    Updater m_updater{m_clock, m_appDefaults};
    const bool m_demoLaunch;

    QPointer<ZezuzozClient> m_client;
    std::vector<QMetaObject::Connection> m_clientConnections;

    std::unique_ptr<Navigation> m_navigation;
    std::vector<PaletteItem> m_recentPaletteItems;
    // The recent key the list was last loaded from; plain storage.
    std::optional<std::string> m_recentLoadedKey;

    std::unique_ptr<Preferences> m_preferences;

    std::unique_ptr<TaskPopovers> m_popovers;

    bool m_isComposing = false;
    ComposeDraft m_draft;
    std::optional<ComposeDraft> m_parkedDraft;
    std::optional<std::string> m_unsentDraftKey;
    int m_composeFocusRequest = 0;
    std::map<std::string, std::string> m_composerDrafts;
    DefaultsStore* m_taskGoalDefaults;
    std::optional<std::vector<Goal>> m_taskGoalGoals;
    std::optional<std::string> m_aiDraftID;
    std::optional<std::string> m_appliedAIDraft;
    bool m_watchingAIDraft = false;
    // The last task sent and the draft it came from, put back when the socket fails to send it.
    std::optional<std::pair<Wire::ClientMessageTaskCreate, ComposeDraft>> m_lastCreate;
    std::map<std::string, int> m_seenActivityCount;
    std::optional<MachineSheet> m_goalSheet;
    std::optional<Wire::NewGoalIdea> m_goalPrefill;
    bool m_showOnboarding = false;
    bool m_onboardingCanCancel = false;
    QString m_onboardingAddress;
    bool m_onboardingStarts = false;
    std::optional<std::string> m_handedSignIn;
    std::unique_ptr<WindowLayout> m_windowLayout;
    std::optional<std::string> m_focusDoc;
    bool m_creatingDoc = false;
    std::vector<Note> m_mockNotes;
    std::optional<QUuid> m_selectedNote;
    std::optional<QUuid> m_deletingNote;
    RiskPolicy m_mockPolicy;
    std::map<std::string, bool> m_mockFollows;
    std::optional<std::vector<std::string>> m_mockGoalOrder;
    std::optional<std::string> m_archiving;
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
    std::optional<MachineSheet> m_machineSheet;
    std::optional<std::string> m_pendingTab;
    bool m_showsFeedback = false;
    bool m_showsStopTheLine = false;
    std::string m_stopLineReason;
    std::optional<LineStop::Target> m_stopLineTarget;
    LineStop::Attempt m_stopLineAttempt;
    bool m_confirmsRestartLine = false;
    std::optional<CheckLogRequest> m_checkLogShown;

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
    PendingTaskEdits m_pendingEdits;
    // The client whose task updates and refusals settle the pending edits.
    QPointer<ZezuzozClient> m_pendingEditsClient;
    std::vector<QMetaObject::Connection> m_pendingEditConnections;
    std::optional<ProofLightbox> m_lightbox;

public:
    // Task actions (AppStateTasks*.cpp)
    //
    // Each action has a live road (one client message, sent only while connected; the success toast
    // only when it went out) and a demo road (the sample tasks changed in place). An id that names
    // no task is reported and changes nothing, in either mode.

    // Lifecycle (AppStateTasksLifecycle.cpp)
    void startNow(const std::string& id);
    // As startNow, and the factory starts it even when every slot is busy.
    void forceStart(const std::string& id);
    // Before the task `before` names, "top" for the head, none for the end.
    void queue(const std::string& id, const std::optional<std::string>& before);
    // `byZezuzoz`: the automatic merge fired rather than a person.
    void merge(const std::string& id, bool byZezuzoz);
    void sendToBacklog(const std::string& id);
    void retry(const std::string& id);
    void assign(const std::string& id, const std::string& login);
    // Whether the person may hand the task to someone else; false for an id that names no task. Only
    // for show: the factory enforces ownership and admin rights on every assignment.
    bool canReassign(const std::string& id) const;
    // The branch to show and copy.
    std::optional<std::string> branch(const std::string& id) const;
    bool isMerging(const ZezuzozTask& task, Clock::Wall::time_point now) const;

    // The factory's part in demo mode (AppStateTasksDemo.cpp)
    void approvePlanInMockup(const std::string& id, bool keepTitle);
    void mergeInMockup(const std::string& id, bool byZezuzoz);

    // Ranking and scheduling (AppStateTasksRanking.cpp)
    // The queued tasks in running order.
    std::vector<ZezuzozTask> queueOrder() const;
    void rankDraft(const std::string& id, const std::optional<std::string>& before);
    // A start before 1970 cannot be sent and is refused with a toast.
    void schedule(const std::string& id, Clock::Wall::time_point at);
    void unschedule(const std::string& id);

    // Merge gate and risk (AppStateTasksRisk.cpp)
    std::optional<RiskAssessment> risk(const ZezuzozTask& task) const;
    MergeGate mergeGate(const ZezuzozTask& task) const;
    // The task waits in Pending merge: the one test the board's columns and the goal's flow bar share.
    bool isPendingMerge(const ZezuzozTask& task) const;
    // Sent to the factory while signed in, which holds it once it sends it back; else kept as the
    // demo policy.
    void setPolicy(RiskPolicy policy);
    // The policy as the risk policy editor shows it: signed in, this person's change while the
    // factory does not hold it, else the policy in force.
    RiskPolicy editedPolicy() const;
    // Accepted risk by goal name.
    std::map<std::string, RiskAcceptance> acceptances() const;
    void setAcceptances(std::map<std::string, RiskAcceptance> acceptances);

    // Automatic merging (AppStateTasksAutoMerge.cpp)
    static constexpr std::chrono::milliseconds defaultMergeGrace{10'000};
    static constexpr std::chrono::milliseconds mergingShown{1500};
    const std::set<std::string>& autoMerging() const { return m_autoMerging; }
    const std::set<std::string>& heldMerges() const { return m_heldMerges; }
    std::chrono::milliseconds mergeGrace() const { return m_mergeGrace; }
    void setMergeGrace(std::chrono::milliseconds grace) { m_mergeGrace = grace; }
    // Demo mode: starts the countdown of every task in review whose gate lets it merge itself.
    void sweepForAutoMerge();
    void holdMerge(const std::string& id);

    // Steering, comments, reviews and answers (AppStateTasksSteering.cpp)
    // Each returns whether what the person wrote went out (live) or was recorded (demo); the
    // composer keeps the text when it did not.
    bool steer(const std::string& id, const std::string& text, bool interruptNow);
    // A tweak of one plan step: signed in, a steer anchored to the step goes to the factory, whose
    // echo shows it; in demo mode it is recorded as a queued request under the step.
    bool tweakStep(const std::string& id, std::size_t step, const std::string& text);
    bool comment(const std::string& id, const std::string& text, const std::optional<std::string>& replyTo);
    // The task's unsent review, made empty on first use (or from what the last launch left unsent);
    // the same object while it holds anything or anyone holds it. Empty drafts nobody holds are
    // dropped, so the map does not grow with every task opened.
    std::shared_ptr<ReviewDraft> reviewDraft(const std::string& id);
    // Sends the review and empties the draft; a review that did not go out is kept, and one the
    // socket took and then failed to send comes back into the draft.
    bool submitReview(const std::string& id);
    bool answer(const std::string& id, const std::string& text);

    // Plan approval, focus and selection (AppStateTasksPlanning.cpp)
    // What Return does now.
    enum class ReturnCommand { sendComposer, nothing, sendToPlanning, openFocus, closeFocus };
    // `keepTitle` keeps the task's own title over the planner's suggestion.
    void approvePlan(const std::string& id, bool keepTitle);
    // Sends the task (back) to planning.
    void plan(const std::string& id);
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

    // Task edits (AppStateTasksEdits.cpp)
    void cancel(const std::string& id);
    // Trims the title; a blank or unchanged one sends nothing. False only when the rename could not
    // be sent, so the caller keeps what was typed.
    bool rename(const std::string& id, const std::string& title);
    // None or blank takes the task out of its effort.
    void setEffort(const std::string& id, const std::optional<std::string>& effort);
    void setAfter(const std::string& id, const std::vector<std::string>& after);
    // The tasks that build after the task, in the order people read ids (numbers by value).
    std::vector<ZezuzozTask> blocked(const std::string& id) const;
    // A model name other than letters, digits and . _ : - is refused with a toast. Signed in, the
    // change shows at once and stays pending until the factory's version of the task carries it; a
    // refusal from the factory puts back the agent and model the factory has.
    void setAgent(const std::string& id, const std::string& agent, const std::optional<std::string>& model);
    // The agent, model and builds-on edits sent and not yet carried by the factory's tasks.
    const PendingTaskEdits& pendingEdits() const { return m_pendingEdits; }
    void requestReviewers(const std::string& id, const std::vector<std::string>& add, const std::vector<std::string>& remove);
    // The hold on merges into the task's repository; none in demo mode.
    std::optional<Wire::MergeHold> mergeHold(const ZezuzozTask& task) const;

    // Goal moves and task links (AppStateTasksLinks.cpp)
    void moveToGoal(const std::string& id, const std::string& goalID);
    // Only an http or https page is opened.
    void openPullRequest(const std::string& id);
    void copyID(const std::string& id);
    void copyLink(const std::string& id);
    std::string link(const std::string& id) const;
    // The branch's page, or else the shell command that checks it out, quoted, on the clipboard.
    void openBranch(const std::string& id);
    // Every page the app opens goes through `openInBrowser`: to the browser, and when no browser
    // took it the person is told in a toast. Tests replace it to see what was opened, or `browser`
    // (the desktop's hand-off, true when a browser took the address) to see the toast.
    static bool handToDesktop(const QUrl& address);
    static void copyWithDesktop(const std::string& text);
    void openLink(const QUrl& address);
    std::function<bool(const QUrl&)> browser = &AppState::handToDesktop;
    std::function<void(const QUrl&)> openInBrowser = [this](const QUrl& address) { openLink(address); };
    std::function<void(const std::string&)> copyToClipboard = &AppState::copyWithDesktop;
    // The web host of the GitHub the factory's repositories live on.
    std::string githubHost = "github.com";

    // Review actions (AppStateTasksReview.cpp)
    static constexpr std::chrono::milliseconds secondReviewerDelay{3000};
    void approveChanges(const std::string& id);
    // A blank focus does nothing.
    // True when the request went out (live) or was played (demo); a refused one keeps nothing.
    bool requestReview(const std::string& id, const std::string& focus);
    // `option` is the picked option's position in the task's hand. True when the answer went out
    // (signed in) or was applied (demo mode); a position the hand has no option at answers nothing.
    bool resolveHand(const std::string& id, std::optional<std::size_t> option, const std::string& note);
    // True when the waiver went out (live) or was applied (demo); a refused one leaves the sheet open.
    bool waiveCheck(const std::string& id, const std::string& command, const std::string& note);
    void approveChangesInMockup(const std::string& id);

    // Proofs (AppStateProofs.cpp)
    // Signs off the criterion at `item` in the person's name, only while it still reads `text`, so a
    // list that changed under the form never has another criterion signed off. Signed in: one
    // message, and the row changes when the factory reports the task; in demo mode it is proven at
    // once. True when sent or applied; otherwise the form stays open with its reason.
    bool attest(const std::string& id, std::size_t item, const std::string& text, const std::string& reason);

    // Splitting (AppStateTasksSplit.cpp)
    // A count the factory cannot take (below 2, or beyond 32 bits) is refused with a toast.
    void split(const std::string& id, long long parts);
    void keepWhole(const std::string& id);
    const std::set<std::string>& keptWhole() const { return m_keptWhole; }

    // Command palette (AppStatePalette.cpp)
    bool showPalette() const { return m_showPalette; }
    // Closing empties the query and puts the highlight on the first row.
    void setShowPalette(bool show);
    const std::string& paletteQuery() const { return m_paletteQuery; }
    // A different text puts the highlight on the first row.
    void setPaletteQuery(std::string query);
    // The highlighted row in the flattened sections.
    int paletteSelection() const { return m_paletteSelection; }
    void setPaletteSelection(int index);
    // The task being moved to another goal: the palette lists goals. Entering and leaving empties
    // the query and puts the highlight on the first row.
    const std::optional<std::string>& paletteMovingTask() const { return m_paletteMovingTask; }
    void setPaletteMovingTask(std::optional<std::string> id);
    bool showsKeyboardShortcuts() const { return m_showsKeyboardShortcuts; }
    void setShowsKeyboardShortcuts(bool shows) { assign(m_showsKeyboardShortcuts, shows, &AppState::paletteChanged); }
    // Installed by the main window; plain storage. The palette's settings items and its update
    // check call them when present.
    std::function<void()> openSettings;
    std::function<void()> checkForUpdates;
    // What the palette shows now; computed on every read.
    std::vector<PaletteSection> paletteSections() const;
    // The palette's task search follows the list as it is now, so an open indexes no task again.
    bool paletteSearchPrepared() const;
    // How many tasks one pass of the event loop copies for the search's worker.
    static constexpr std::size_t paletteCopySlice = 2000;
    // A goal the task may move to, with the reason it cannot when it cannot.
    struct MoveTarget {
        Goal goal;
        std::optional<std::string> blocked;
    };
    std::vector<MoveTarget> moveTargets(const std::string& taskID) const;
    // The docs and the other factories the palette offers.
    std::vector<PaletteDoc> paletteDocs() const;
    std::vector<PaletteZezuzoz> paletteFactories() const;
    // The facts about the task and the person that decide which task actions are offered.
    TaskActions::Context taskActionContext(const ZezuzozTask& task, bool canSchedule, bool canAssign) const;
    // Opening reloads this factory's recent items and leaves move mode.
    void togglePalette();
    // Leaves move mode, else closes.
    void paletteEscape();
    // Wraps around at both ends.
    void movePaletteSelection(int delta);
    void runPaletteSelection();
    // Closes the palette and runs the item; moving a task to a goal keeps it open, and a goal the
    // task cannot move to does nothing.
    void perform(const PaletteItem& item);
    void perform(TaskAction action, const std::string& taskID);
    // Lets the task run on slots teammates share, or keeps it to the owner's. Signed in, one edit goes
    // to the factory; otherwise the sample task changes and the local dispatcher runs.
    void setShareable(const std::string& id, bool shareable);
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

    // Inbox, raised hands and unseen changes (AppStateInbox.cpp)
    // Every inbox item, before the goal scope: the factory's for the signed-in member, else the
    // sample organisation's. Readers share the kept list.
    InboxItems allInbox() const;
    // Following only the followed goals: mentions, and items about tasks the person owns or whose
    // goal they follow. Under every goal, the kept list itself.
    InboxItems inbox() const;
    // The items of one kind, only those waiting on the person when `mine`.
    std::vector<InboxItem> inbox(InboxItem::Kind kind, bool mine) const;
    // The inbox's one-click action (AppStateInboxActions.cpp): a mention is dismissed and its task
    // opened, a plan approved, failed checks run again, a question or a review opened.
    void performInboxAction(const InboxItem& item);
    // Tasks with a raised hand, under the goal scope; a hand raised to the person always shows.
    std::vector<ZezuzozTask> handRaises() const;
    std::vector<ZezuzozTask> myHandRaises() const;
    // The task's own change requests, then those made here in demo mode.
    std::vector<ChangeRequest> changeRequests(const ZezuzozTask& task) const;
    // Change requests not yet applied.
    int queuedChanges(const ZezuzozTask& task) const;
    // Activity by others since the person last looked, newest first.
    std::vector<ActivityItem> unseenChanges(const ZezuzozTask& task) const;
    std::optional<std::string> lastViewedLabel(const ZezuzozTask& task) const;
    // Records the task's activity as seen; for this run only.
    void markSeen(const std::string& taskID);
    // What the launcher badge counts: the inbox items and raised hands waiting on the person.
    // Signed in, it counts again only the tasks changed since the last count, unless whose inbox it
    // is or which goals it holds changed.
    using WaitingOnMe = WaitingOnMeCount;
    WaitingOnMe waitingOnMe() const;
    // The same count for a view that follows `waitingOnMeChanged`: while a large organisation just
    // arrived is counted a slice at a time, the count last told rather than the rest counted at once.
    WaitingOnMe toldWaitingOnMe() const;
    // How many tasks one pass of the event loop counts when every task is counted again.
    static constexpr std::size_t waitingOnMeSlice = 400;

    // CI check logs and re-runs (AppStateTasksChecks.cpp)
    // How long the sample log takes to arrive, and the demo's checks to finish again.
    static constexpr std::chrono::milliseconds sampleLogDelay{400};
    static constexpr std::chrono::milliseconds demoChecksDelay{2500};
    // Opens the log sheet of one check and loads its log.
    void showCheckLog(const std::string& taskID, const std::string& check);
    // Loads again, also a log already loaded.
    void loadCheckLog(const CheckLogRequest& request);
    // Loading until a log arrives; never starts a load.
    CheckLogLoad checkLog(const CheckLogRequest& request) const;
    void rerunCheck(const std::string& id, const std::string& check);
    void rerunFailedChecks(const std::string& id);
    // Sends the task back to its builder to make the failing checks pass.
    void fixFailedChecks(const std::string& id);
    // Has the factory read the check results from GitHub again.
    void recheckGitHub(const std::string& id);

signals:
    void autoMergeChanged();
    void riskChanged();
    void checkLogsChanged();
    void seenChanged();
    // After the inbox or the raised hands waiting on the person changed in number; the changes of
    // one pass of the event loop are told once.
    void waitingOnMeChanged(int inboxItems, int handRaises);
    void paletteChanged();
    void demoPosted(const QString& name, const QVariant& object, const QVariantMap& details);
    // The launch's demo script does not play, and why; told once, as its first step is skipped.
    void scriptRefused(const QString& reason);

private:
    // A live task action: when connected, the expected change shown at once and the message sent
    // (the change undone when it does not go out); otherwise the offline toast and no change.
    bool sendTaskAction(const std::string& id, const std::function<void(ZezuzozTask&)>& change,
                        const Wire::ClientMessage& message);
    // Demo mode: the sample task with this id changed in place; nothing for an unknown id.
    void changeSampleTask(const std::string& id, const std::function<void(ZezuzozTask&)>& change);
    // An edit of a task on either road: live, the edit message sent with the change shown at once;
    // in demo mode, the change made with `demoLine` in the task's history. False when it did not go out.
    bool editTask(const std::string& id, const std::function<void(ZezuzozTask&)>& change,
                  const Wire::ClientMessageTaskEdit& message, const std::string& demoLine);
    // Signed in: the new builds-on list shown at once and sent, waiting as a pending edit; the toast
    // once the frame went out.
    void setAfterLive(const std::string& id, const std::vector<std::string>& after, const std::string& toast);
    // The live edit's toast in the next pass of the event loop, while the task still shows the edit;
    // otherwise the pending edit is let go.
    void toastOnceSent(const std::string& id, PendingTaskEdits::Field field,
                       std::function<bool(const ZezuzozTask&)> stillShown, std::string toast, std::string icon);
    // The shared roads of startNow and forceStart.
    void startSampleNow(const std::string& id);
    void startLive(const std::string& id, bool force);
    // The queued tasks in order, by id and rank, without `moved`.
    std::vector<TaskRanks::Ranked> queueRanks(const std::string& moved) const;
    // The goal's drafts in order, by id and rank, without `moved`.
    std::vector<TaskRanks::Ranked> draftRanks(const std::string& goal, const std::string& moved) const;
    // Gives the other tasks the ranks they were spread out to (the client's copy while signed in).
    void spreadRanks(const std::vector<TaskRanks::Ranked>& renumbered, double ZezuzozTask::*rank);
    void startCountdown(const std::string& id);
    void endCountdown(const std::string& id);
    void clearCountdown(const std::string& id);
    void setAutoMerging(std::set<std::string> ids);

    void addChangeRequest(const std::string& id, ChangeRequest request);
    void addComment(const std::string& id, Comment comment);
    void answerSampleQuestion(const std::string& id, const std::string& text);
    void appendSessionLine(const std::string& taskID, TermLine line);
    void recordSessionActivity(const std::string& taskID, std::string text);

    void dropIdleReviewDrafts(const std::string& keep);
    void keepReviewAcrossLaunches(const std::string& id, const std::shared_ptr<ReviewDraft>& draft);
    void restoreUnsentReview(const Wire::ClientMessage& message);

    struct UnsentReview {
        Wire::ClientMessageTaskReview message;
        std::vector<DraftNote> notes;
        std::string summary;
    };
    std::map<std::string, std::shared_ptr<ReviewDraft>> m_reviewDrafts;
    // The last review handed to the socket per task, until the socket reports it lost.
    std::map<std::string, UnsentReview> m_unsentReviews;
    void playSecondReviewer(const std::string& id);
    void splitSampleTask(const std::string& id, std::size_t parts);

    // None removes the entry.
    void setMockCheckLog(const std::string& key, std::optional<CheckLogLoad> log);
    std::map<std::string, CheckLogLoad> m_mockCheckLogs;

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
                                   void (TaskPopovers::*field)(std::string), const std::string& (TaskPopovers::*current)() const);
    bool m_scriptFinished = true;
    ScriptHost* m_scriptHost = nullptr;

    std::vector<CommandPaletteModel::PaletteGoal> paletteGoals() const;
    std::vector<PalettePage> palettePages() const;
    std::vector<PaletteAction> paletteActions() const;
    // The recent items whose task or doc is still there.
    std::vector<PaletteItem> paletteRecents(const std::vector<PaletteDoc>& docs) const;
    std::optional<std::string> moveBlocked(const std::optional<std::string>& repository, const Wire::Goal* current,
                                           const Wire::Goal* goal) const;
    void runItem(const PaletteItem& item);
    void runAction(PaletteAction action);
    void copyBranch(const std::string& id);
    bool m_showPalette = false;
    std::string m_paletteQuery;
    int m_paletteSelection = 0;
    std::optional<std::string> m_paletteMovingTask;
    bool m_showsKeyboardShortcuts = false;
    // The palette's task search, kept across keystrokes.
    mutable PaletteTaskSearch m_paletteSearch;
    // Indexing every task again waits for a worker; one build at a time.
    bool m_paletteSearchBuilding = false;
    // What the tasks show, copied a slice a turn for the worker, and the list it is copied from.
    struct PaletteCopy {
        std::uint64_t revision = 0;
        bool live = false;
        std::vector<PaletteTaskSearch::Shown> shown;
    };
    std::optional<PaletteCopy> m_paletteCopy;
    void schedulePaletteSearch();
    void buildPaletteSearch();
    // Once the changes of a turn are in, so that a burst of them copies the list once.
    CoalescedCall m_paletteSearchCall{*this, [this] { buildPaletteSearch(); }};

    std::set<std::string> followedGoalIDs() const;
    bool concernsMe(const ZezuzozTask& task, const std::set<std::string>& followed, const Agent& myself) const;
    void scheduleWaitingOnMe();
    void followWaitingOnMe();
    WaitingOnMeScope waitingOnMeScope() const;
    WaitingOnMe countWaitingOnMeAfresh() const;
    void noteWaitingOnMeChanges(const ListChanges& changes);
    bool countWaitingOnMeSlice();
    bool countsWaitingOnMeInSlices() const;
    void followClientForWaitingOnMe();
    void keepSelectionInInbox();
    bool m_waitingOnMeScheduled = false;
    std::optional<WaitingOnMe> m_lastWaitingOnMe;
    mutable WaitingOnMeTally m_waitingOnMeTally;
    // The tasks changed since the tally last counted, or the whole list.
    mutable bool m_waitingOnMeCountsAll = true;
    mutable std::set<std::string> m_waitingOnMeChanged;

    std::set<std::string> m_keptWhole;
    std::set<std::string> m_autoMerging;
    std::set<std::string> m_heldMerges;
    std::chrono::milliseconds m_mergeGrace = defaultMergeGrace;
    std::map<std::string, RiskAcceptance> m_mockAcceptances = ZezuzozData::seedAcceptances();
};
