#pragma once

// The client's records as the app reads them (empty while signed out), the commands views give the
// factory, and the client's other parts (machines, review, attachments, requests, the icon). Its
// signals are the client's own, one per group of records: the client tells each change here, and
// the app state, which follows them before any view exists, has taken a change in when a view hears
// of it. Views read the factory through this part and never include the client.

#include <TarvoZezuzoz/Live/EndRecord.h>
#include <TarvoZezuzoz/Live/GoalSaveAnswer.h>
#include <TarvoZezuzoz/Live/TaskChanges.h>
#include <TarvoZezuzoz/Models/Banners/ListChanges.h>
#include <TarvoZezuzoz/Models/Goal.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/Settings/PolicyEditing.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Client/LiveConnection.h>
#include <TarvoKit/Client/SavedZezuzoz.h>
#include <TarvoKit/Wire/Connectors.h>
#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Memories.h>
#include <TarvoKit/Wire/OrgRepos.h>
#include <TarvoKit/Wire/Planning.h>
#include <TarvoKit/Wire/RiskPolicy.h>
#include <TarvoKit/Wire/Statistics.h>
#include <TarvoKit/Wire/SessionEvents.h>

#include <boost/url/url.hpp>

#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class NativeSessionStore;
class SessionEventHold;
class ZezuzozAttachments;
class ZezuzozClient;
class ZezuzozClientLink;
class ZezuzozIcon;
class ZezuzozMachines;
class ZezuzozRequests;
class ZezuzozReviewData;

class ZezuzozRecords final : public QObject {
    Q_OBJECT

public:
    explicit ZezuzozRecords(ZezuzozClient& client, QObject* parent = nullptr);

    // The factory's records: empty while signed out ----------------------------------------------
    bool hasSnapshot() const;
    std::vector<Wire::Member> sidebarMembers() const;
    const std::vector<Wire::Memory>& memories() const;
    std::optional<std::vector<std::string>> sidebarPicks() const;
    const std::optional<std::vector<Wire::McpConnector>>& connectors() const;
    const std::optional<std::vector<Wire::Integration>>& integrations() const;
    // The factory's policy read as the app's risk model.
    const std::optional<RiskPolicy>& factoryPolicy() const;
    const std::optional<Wire::DayReport>& dayReport() const;
    const std::optional<Wire::StatsSummary>& stats() const;
    const LiveConnection::Status& status() const;
    bool isSignedIn() const;
    const std::string& org() const;
    std::string orgName() const;
    std::string serverKey() const;
    std::optional<boost::urls::url> server() const;
    const std::vector<SavedZezuzoz>& savedFactories() const;
    // The signed-in member as the factory knows them; none while signed out.
    const std::optional<Wire::Member>& signedInMember() const;
    bool isAdmin() const;
    std::vector<std::string> teams() const;
    const FeedState& feed() const;
    const std::optional<std::string>& displayName() const;
    // The factory's tasks, whatever the mode (the task source shows the sample ones while signed out).
    const std::vector<ZezuzozTask>& factoryTasks() const;
    // The client's record of the goal, whatever the mode.
    const Wire::Goal* goalRecord(std::string_view id) const;
    const std::optional<Wire::QuietHours>& quietHours() const;
    const std::map<std::string, Wire::ScoutRun>& scoutRuns() const;
    const std::optional<Wire::PromptAdditions>& prompts() const;
    const std::vector<std::string>& repoOwners() const;
    const std::optional<Wire::GitHubAppInfo>& githubApp() const;
    const std::vector<Wire::RunnerRelease>& runnerReleases() const;
    const std::optional<Wire::ServerUpdate>& serverUpdate() const;
    // The factory's policy as it sent it: what the policy editor edits and sends back.
    const std::optional<Wire::RiskPolicy>& policyRecord() const;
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

    // The client's parts, each with its own signals.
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


signals:
    void statusChanged();
    // server, token, org or display name
    void factoryChanged();
    void savedFactoriesChanged();
    void meChanged();
    // The remembered factory's token is not in the store (or the store failed): only a new
    // sign-in brings it back.
    void tokenMissing();
    void membersChanged();
    void machinesChanged();
    // The machines are as they were, but an age made from them (a reading's, or an offline
    // machine's time since it was last seen) reads otherwise by now.
    void machineAgesChanged();
    // The minute's look at ages was taken: a screen whose own ages read otherwise by now makes them again.
    void agesTicked();
    void taskChangesChanged();
    void goalsChanged();
    // The feed's task records (`feed().tasks()`), which the task models are made from.
    void feedTasksChanged();
    void factoryTasksChanged();
    // Told with every `factoryTasksChanged`: the ids of the task view models that came, went or changed.
    void factoryTaskChanges(const ListChanges& changes);
    void zezuzozGoalsChanged();
    void riskChanged();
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
    void draftsChanged();
    void runsChanged();
    void quietHoursChanged();
    void settingsChanged();
    void statsChanged();
    void dayReportChanged();
    void toastChanged();
    void noticeChanged();
    // The factory refused something without naming the request: any action under way may be it.
    void refusedUnnamed();
    void savingGoalChanged();
    void goalSaveAnswered();
    void endsChanged();
    void sessionPromptsChanged();
    void sessionStoresChanged();
    void pendingDocRequestChanged();
    void goalRenamesChanged();
    void sidebarPicksChanged();
    void goalOrderChanged();

private:
    ZezuzozClient& m_client;
};
