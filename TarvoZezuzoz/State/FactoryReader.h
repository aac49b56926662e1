#pragma once

// What views read of the organisation shown, the factory's while signed in and the sample one
// otherwise: its tasks through the app state, and the factory's own records. The client's changes
// are told again as this object's signals, after the app state has taken them in.

#include <TarvoZezuzoz/Live/EndRecord.h>
#include <TarvoZezuzoz/Live/GoalSaveAnswer.h>
#include <TarvoZezuzoz/Live/TaskChanges.h>
#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/Goal.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/Settings/PolicyEditing.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Client/LiveConnection.h>
#include <TarvoKit/Client/SavedZezuzoz.h>
#include <TarvoKit/Wire/ServerToClient.h>
#include <TarvoKit/Wire/SessionEvents.h>

#include <boost/url/url.hpp>

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AppState;
class ChangeStream;
class NativeSessionStore;
class SessionEventHold;
class ZezuzozAttachments;
class ZezuzozClient;
class ZezuzozClientLink;
class ZezuzozIcon;
class ZezuzozMachines;
class ZezuzozRequests;
class ZezuzozReviewData;

class FactoryReader final : public QObject {
    Q_OBJECT

public:
    FactoryReader(AppState& state, ZezuzozClient& client, QObject* parent = nullptr);

    // The client's tasks while signed in, else the sample tasks.
    const std::vector<ZezuzozTask>& tasks() const;
    // The task with exactly this id; none for an unknown id, never another task.
    const ZezuzozTask* task(std::string_view id) const;
    // Counts every write of the tasks shown, so caches compare a number, not the list.
    std::uint64_t tasksRevision() const;
    // The ids of the tasks, goals and members that change, in either mode.
    ChangeStream& changes() const;
    // Signed in to a factory.
    bool isLive() const;
    // Signed in, and the live socket is up.
    bool isConnected() const;
    // The factory's member in live mode, the sample person otherwise.
    Agent me() const;
    // The factory goal with this id; none in demo mode or when the factory has no such goal.
    const Wire::Goal* factoryGoal(std::string_view id) const;
    // This factory's key for per-factory preferences, or "mockup" in demo mode.
    std::string factoryKey() const;

    // The factory's records: empty while signed out ----------------------------------------------
    bool hasSnapshot() const;
    std::vector<Wire::Member> sidebarMembers() const;
    const std::vector<Wire::Memory>& memories() const;
    std::optional<std::vector<std::string>> sidebarPicks() const;
    const std::optional<std::vector<Wire::McpConnector>>& connectors() const;
    const std::optional<std::vector<Wire::Integration>>& integrations() const;
    const std::optional<RiskPolicy>& riskPolicy() const;
    const std::optional<Wire::DayReport>& dayReport() const;
    const std::optional<Wire::StatsSummary>& stats() const;
    const LiveConnection::Status& status() const;
    bool isSignedIn() const;
    const std::string& org() const;
    std::string orgName() const;
    std::string serverKey() const;
    std::optional<boost::urls::url> server() const;
    const std::vector<SavedZezuzoz>& savedFactories() const;
    // The signed-in member as the factory knows them.
    const std::optional<Wire::Member>& member() const;
    bool isAdmin() const;
    std::vector<std::string> teams() const;
    const FeedState& feed() const;
    const std::optional<std::string>& displayName() const;
    const std::vector<ZezuzozTask>& zezuzozTasks() const;
    const Wire::Goal* goal(std::string_view id) const;
    const std::optional<Wire::QuietHours>& quietHours() const;
    const std::map<std::string, Wire::ScoutRun>& scoutRuns() const;
    const std::optional<Wire::PromptAdditions>& prompts() const;
    const std::vector<std::string>& repoOwners() const;
    const std::optional<Wire::GitHubAppInfo>& githubApp() const;
    const std::vector<Wire::RunnerRelease>& runnerReleases() const;
    const std::optional<Wire::ServerUpdate>& serverUpdate() const;
    const std::optional<Wire::RiskPolicy>& policy() const;
    const SettingsRules::PolicyEditing& policyEditing() const;
    const Wire::MergeHold* mergeHold(const std::optional<std::string>& repo) const;
    const Wire::RepoWorktreeScripts* scripts(std::string_view repo) const;
    // The tasks' diffs and commits loaded so far, by task id; the loads ask the client for them.
    const std::map<std::string, TaskChanges>& taskChanges() const;
    void loadDiff(const std::string& task, const std::string& key);
    void loadCommits(const std::string& task, const std::string& key);
    // Whether the session's prompt was answered since its agent asked it.
    bool promptResolved(const std::string& session) const;
    const std::optional<std::string>& notice() const;
    const std::optional<GoalSaveAnswer>& goalSaveAnswer() const;
    // The goal editor's save: how many goal updates arrived, whether the factory echoes request ids,
    // the wait for one request's answer, and whether a notice now answers the save.
    int goalUpdates() const;
    bool echoesRequestIds() const;
    void awaitGoalSave(std::string requestID);
    void setSavingGoal(bool saving);
    bool noticeAnswersGoalSave() const;
    void clearNotice();

