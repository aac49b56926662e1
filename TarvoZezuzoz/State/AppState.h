#pragma once

// What the person is looking at and doing, held in families: each a class of its own in State/
// with its fields and signals (`navigation()`, `preferences()`, `popovers()`, `windowLayout()`,
// `composer()`, `sheets()`, `notesAndDocs()`, `palette()`, `inbox()`, `goals()`, `operations()`,
// `demo()`, `script()`), reached through this one instance, which lives as long as the app, on
// the GUI thread. It keeps what every family shares: the services, the task source (the client's
// tasks while signed in, else the sample organisation's), the toasts, the lightbox, the actions under way, and
// the actions that cross families. Views read tasks through `taskSource()` and the factory's records through `factory()`.
//
// A family's header is included only where the family is used; this one only declares them.
// Assigning a value equal to the stored one tells nobody; a field's follow-up steps (storing a
// preference, resetting what depends on it) still run after every assignment.

#include <TarvoZezuzoz/Models/Banners/ListChanges.h>
#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/Goal/GoalLayout.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/InFlight.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/Toast.h>
#include <TarvoZezuzoz/State/Told.h>
#include <TarvoZezuzoz/State/Updater.h>

#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/Goals.h>

#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Navigation;
class Preferences;
class ZezuzozRecords;
class TaskSource;
class TaskPopovers;
class WindowLayout;
class CommandPalette;
class Composer;
class GoalList;
class InboxState;
class NotesAndDocs;
class Sheets;
class DemoOrganisation;
class TaskOperations;
class ScriptPlayer;
class ZezuzozClient;

class AppState final : public QObject {
    Q_OBJECT

public:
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
        // The one client of the app's life, signed out until a sign-in; it outlives the state.
        ZezuzozClient& client;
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
    ZezuzozClient& client() const { return m_client; }
    // The tasks shown and what reading them needs (the mode, the person, the factory's goals).
    TaskSource& taskSource() const { return *m_taskSource; }
    // The factory's own records and commands, and the client's parts, for views.
    ZezuzozRecords& factory() const { return m_factory; }

    // Tasks -----------------------------------------------------------------------------------
    // Ignored while signed in; otherwise replaces the sample tasks and is always told.
    void setTasks(std::vector<ZezuzozTask> tasks);
    // The sample task with this id changed where it stands, told as a change of that task; false for
    // an unknown id.
    bool changeSampleInPlace(const std::string& id, const std::function<void(ZezuzozTask&)>& change);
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
    void endEveryInFlight();
    // The factory refused an action: ends that task's mark when the refusal names it, and shows
    // the factory's text.
    void serverRefused(const std::string& text, const std::optional<std::string>& taskId);
    // During a scripted demo, marks the action and runs it a moment later; false when no script
    // runs and the caller acts at once. Signed in it is refused: true, and nothing runs.
    bool afterDemoDelay(const std::string& taskId, InFlight::Kind kind, std::function<void()> action);
    // Hands a live action's message to the client when the connection is up, else shows the
    // offline toast. True only when the message went out.
    bool sendAction(const Wire::ClientMessage& message);
    // Hands a message to the client: false when it did not go out or no client is set. Offline,
    // every kind but the quiet ones shows the offline toast.
    bool send(const Wire::ClientMessage& message);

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
    // The window's new width: crossing the wide-window width also closes the task panel, or in a
    // wide window shows it again where tasks open in the panel and it was left open.
    void resizeWindow(double width);
    // The goal page's layout; the full task page closes.
    void setGoalLayout(GoalLayout layout);
    // The factory made the doc the person asked for: its page opens in place of the task page.
    void openCreatedDoc(const std::string& id);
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
    void signOut();

    // Board preferences ------------------------------------------------------------------------------
    DefaultsStore& boardDefaults() const { return m_boardDefaults; }
    DefaultsStore& appDefaults() const { return m_appDefaults; }
    Preferences& preferences() { return *m_preferences; }
    const Preferences& preferences() const { return *m_preferences; }

    // Task-scoped popovers: which task's popover shows ------------------------------------------------
    TaskPopovers& popovers() { return *m_popovers; }
    const TaskPopovers& popovers() const { return *m_popovers; }

    // The new-task composer, drafting with AI and sending the draft -------------------------------------
    Composer& composer() { return *m_composer; }
    const Composer& composer() const { return *m_composer; }

