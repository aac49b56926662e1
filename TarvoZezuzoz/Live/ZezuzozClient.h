#pragma once

// The app's one live copy of the signed-in factory: which factory and member, everything the
// factory has sent about its organisation, the live socket, and the factories signed in to before.
// The kit's FeedState holds the organisation as the factory sends it; this class adds what the app
// keeps besides (notes, memories, drafts, runs, settings, session streams, replies), signs in,
// switches and signs out, sends every action as one client message, and tells what changed on its
// records part (`records()`), one signal per field group. GUI thread only; switching factories
// empties and refills the same object.

#include <TarvoZezuzoz/Live/EndRecord.h>
#include <TarvoZezuzoz/Live/GoalFollows.h>
#include <TarvoZezuzoz/Live/GoalSaveAnswer.h>
#include <TarvoZezuzoz/Live/LiveSocketDriver.h>
#include <TarvoZezuzoz/Live/LiveTimers.h>
#include <TarvoZezuzoz/Live/TaskChanges.h>
#include <TarvoZezuzoz/Models/Sessions/NativeSessionStore.h>
#include <TarvoZezuzoz/Live/UserNotifier.h>
#include <TarvoZezuzoz/Live/ZezuzozAttachments.h>
#include <TarvoZezuzoz/Live/ZezuzozClientLink.h>
#include <TarvoZezuzoz/Live/ZezuzozFileOpener.h>
#include <TarvoZezuzoz/Live/ZezuzozIcon.h>
#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Live/ZezuzozRequests.h>
#include <TarvoZezuzoz/Live/ZezuzozReviewData.h>
#include <TarvoZezuzoz/Models/CheckLog/CheckLog.h>
#include <TarvoZezuzoz/Models/Settings/PolicyEditing.h>
#include <TarvoZezuzoz/Models/Goal.h>
#include <TarvoZezuzoz/Models/IntakeRequest.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Models/Banners/ListChanges.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Client/Keychain.h>
#include <TarvoKit/Client/LiveConnection.h>
#include <TarvoKit/Client/SavedZezuzoz.h>
#include <TarvoKit/Client/UserDefaults.h>
#include <TarvoKit/Client/ZezuzozAPI.h>
#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <QGuiApplication>
#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ZezuzozClient final : public QObject, public ZezuzozClientLink, private LiveSocketDriver::Listener {
    Q_OBJECT