    // The client's parts (machines, attachments, the factory's icon).
    ZezuzozRequests& requests() const;
    ZezuzozReviewData& review() const;
    ZezuzozMachines& machines() const;
    ZezuzozAttachments& attachments() const;
    ZezuzozIcon& factoryIcon() const;

    // What the factory loads or does for this person.
    void setSidebarPicks(std::optional<std::vector<std::string>> picks);
    void requestReport(std::chrono::system_clock::time_point day);
    void fetchTask(const std::string& id);
    void scout(const std::string& goalId);
    void releaseMerges(std::string repo);
    void deleteRecurring(const std::string& id);
    void sendPolicy(Wire::RiskPolicy policy, SettingsRules::PolicyEditing::Holds holds = SettingsRules::sameSettings);
    // Sends "doc.create" with a new request id, which it returns; the doc that answers it is opened.
    std::string createDoc(std::string title, std::optional<std::string> goal);
    void renameDoc(std::string id, std::string title);
    void moveDoc(std::string id, std::optional<std::string> goal);
    void archiveDoc(std::string id, bool archived);
    // The address the doc editor loads a live doc from; none until the factory tells it.
    std::optional<std::string> docEmbedURL() const;
    // Hands the doc editor's command to the factory; false when it did not go out.
    bool sendDocCommand(const std::string& json);

    // The window's follow-ups: the link's reconnecting since when, the factory's goals and their
    // renames, the client's toast, and the task the person looks at told to the factory.
    std::optional<std::chrono::system_clock::time_point> reconnectingSince() const;
    const std::vector<Goal>& zezuzozGoals() const;
    const std::map<std::string, std::string>& goalRenames() const;
    std::optional<std::string> toastText() const;
    // The task the client's toast is about, if any.
    std::optional<std::string> toastTask() const;
    void view(std::optional<std::string> task);
    // Keeps the client's minute look at ages going for a screen with ages of its own (`agesTicked`).
    void followShownAges();
    // Hands a sign-in flow the app state's client at each use, since the flow can outlive it.
    std::function<ZezuzozClient*()> clientSource() const;

    // The machines page and the live session screens ------------------------------------------
    // Recently ended agent sessions, newest first.
    const std::vector<EndRecord>& ends() const;
    // The machines the sidebar lists for this member.
    std::vector<Wire::Machine> sidebarMachines() const;
    // The events read of a live session; none until the factory streams it.
    NativeSessionStore* sessionStore(const std::string& session) const;
    // Holds the event stream of a session for `hold`'s owner.
    void holdEvents(SessionEventHold& hold, const std::string& machine, const std::string& session);
    // The client's seam for the session terminal.
    ZezuzozClientLink& link() const;
    void openSession(std::string machine, std::string agent, std::string cwd);
    // False when the input was not handed to the socket.
    bool sendInput(std::string machine, std::string id, Wire::SessionInput input);

    // Tells the client's signals again as this object's; called once, after the app state follows
    // them itself, so that what the state answers has changed when a view hears of it.
    void followClient();

signals:
    void draftsChanged();
    // The update checks of the machines changed.
    void runnerChecksChanged();
    void dayReportChanged();
    void statsChanged();
    void statusChanged();
    void factoryChanged();
    void savedFactoriesChanged();
    void meChanged();
    void membersChanged();
    void machinesChanged();
    void machineAgesChanged();
    void agesTicked();
    void goalsChanged();
    void tasksChanged();
    void zezuzozTasksChanged();
    void zezuzozGoalsChanged();
    void intakeChanged();
    void followsChanged();
    void onlineChanged();
    void policyChanged();
    void reposChanged();
    void versionsChanged();
    void githubStatusChanged();
    void recurringChanged();
    void docsChanged();
    void docThreadsChanged();
    void decisionsChanged();
    void pagingChanged();
    void notesChanged();
    void memoriesChanged();
    void runsChanged();
    void quietHoursChanged();
    void settingsChanged();
    void sidebarPicksChanged();
    void goalOrderChanged();
    // The factory's icon was read again.
    void factoryIconChanged();
    void taskChangesChanged();
    void sessionPromptsChanged();
    void noticeChanged();
    void goalSaveAnswered();
    // The review part's: a commit's diff or the threads on a change set arrived.
    void commitDiffsChanged();
    void threadsChanged();

    void endsChanged();
    void sessionStoresChanged();
    // The machines part's sign-ins of agents and its changes under way.
    void agentLoginsChanged();
    void machineChangesChanged();

    void toastChanged();

private:
    AppState& m_state;
    ZezuzozClient& m_client;
};