    // Sheets and onboarding -----------------------------------------------------------------------------
    Sheets& sheets() { return *m_sheets; }
    const Sheets& sheets() const { return *m_sheets; }

    // The sample organisation's records and roads ---------------------------------------------------------
    DemoOrganisation& demo() { return *m_demo; }
    const DemoOrganisation& demo() const { return *m_demo; }

    // Window, sidebar and factories ---------------------------------------------------------------------
    WindowLayout& windowLayout() { return *m_windowLayout; }
    const WindowLayout& windowLayout() const { return *m_windowLayout; }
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

    // Notes, docs and the policy in force ---------------------------------------------------------------
    NotesAndDocs& notesAndDocs() { return *m_notesAndDocs; }
    const NotesAndDocs& notesAndDocs() const { return *m_notesAndDocs; }
    // Opens a task from outside the task lists on its goal's page; an unknown id opens nothing.
    void openFullView(const std::string& id);
    // The policy in force: the factory's while signed in, else the sample organisation's.
    RiskPolicy policyInForce() const;

    // Task actions, each on its live road and its demo road (TaskOperations.h) ---------------------------
    TaskOperations& operations() { return *m_operations; }
    const TaskOperations& operations() const { return *m_operations; }

    // Focus and selection (AppStateSelection.cpp) -------------------------------------------------------
    // What Return does now.
    enum class ReturnCommand {
        sendComposer,
        nothing,
        sendToPlanning,
        openFocus,
        closeFocus
    };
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

    // Command palette (CommandPalette.cpp) -------------------------------------------------------------
    CommandPalette& palette() { return *m_palette; }
    const CommandPalette& palette() const { return *m_palette; }

    // The demo script given at launch and the notices its steps post to views -------------------------
    ScriptPlayer& script() { return *m_script; }
    const ScriptPlayer& script() const { return *m_script; }
    // The live organisation's goals and people as the client publishes them.
    const LiveData& liveData() const { return m_liveData; }

    // Inbox, raised hands and unseen changes (InboxState.cpp) ------------------------------------------
    InboxState& inbox() { return *m_inbox; }
    const InboxState& inbox() const { return *m_inbox; }

signals:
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
    // The client's callbacks, each of which does nothing once the state is gone.
    void installClientCallbacks();
    void followClient();
    // The client's task changes, passed on while they are the tasks shown; a switch between the
    // sample tasks and the client's is told as a reset.
    void followClientTasks(const ListChanges& changes);
    void tellModeSwitch();
    // A sign-in that moved the connection from one factory to another resets the page as a switch does.
    void followFactoryMove();
    void sendFailed(const Wire::ClientMessage& message);
    void watchInFlight(const std::string& taskId, std::uint64_t serial);
    bool countsAsOffline() const;
    // Counts a write of the sample tasks and tells it.
    void tellSampleTasks(const ListChanges& changes);

    DefaultsStore& m_boardDefaults;
    DefaultsStore& m_appDefaults;
    Clock& m_clock;
    LiveData& m_liveData;
    Updater m_updater{m_clock, m_appDefaults};
    const bool m_demoLaunch;

    ZezuzozClient& m_client;
    // The key of the factory the page was last shown for; empty before the first sign-in.
    std::string m_pageFactory;
    ZezuzozRecords& m_factory;

    std::unique_ptr<Navigation> m_navigation;

    std::unique_ptr<Preferences> m_preferences;

    std::unique_ptr<TaskPopovers> m_popovers;

    std::unique_ptr<Composer> m_composer;
    std::unique_ptr<Sheets> m_sheets;
    std::unique_ptr<WindowLayout> m_windowLayout;
    std::unique_ptr<NotesAndDocs> m_notesAndDocs;
    std::unique_ptr<GoalList> m_goals;
    std::unique_ptr<DemoOrganisation> m_demo;
    // Reads the demo's sample tasks while signed out.
    std::unique_ptr<TaskSource> m_taskSource;

    // Whether the task list last told was the client's.
    bool m_toldLiveTasks = false;

    std::map<std::string, InFlight> m_inFlight;
    std::uint64_t m_inFlightSerial = 0;
    std::optional<Toast> m_toast;
    std::optional<ProofLightbox> m_lightbox;

    std::unique_ptr<TaskOperations> m_operations;
    std::unique_ptr<ScriptPlayer> m_script;
    std::unique_ptr<CommandPalette> m_palette;

    void keepSelectionInInbox();
    std::unique_ptr<InboxState> m_inbox;
};