public:
    using Status = LiveConnection::Status;
    using Phase = LiveConnection::Phase;
    using SystemClock = std::function<std::chrono::system_clock::time_point()>;

    // A short message from the factory to show.
    struct Toast {
        std::string text;
        std::optional<std::string> taskID;
        std::chrono::system_clock::time_point at;
        friend bool operator==(const Toast&, const Toast&) = default;
    };

    // A private note as the app keeps it. Its id is the factory's, kept as given.
    struct Note {
        std::string id;
        std::string title;
        std::string body;
        std::uint64_t updatedAt = 0;
        std::optional<std::string> taskID;
        // Same for saving: only the text and the task count.
        bool sameContent(const Note& other) const
        {
            return title == other.title && body == other.body && taskID == other.taskID;
        }
        friend bool operator==(const Note&, const Note&) = default;
    };

    // What the client needs from the program around it.
    struct Services {
        UserDefaults& defaults;
        std::shared_ptr<KeychainBackend> keychain;
        HTTPTransport& transport;
        // The notifier for the person's banners; none sends none.
        UserNotifier* notifier = nullptr;
        // Timers and the clock that runs through sleep; none uses Qt timers on the boot-time clock.
        std::unique_ptr<LiveTimers> timers;
        // Wall time, for toasts, last-used dates and day reports.
        SystemClock now = &std::chrono::system_clock::now;
        // Whether logind's sleep and wake are watched over the system bus.
        bool watchSleep = true;
        // Where the live goals, people and presence are published for the whole app; none
        // publishes nothing.
        LiveData* liveData = nullptr;
        // Opens downloaded attachments; none uses the desktop's.
        ZezuzozFileOpener* opener = nullptr;
        // Where factory icons are kept; empty uses the app's data folder.
        QString iconRoot;
        // The folder holding this computer's runner enrolment; empty uses the home folder.
        QString home;
        // The folder of the person's own that opened attachments are copied in; empty uses the app's cache folder.
        QString cacheFolder;
    };

    static constexpr std::string_view keychainService = "org.tarvo.zezuzoz";
    static constexpr std::string_view tooNewMessage = ZezuzozAPI::tooNewMessage;
    static constexpr std::size_t endsKept = 50;

    explicit ZezuzozClient(Services services, QObject* parent = nullptr);
    ~ZezuzozClient() override;

    // State ----------------------------------------------------------------------------------
    const Status& status() const;
    // When the current run of reconnecting began.
    std::optional<std::chrono::system_clock::time_point> reconnectingSince() const { return m_reconnectingSince; }
    bool isSignedIn() const { return m_server.has_value() && m_token.has_value(); }
    // True from the start until the remembered factory's token has been read.
    bool restoring() const { return m_restoring; }
    const std::string& org() const { return m_org; }
    // The organisation's name for titles.
    std::string orgName() const;
    // The current factory's identity; empty while signed out.
    std::string serverKey() const;
    const std::vector<SavedZezuzoz>& savedFactories() const { return m_savedFactories; }
    void setSavedFactories(std::vector<SavedZezuzoz> list);
    bool hasSnapshot() const { return m_feed.hasSnapshot(); }
    const std::optional<Wire::Member>& signedInMember() const;

    const std::vector<EndRecord>& ends() const { return m_ends; }
    const std::vector<Note>& notes() const { return m_notes; }
    // The id of this person's "doc.create" still waiting for its doc.
    const std::optional<std::string>& pendingDocRequest() const { return m_pendingDocRequest; }
    const std::vector<Wire::Memory>& memories() const { return m_memories; }
    const std::map<std::string, Wire::Draft>& drafts() const { return m_drafts; }
    // The factory's follow choices with this person's unanswered ones on top.
    std::map<std::string, bool> follows() const;
    const std::optional<Wire::QuietHours>& quietHours() const { return m_quietHours; }
    const std::map<std::string, Wire::ScoutRun>& scoutRuns() const { return m_scoutRuns; }
    // The factory's recurring runs without the ones this person just deleted.
    std::map<std::string, Wire::Recurring> recurring() const;
    const std::map<std::string, Wire::RepoSetupRun>& setupRuns() const { return m_setupRuns; }
    const std::optional<Wire::PromptAdditions>& prompts() const { return m_prompts; }
    const std::optional<std::vector<Wire::McpConnector>>& connectors() const { return m_connectors; }
    const std::optional<std::vector<Wire::Integration>>& integrations() const { return m_integrations; }
    const std::vector<Wire::RepoWorktreeScripts>& repoScripts() const { return m_repoScripts; }
    const std::vector<std::string>& repoOwners() const { return m_repoOwners; }
    const std::optional<Wire::GitHubAppInfo>& githubApp() const { return m_githubApp; }
    const std::vector<Wire::RunnerRelease>& runnerReleases() const { return m_runnerReleases; }
    const std::optional<Wire::ServerUpdate>& serverUpdate() const { return m_serverUpdate; }
    const std::optional<std::string>& displayName() const { return m_feed.name(); }
    const std::optional<Wire::StatsSummary>& stats() const { return m_stats; }
    const std::optional<Wire::DayReport>& dayReport() const { return m_dayReport; }
    const std::optional<Toast>& toast() const { return m_toast; }
    const std::optional<std::string>& notice() const { return m_notice; }
    // Whoever shows the notice clears it, so the same text later is told again.
    void clearNotice() { setNotice(std::nullopt); }
    // The factory's risk policy, as it last sent it.
    const std::optional<Wire::RiskPolicy>& policyRecord() const { return m_feed.policy(); }
    // This person's change to the policy, while the factory does not hold it, and how it went.
    const SettingsRules::PolicyEditing& policyEditing() const { return m_policyEditing; }
    int goalUpdates() const { return m_goalUpdates; }
    // On while the goal editor's save waits for the factory's answer. Turning it off ends the wait.
    bool savingGoal() const { return m_savingGoal; }
    void setSavingGoal(bool saving);
    // Waits for the answer to the save that carries `requestID`: `savingGoal` turns on, and the
    // factory's echo of the id comes as `goalSaveAnswered`. A refusal of any other save is a notice.
    void awaitGoalSave(std::string requestID);
    const std::optional<GoalSaveAnswer>& goalSaveAnswer() const { return m_goalSaveAnswer; }
    // Told by the factory's snapshot: its answers to a save name the save's request id.
    bool echoesRequestIds() const { return m_echoesRequestIds; }
    // Whether a notice is the goal editor's answer: while its save waits on a factory that names no
    // request in its refusals. A factory that does leaves every other notice to the window.
    bool noticeAnswersGoalSave() const { return m_savingGoal && !m_echoesRequestIds; }
    const std::map<std::string, std::string>& goalRenames() const { return m_goalRenames; }
    // The event store of a session this client follows, or followed while it still runs; none otherwise.
    NativeSessionStore* sessionStore(const std::string& session) const;
    // Views that hold the session's event stream.
    int eventHolders(const std::string& session) const;
    // Whether the last prompt of the session that the factory's event batches told of has been
    // resolved since, with no prompt after it: a waiting activity that still carries its question is
    // then stale. False for a session whose events never came.
    bool promptResolved(const std::string& session) const;

    // Callbacks the app state installs.
    std::function<void(const Wire::ClientMessage&)> onRefused;
    std::function<void(const Wire::ClientMessage&)> onSendFailed;
    std::function<void(const std::string&)> onDocCreated;

    // View models -------------------------------------------------------------------------------
    // One per task of the feed, in the same order.
    const std::vector<ZezuzozTask>& factoryTasks() const { return m_zezuzozTasks; }
    // Counts every write of the task view models, so caches compare a number, not the list.
    std::uint64_t tasksRevision() const { return m_tasksRevision; }
    const std::vector<Goal>& zezuzozGoals() const { return m_zezuzozGoals; }
    const std::vector<IntakeRequest>& intake() const { return m_intake; }
    const std::optional<RiskPolicy>& factoryPolicy() const { return m_riskPolicy; }
    // Accepted risk per goal id; the first acceptance of a goal counts.
    const std::map<std::string, RiskAcceptance>& riskAcceptances() const { return m_riskAcceptances; }
    // Task id to the people who have it open, in presence order, without the signed-in person.
    static std::map<std::string, std::vector<Agent>> viewers(const std::vector<Wire::Presence>& online,
                                                             const std::optional<std::string>& me,
                                                             const std::vector<Wire::Member>& members);
    // Shows a task action's expected result at once; the factory's next version replaces it.
    void expect(const std::string& taskId, const std::function<void(ZezuzozTask&)>& change);
    // A task action: its expected result shown at once, then its message sent. When the message
    // does not go out, the task shows the factory's version again.
    bool act(const std::string& taskId, const std::function<void(ZezuzozTask&)>& change, const Wire::ClientMessage& message);

    // Sidebar ----------------------------------------------------------------------------------
    // The signed-in person first, then the people picked, or else those sharing a team, or else all.
    std::vector<Wire::Member> sidebarMembers() const;
    // The person's own machines, then others' machines that are offered to teammates.
    static std::vector<Wire::Machine> sidebarMachines(const std::vector<Wire::Machine>& machines,
                                                      const std::optional<std::string>& me);
    std::vector<Wire::Machine> sidebarMachines() const;
    // The logins picked for the sidebar in this factory; none when never chosen.
    std::optional<std::vector<std::string>> sidebarPicks() const;
    void setSidebarPicks(std::optional<std::vector<std::string>> picks);
    // The order of the sidebar's goals in this factory, as goal ids; none when never set.
    std::optional<std::vector<std::string>> goalOrder() const;
    void setGoalOrder(std::optional<std::vector<std::string>> order);

    // Notifications -------------------------------------------------------------------------------
    // The mentions of the person in the comments new in `now`, in comment order.
    static std::vector<NotificationReason> mentionReasons(const Wire::Task* was, const Wire::Task& now,
                                                          const std::optional<std::string>& me,
                                                          const std::vector<Wire::Member>& members);
    // The tasks whose viewers differ from the map (by login, name and phone flag, in order), with the new list.
    static std::vector<std::pair<std::size_t, std::vector<Agent>>> viewerChanges(
        const std::vector<ZezuzozTask>& tasks, const std::map<std::string, std::vector<Agent>>& viewers);

    // Connection -----------------------------------------------------------------------------
    // Replaces the socket with a new one; nothing while signed out.
    void connectToFactory();
    // The app came to the front: reconnects when the factory has been silent too long.
    void activated();
    // Calls `activated` each time the application becomes the active one, for the client's life.
    void followApplicationState(QGuiApplication& application);
    // The system woke: timers that ran out during the sleep fire, and the link reconnects.
    void woke();

    // Sending ---------------------------------------------------------------------------------
    // Sends at once or not at all: false when the message was not handed to the socket. Offline,
    // every kind but the quiet ones reaches `onRefused`.
    bool send(const Wire::ClientMessage& message) override;
    static bool isQuiet(const Wire::ClientMessage& message);

    // Organisation actions ----------------------------------------------------------------------
    const Wire::Goal* goalRecord(std::string_view id) const { return m_feed.goal(id); }
    bool isFollowing(const Wire::Goal& goal) const;
    // The ids of the goals followed, in at most one pass over the tasks until the feed changes.
    std::set<std::string> followedGoalIDs() const;
    std::vector<std::string> teams() const;
    bool isAdmin() const;
    std::vector<Wire::Recurring> recurring(std::string_view goalId) const;
    const Wire::MergeHold* mergeHold(const std::optional<std::string>& repo) const;
    const Wire::RepoWorktreeScripts* scripts(std::string_view repo) const;
    const Wire::RepoSetupRun* setupRun(std::string_view repo) const;
    // The doc editor's page on the factory. It carries no token: the long-lived bearer token never
    // reaches a web page, so the page signs in on its own or says it cannot.
    std::optional<std::string> docEmbedURL() const;
    // The doc a message announces as made by the pending "doc.create": only its echo of the request's id counts.
    static std::optional<std::string> createdDocId(const std::optional<std::string>& pendingRequest, const Wire::ServerToClient& message);

    // Sends "doc.create" with a new request id, which it returns; the doc that answers it is opened.
    std::string createDoc(std::string title, std::optional<std::string> goal);
    void renameDoc(std::string id, std::string title);
    void moveDoc(std::string id, std::optional<std::string> goal);
    void archiveDoc(std::string id, bool archived);
    // A command of the doc editor, as its loose JSON object; anything but its ten kinds is dropped.
    bool sendDocCommand(const std::string& json);
    // The whole new list of notes: changed notes are saved half a second after their last edit,
    // removed ones deleted at once. Edits that cannot be sent wait for the next connection to the
    // same factory.
    void updateNotes(std::vector<Note> notes);
    void deleteRecurring(const std::string& id);
    // Goals are named by id: two goals may share a name.
    void follow(const std::string& goalId, bool following);
    void scout(const std::string& goalId);
    void loadOlder(const std::string& goalId);
    void fetchTask(const std::string& id);
    // Keeps the minute's look at ages going for a screen that shows ages of its own, made from the
    // feed; `agesTicked` tells each look.
    void followShownAges();
    void releaseMerges(std::string repo);
    void saveScripts(Wire::WorktreeScripts scripts, std::optional<Wire::PromptAdditions> prompts, std::string repo);
    // Sends the policy as this person changed it. The policy shown everywhere stays the factory's
    // until the factory sends it back; `policyEditing` holds the change meanwhile and, when it
    // cannot go out or the factory refuses it, why. `holds` tells the echo by what the sender edits.
    void sendPolicy(Wire::RiskPolicy policy, SettingsRules::PolicyEditing::Holds holds = SettingsRules::sameSettings);
    // The day report of the local day holding `day`.
    void requestReport(std::chrono::system_clock::time_point day);

    // Session streams -------------------------------------------------------------------------
    void openSession(std::string machine, std::string agent, std::string cwd);
    void subscribeEvents(const std::string& machine, const std::string& id, std::optional<std::uint64_t> since = std::nullopt);
    void unsubscribeEvents(const std::string& machine, const std::string& id);
    // False when the input was not handed to the socket (offline).
    bool sendInput(std::string machine, std::string id, Wire::SessionInput input);
    // The task this person is looking at, for the others' presence.
    void view(std::optional<std::string> task);

    // Sign-in ---------------------------------------------------------------------------------
    // Makes the result's factory current, stores its token and connects. `done` hears whether the
    // token store kept the token (the client is signed in either way, for this run).
    void signIn(ZezuzozAPI::SignInResult result, std::function<void(Keychain::Result<void>)> done = {});
    // Makes a saved factory current; false when no token is stored for it.
    void switchTo(const SavedZezuzoz& factory, std::function<void(bool)> done);
    // Forgets the current factory: token, saved entry, its local state; falls back to the most
    // recently used other factory. A token that cannot be removed is reported through `done`
    // and the notice.
    void signOut(std::function<void(Keychain::Result<void>)> done = {});
    // A token for a named login from a development factory; only in debug builds.
    static HTTPCall devSignIn(HTTPTransport& transport, const boost::urls::url& server, std::optional<std::string> as,
                              ZezuzozAPI::Completion<ZezuzozAPI::SignInResult> done);

    // The client's seam for its HTTP-side parts.
    std::optional<boost::urls::url> server() const override { return m_server; }
    std::optional<std::string> token() const override { return m_token; }
    std::uint64_t generation() const override { return m_generation; }
    const FeedState& feed() const override { return m_feed; }
    void showNotice(std::string text) override;
    HTTPTransport& transport() override { return m_transport; }

    // The factory's HTTP side, each part owning its own state and telling its own changes: plain
    // calls (icon removal, display name, enrolment), attachments, the factory's icon, review data
    // (diffs, commits, threads, check logs, time by goal) and machines (runner updates, agent
    // sign-in). Each is emptied with the rest of the factory's state on sign-out and switch.
    // The records as views read them, and the signals that tell their changes.
    ZezuzozRecords& records() { return m_records; }
    const ZezuzozRecords& records() const { return m_records; }
    ZezuzozRequests& requests() { return m_requests; }
    ZezuzozAttachments& attachments() { return m_attachments; }
    const ZezuzozAttachments& attachments() const { return m_attachments; }
    ZezuzozIcon& factoryIcon() { return m_icon; }
    const ZezuzozIcon& factoryIcon() const { return m_icon; }
    ZezuzozReviewData& review() { return m_review; }
    const ZezuzozReviewData& review() const { return m_review; }
    ZezuzozMachines& machines() { return m_machines; }
    const ZezuzozMachines& machines() const { return m_machines; }

    // By task id.
    const std::map<std::string, TaskChanges>& taskChanges() const { return m_taskChanges; }
    // Each returns at once when the entry already holds, or is loading, this key.
    void loadDiff(const std::string& task, const std::string& key);
    void loadCommits(const std::string& task, const std::string& key);

    // Applies one server message; the receive path calls it, tests and the demo may too.
    void apply(Wire::ServerToClient message);

