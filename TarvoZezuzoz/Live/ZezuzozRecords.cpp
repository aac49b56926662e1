#include "ZezuzozRecords.h"

#include <TarvoZezuzoz/Live/SessionEventHold.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>

ZezuzozRecords::ZezuzozRecords(ZezuzozClient& client, QObject* parent) : QObject(parent), m_client(client) {}

bool ZezuzozRecords::hasSnapshot() const
{
    return m_client.hasSnapshot();
}

std::vector<Wire::Member> ZezuzozRecords::sidebarMembers() const
{
    return m_client.sidebarMembers();
}

const std::vector<Wire::Memory>& ZezuzozRecords::memories() const
{
    return m_client.memories();
}

std::optional<std::vector<std::string>> ZezuzozRecords::sidebarPicks() const
{
    return m_client.sidebarPicks();
}

const std::optional<std::vector<Wire::McpConnector>>& ZezuzozRecords::connectors() const
{
    return m_client.connectors();
}

const std::optional<std::vector<Wire::Integration>>& ZezuzozRecords::integrations() const
{
    return m_client.integrations();
}

const std::optional<RiskPolicy>& ZezuzozRecords::factoryPolicy() const
{
    return m_client.factoryPolicy();
}

const std::optional<Wire::DayReport>& ZezuzozRecords::dayReport() const
{
    return m_client.dayReport();
}

const std::optional<Wire::StatsSummary>& ZezuzozRecords::stats() const
{
    return m_client.stats();
}

const LiveConnection::Status& ZezuzozRecords::status() const
{
    return m_client.status();
}

bool ZezuzozRecords::isSignedIn() const
{
    return m_client.isSignedIn();
}

const std::string& ZezuzozRecords::org() const
{
    return m_client.org();
}

std::string ZezuzozRecords::orgName() const
{
    return m_client.orgName();
}

std::string ZezuzozRecords::serverKey() const
{
    return m_client.serverKey();
}

std::optional<boost::urls::url> ZezuzozRecords::server() const
{
    return m_client.server();
}

const std::vector<SavedZezuzoz>& ZezuzozRecords::savedFactories() const
{
    return m_client.savedFactories();
}

const std::optional<Wire::Member>& ZezuzozRecords::signedInMember() const
{
    return m_client.signedInMember();
}

bool ZezuzozRecords::isAdmin() const
{
    return m_client.isAdmin();
}

std::vector<std::string> ZezuzozRecords::teams() const
{
    return m_client.teams();
}

const FeedState& ZezuzozRecords::feed() const
{
    return m_client.feed();
}

const std::optional<std::string>& ZezuzozRecords::displayName() const
{
    return m_client.displayName();
}

const std::vector<ZezuzozTask>& ZezuzozRecords::factoryTasks() const
{
    return m_client.factoryTasks();
}

const Wire::Goal* ZezuzozRecords::goalRecord(std::string_view id) const
{
    return m_client.goalRecord(std::move(id));
}

const std::optional<Wire::QuietHours>& ZezuzozRecords::quietHours() const
{
    return m_client.quietHours();
}

const std::map<std::string, Wire::ScoutRun>& ZezuzozRecords::scoutRuns() const
{
    return m_client.scoutRuns();
}

const std::optional<Wire::PromptAdditions>& ZezuzozRecords::prompts() const
{
    return m_client.prompts();
}

const std::vector<std::string>& ZezuzozRecords::repoOwners() const
{
    return m_client.repoOwners();
}

const std::optional<Wire::GitHubAppInfo>& ZezuzozRecords::githubApp() const
{
    return m_client.githubApp();
}

const std::vector<Wire::RunnerRelease>& ZezuzozRecords::runnerReleases() const
{
    return m_client.runnerReleases();
}

const std::optional<Wire::ServerUpdate>& ZezuzozRecords::serverUpdate() const
{
    return m_client.serverUpdate();
}

const std::optional<Wire::RiskPolicy>& ZezuzozRecords::policyRecord() const
{
    return m_client.policyRecord();
}

const SettingsRules::PolicyEditing& ZezuzozRecords::policyEditing() const
{
    return m_client.policyEditing();
}

const Wire::MergeHold* ZezuzozRecords::mergeHold(const std::optional<std::string>& repo) const
{
    return m_client.mergeHold(repo);
}

const Wire::RepoWorktreeScripts* ZezuzozRecords::scripts(std::string_view repo) const
{
    return m_client.scripts(std::move(repo));
}

ZezuzozRequests& ZezuzozRecords::requests() const
{
    return m_client.requests();
}

ZezuzozReviewData& ZezuzozRecords::review() const
{
    return m_client.review();
}

ZezuzozMachines& ZezuzozRecords::machines() const
{
    return m_client.machines();
}

ZezuzozAttachments& ZezuzozRecords::attachments() const
{
    return m_client.attachments();
}

ZezuzozIcon& ZezuzozRecords::factoryIcon() const
{
    return m_client.factoryIcon();
}

void ZezuzozRecords::setSidebarPicks(std::optional<std::vector<std::string>> picks)
{
    m_client.setSidebarPicks(std::move(picks));
}