private slots:
    void prepareForSleep(bool goingToSleep);

private:
    struct EventSubscription {
        std::string machine;
        int holders = 0;
    };
    // A local change shown before the factory answers, undone when its message does not go out.
    struct Optimistic {
        Wire::ClientMessage message;
        std::function<void()> undo;
    };

    // LiveSocketDriver::Listener
    void connectionStatusChanged(const LiveConnection::Status& status) override;
    void connectionMessage(Wire::ServerToClient& message) override;
    void connectionUnreadableFrame(const std::string& description) override;
    void connectionHeldUnsent(const std::vector<std::string>& texts) override;
    Preparation preparation() override;

    // The task view models of a snapshot, made on the worker that read it, with what they were made
    // from, and the snapshot's tasks already in the feed's list (taken out of the message).
    struct PreparedTasks {
        std::vector<ZezuzozTask> tasks;
        std::optional<std::string> me;
        std::vector<Wire::Goal> goals;
        std::vector<Wire::Member> members;
        std::vector<Wire::Presence> online;
        std::optional<FeedState::SnapshotTasks> feedTasks;
    };
    static PreparedTasks prepareTasks(const Wire::ServerToClientSnapshot& snapshot, std::chrono::system_clock::time_point now);
    // The prepared view models when they were made from what the feed now holds; empty otherwise.
    std::vector<ZezuzozTask> takePreparedTasks();
    FeedChange applyToFeed(Wire::ServerToClient&& message);
    void followWorkedIn(const FeedChange& change);

    // State
    void resetFactoryState();
    void restoreFactory();
    void watchSleep();
    // Stores a field and tells its group, only when the value changed.
    template <class T>
    void assign(T& field, T value, void (ZezuzozRecords::*signal)())
    {
        if (field == value)
            return;
        field = std::move(value);
        emit(m_records.*signal)();
    }
    void setNotice(std::optional<std::string> text);

    // Applying
    struct OwnKinds;
    void takeExtras(Wire::ServerToClientSnapshot& snapshot);
    void takeFactoryPolicy(const Wire::RiskPolicy& policy);
    void announce(const FeedChange& change);
    void afterSnapshot();
    void reloadThreadsForLineComment(const std::optional<Wire::Task>& was, const Wire::Task& now);
    void applyEnded(Wire::ServerToClientSessionEnded& ended);
    void applyEvents(Wire::ServerToClientSessionEvents& events);
    void notePrompts(const Wire::ServerToClientSessionEvents& events);
    bool applyError(const Wire::ServerToClientError& error);
    void answerGoalSave(GoalSaveAnswer answer);
    void applyNote(const Wire::Note& note);
    void applyGoalRename(const Wire::Goal& goal);
    void recogniseCreatedDoc(const Wire::ServerToClient& message);

    // View models
    // Every view model converted again; `reset` when the organisation itself was replaced.
    void rebuild(bool reset = false);
    void rebuildGoals();
    void rebuildRisk();
    void rebuildIntake();
    void followMachineAges();
    void applyPresence();
    bool isFollowing(const Wire::Goal& goal, const std::map<std::string, bool>& chosen) const;
    void updateTasks(const FeedChange& change);
    bool addsOwnTask(const FeedChange& change) const;
    // Replaces the task view models; a reset tells views to start over, otherwise the ids that changed are told.
    void setTasks(std::vector<ZezuzozTask> tasks, bool reset);
    // Counts a write of the task view models and tells it.
    void tellTasks(const ListChanges& changes);
    // Converts again the tasks whose age texts have become untrue, and looks again a minute later.
    void refreshAges();
    // Looks at ages a minute from now while anything converted carries one.
    void followAges();
    ZezuzozTask adapt(const Wire::Task& task, const std::map<std::string, std::vector<Agent>>& viewers) const;
    std::map<std::string, std::vector<Agent>> currentViewers() const;
    void updateViewModels(const FeedChange& change);

    // Notifications
    void notify(const std::optional<Wire::Task>& was, const Wire::Task& now);

    // Sending
    bool write(const Wire::ClientMessage& message);
    bool sendOptimistic(const Wire::ClientMessage& message, std::function<void()> undo);
    void sendFailed(const Wire::ClientMessage& message);

    // Notes
    void scheduleNoteSave(const Note& note);
    void saveNote(const std::string& id);
    void sendWaitingNotes();
    std::map<std::string, Wire::Note>& waitingNotes();

    // Sessions
    NativeSessionStore& store(const std::string& session);
    void startEvents(const std::string& machine, const std::string& id, std::optional<std::uint64_t> since);
    void resubscribeEvents();
    // Drops the store of a session that ended, now or once the last view lets go of its stream.
    void closeSessionStore(const std::string& id);
    void dropSessionStore(const std::string& id);

    // Sidebar
    std::optional<std::vector<std::string>> storedList(const std::string& key) const;
    void storeList(const std::string& key, const std::optional<std::vector<std::string>>& list);

    // Sign-in
    void remember();
    void adopt(const boost::urls::url& server, std::string token, std::string org);

    ZezuzozRecords m_records;
    UserDefaults& m_defaults;
    Keychain m_keychain;
    HTTPTransport& m_transport;
    UserNotifier* m_notifier;
    LiveData* m_liveData;
    std::unique_ptr<LiveTimers> m_timers;
    SystemClock m_now;
    std::unique_ptr<LiveSocketDriver> m_driver;

    FeedState m_feed;
    std::optional<boost::urls::url> m_server;
    std::optional<std::string> m_token;
    std::string m_org;
    std::vector<SavedZezuzoz> m_savedFactories;
    // The member a sign-in named, until the factory's snapshot says who is signed in.
    std::optional<Wire::Member> m_signedInMember;
    // Changes with every sign-in, switch and sign-out.
    std::uint64_t m_generation = 0;
    bool m_followingAges = false;
    // Until when the intake requests' age texts read true.
    std::chrono::system_clock::time_point m_intakeTrueUntil = std::chrono::system_clock::time_point::max();
    std::chrono::system_clock::time_point m_riskTrueUntil = std::chrono::system_clock::time_point::max();
    // Until when the ages the screens make from the feed's machines read true.
    std::chrono::system_clock::time_point m_machineAgesTrueUntil = std::chrono::system_clock::time_point::max();
    std::optional<std::chrono::system_clock::time_point> m_reconnectingSince;
    bool m_restoring = false;

    std::vector<EndRecord> m_ends;
    std::vector<Note> m_notes;
    std::optional<std::string> m_pendingDocRequest;
    std::vector<Wire::Memory> m_memories;
    std::map<std::string, Wire::Draft> m_drafts;
    std::map<std::string, bool> m_localFollows;
    // The goals the signed-in person owns or reviews a task in: found by a scan of every task when
    // first asked, then kept from each message's change.
    mutable std::optional<GoalFollows::WorkedIn> m_workedIn;
    std::set<std::string> m_deletedRecurring;
    SettingsRules::PolicyEditing m_policyEditing;
    std::optional<Wire::QuietHours> m_quietHours;
    std::map<std::string, Wire::ScoutRun> m_scoutRuns;
    std::map<std::string, Wire::RepoSetupRun> m_setupRuns;
    std::optional<Wire::PromptAdditions> m_prompts;
    std::optional<std::vector<Wire::McpConnector>> m_connectors;
    std::optional<std::vector<Wire::Integration>> m_integrations;
    std::vector<Wire::RepoWorktreeScripts> m_repoScripts;
    std::vector<std::string> m_repoOwners;
    std::optional<Wire::GitHubAppInfo> m_githubApp;
    std::vector<Wire::RunnerRelease> m_runnerReleases;
    std::optional<Wire::ServerUpdate> m_serverUpdate;
    std::optional<Wire::StatsSummary> m_stats;
    std::optional<Wire::DayReport> m_dayReport;
    std::optional<Toast> m_toast;
    std::optional<std::string> m_notice;
    int m_goalUpdates = 0;
    bool m_savingGoal = false;
    std::optional<std::string> m_awaitedGoalSave;
    std::optional<GoalSaveAnswer> m_goalSaveAnswer;
    bool m_echoesRequestIds = false;
    std::map<std::string, std::string> m_goalRenames;
    std::map<std::string, std::unique_ptr<NativeSessionStore>> m_nativeEvents;
    // Per session, its last prompt event as the factory's batches numbered it, and whether a
    // resolution of it came after; kept for every session, followed or not, until it ends.
    struct SessionPrompt {
        std::string epoch;
        std::uint64_t seq = 0;
        std::string id;
        bool resolved = false;
    };
    std::map<std::string, SessionPrompt> m_sessionPrompts;
    std::map<std::string, EventSubscription> m_eventSubscriptions;
    // Ended sessions whose store waits for its last holder to go.
    std::set<std::string> m_endedSessions;
    std::optional<std::string> m_viewing;
    std::vector<Optimistic> m_optimistic;
    // Note saves not yet sent, per factory key, so that an edit made offline or just before a
    // switch reaches its own factory on the next connection there and never another one.
    std::map<std::string, std::map<std::string, Wire::Note>> m_waitingNotes;
    std::set<std::string> m_debouncedNotes;

    std::vector<ZezuzozTask> m_zezuzozTasks;
    std::optional<PreparedTasks> m_preparedTasks;
    std::uint64_t m_tasksRevision = 0;
    std::vector<Goal> m_zezuzozGoals;
    std::vector<IntakeRequest> m_intake;
    std::optional<RiskPolicy> m_riskPolicy;
    std::map<std::string, RiskAcceptance> m_riskAcceptances;

    std::unique_ptr<DesktopFileOpener> m_desktopOpener;
    ZezuzozRequests m_requests;
    ZezuzozAttachments m_attachments;
    ZezuzozIcon m_icon;
    ZezuzozReviewData m_review;
    ZezuzozMachines m_machines;
    std::map<std::string, TaskChanges> m_taskChanges;
    // Per task, the number of the latest diff load; a parse that finishes for an older one is dropped.
    std::map<std::string, std::uint64_t> m_diffLoads;
};