void ZezuzozRecords::requestReport(std::chrono::system_clock::time_point day)
{
    m_client.requestReport(day);
}

void ZezuzozRecords::fetchTask(const std::string& id)
{
    m_client.fetchTask(id);
}

void ZezuzozRecords::scout(const std::string& goalId)
{
    m_client.scout(goalId);
}

void ZezuzozRecords::releaseMerges(std::string repo)
{
    m_client.releaseMerges(std::move(repo));
}

void ZezuzozRecords::deleteRecurring(const std::string& id)
{
    m_client.deleteRecurring(id);
}

void ZezuzozRecords::sendPolicy(Wire::RiskPolicy policy, SettingsRules::PolicyEditing::Holds holds)
{
    m_client.sendPolicy(std::move(policy), std::move(holds));
}

std::string ZezuzozRecords::createDoc(std::string title, std::optional<std::string> goal)
{
    return m_client.createDoc(std::move(title), std::move(goal));
}

void ZezuzozRecords::renameDoc(std::string id, std::string title)
{
    m_client.renameDoc(std::move(id), std::move(title));
}

void ZezuzozRecords::moveDoc(std::string id, std::optional<std::string> goal)
{
    m_client.moveDoc(std::move(id), std::move(goal));
}

void ZezuzozRecords::archiveDoc(std::string id, bool archived)
{
    m_client.archiveDoc(std::move(id), archived);
}

std::optional<std::string> ZezuzozRecords::docEmbedURL() const
{
    return m_client.docEmbedURL();
}

bool ZezuzozRecords::sendDocCommand(const std::string& json)
{
    return m_client.sendDocCommand(json);
}

std::optional<std::chrono::system_clock::time_point> ZezuzozRecords::reconnectingSince() const
{
    return m_client.reconnectingSince();
}

const std::vector<Goal>& ZezuzozRecords::zezuzozGoals() const
{
    return m_client.zezuzozGoals();
}

const std::map<std::string, std::string>& ZezuzozRecords::goalRenames() const
{
    return m_client.goalRenames();
}

std::optional<std::string> ZezuzozRecords::toastText() const
{
    if (!m_client.toast())
        return std::nullopt;
    return m_client.toast()->text;
}

std::optional<std::string> ZezuzozRecords::toastTask() const
{
    if (!m_client.toast())
        return std::nullopt;
    return m_client.toast()->taskID;
}

void ZezuzozRecords::view(std::optional<std::string> task)
{
    m_client.view(std::move(task));
}

void ZezuzozRecords::followShownAges()
{
    m_client.followShownAges();
}

std::function<ZezuzozClient*()> ZezuzozRecords::clientSource() const
{
    return [&client = m_client] { return &client; };
}

const std::map<std::string, TaskChanges>& ZezuzozRecords::taskChanges() const
{
    return m_client.taskChanges();
}

void ZezuzozRecords::loadDiff(const std::string& task, const std::string& key)
{
    m_client.loadDiff(task, key);
}

void ZezuzozRecords::loadCommits(const std::string& task, const std::string& key)
{
    m_client.loadCommits(task, key);
}

bool ZezuzozRecords::promptResolved(const std::string& session) const
{
    return m_client.promptResolved(session);
}

const std::optional<std::string>& ZezuzozRecords::notice() const
{
    return m_client.notice();
}

const std::optional<GoalSaveAnswer>& ZezuzozRecords::goalSaveAnswer() const
{
    return m_client.goalSaveAnswer();
}

int ZezuzozRecords::goalUpdates() const
{
    return m_client.goalUpdates();
}

bool ZezuzozRecords::echoesRequestIds() const
{
    return m_client.echoesRequestIds();
}

void ZezuzozRecords::awaitGoalSave(std::string requestID)
{
    m_client.awaitGoalSave(std::move(requestID));
}

void ZezuzozRecords::setSavingGoal(bool saving)
{
    m_client.setSavingGoal(saving);
}

bool ZezuzozRecords::noticeAnswersGoalSave() const
{
    return m_client.noticeAnswersGoalSave();
}

void ZezuzozRecords::clearNotice()
{
    m_client.clearNotice();
}

const std::vector<EndRecord>& ZezuzozRecords::ends() const
{
    return m_client.ends();
}

std::vector<Wire::Machine> ZezuzozRecords::sidebarMachines() const
{
    return m_client.sidebarMachines();
}

NativeSessionStore* ZezuzozRecords::sessionStore(const std::string& session) const
{
    return m_client.sessionStore(session);
}

void ZezuzozRecords::holdEvents(SessionEventHold& hold, const std::string& machine, const std::string& session)
{
    hold.hold(&m_client, machine, session);
}

ZezuzozClientLink& ZezuzozRecords::link() const
{
    return m_client;
}

void ZezuzozRecords::openSession(std::string machine, std::string agent, std::string cwd)
{
    m_client.openSession(std::move(machine), std::move(agent), std::move(cwd));
}

bool ZezuzozRecords::sendInput(std::string machine, std::string id, Wire::SessionInput input)
{
    return m_client.sendInput(std::move(machine), std::move(id), std::move(input));
}
