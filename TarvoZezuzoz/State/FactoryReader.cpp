#include "FactoryReader.h"

#include <TarvoZezuzoz/Live/SessionEventHold.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>

FactoryReader::FactoryReader(ZezuzozClient& client, QObject* parent) : QObject(parent), m_client(client) {}

bool FactoryReader::hasSnapshot() const
{
    return m_client.hasSnapshot();
}

std::vector<Wire::Member> FactoryReader::sidebarMembers() const
{
    return m_client.sidebarMembers();
}

const std::vector<Wire::Memory>& FactoryReader::memories() const
{
    return m_client.memories();
}

std::optional<std::vector<std::string>> FactoryReader::sidebarPicks() const
{
    return m_client.sidebarPicks();
}

const std::optional<std::vector<Wire::McpConnector>>& FactoryReader::connectors() const
{
    return m_client.connectors();
}

const std::optional<std::vector<Wire::Integration>>& FactoryReader::integrations() const
{
    return m_client.integrations();
}

const std::optional<RiskPolicy>& FactoryReader::factoryPolicy() const
{
    return m_client.riskPolicy();
}

const std::optional<Wire::DayReport>& FactoryReader::dayReport() const
{
    return m_client.dayReport();
}

const std::optional<Wire::StatsSummary>& FactoryReader::stats() const
{
    return m_client.stats();
}

const LiveConnection::Status& FactoryReader::status() const
{
    return m_client.status();
}

bool FactoryReader::isSignedIn() const
{
    return m_client.isSignedIn();
}

const std::string& FactoryReader::org() const
{
    return m_client.org();
}

std::string FactoryReader::orgName() const
{
    return m_client.orgName();
}

std::string FactoryReader::serverKey() const
{
    return m_client.serverKey();
}

std::optional<boost::urls::url> FactoryReader::server() const
{
    return m_client.server();
}

const std::vector<SavedZezuzoz>& FactoryReader::savedFactories() const
{
    return m_client.savedFactories();
}

const std::optional<Wire::Member>& FactoryReader::signedInMember() const
{
    return m_client.me();
}

bool FactoryReader::isAdmin() const
{
    return m_client.isAdmin();
}

std::vector<std::string> FactoryReader::teams() const
{
    return m_client.teams();
}

const FeedState& FactoryReader::feed() const
{
    return m_client.feed();
}

const std::optional<std::string>& FactoryReader::displayName() const
{
    return m_client.displayName();
}

const std::vector<ZezuzozTask>& FactoryReader::factoryTasks() const
{
    return m_client.factoryTasks();
}

const Wire::Goal* FactoryReader::goalRecord(std::string_view id) const
{
    return m_client.goal(std::move(id));
}

const std::optional<Wire::QuietHours>& FactoryReader::quietHours() const
{
    return m_client.quietHours();
}

const std::map<std::string, Wire::ScoutRun>& FactoryReader::scoutRuns() const
{
    return m_client.scoutRuns();
}

const std::optional<Wire::PromptAdditions>& FactoryReader::prompts() const
{
    return m_client.prompts();
}

const std::vector<std::string>& FactoryReader::repoOwners() const
{
    return m_client.repoOwners();
}

const std::optional<Wire::GitHubAppInfo>& FactoryReader::githubApp() const
{
    return m_client.githubApp();
}

const std::vector<Wire::RunnerRelease>& FactoryReader::runnerReleases() const
{
    return m_client.runnerReleases();
}

const std::optional<Wire::ServerUpdate>& FactoryReader::serverUpdate() const
{
    return m_client.serverUpdate();
}

const std::optional<Wire::RiskPolicy>& FactoryReader::policyRecord() const
{
    return m_client.policy();
}

const SettingsRules::PolicyEditing& FactoryReader::policyEditing() const
{
    return m_client.policyEditing();
}

const Wire::MergeHold* FactoryReader::mergeHold(const std::optional<std::string>& repo) const
{
    return m_client.mergeHold(repo);
}

const Wire::RepoWorktreeScripts* FactoryReader::scripts(std::string_view repo) const
{
    return m_client.scripts(std::move(repo));
}

ZezuzozRequests& FactoryReader::requests() const
{
    return m_client.requests();
}

ZezuzozReviewData& FactoryReader::review() const
{
    return m_client.review();
}

ZezuzozMachines& FactoryReader::machines() const
{
    return m_client.machines();
}

ZezuzozAttachments& FactoryReader::attachments() const
{
    return m_client.attachments();
}

ZezuzozIcon& FactoryReader::factoryIcon() const
{
    return m_client.factoryIcon();
}

void FactoryReader::setSidebarPicks(std::optional<std::vector<std::string>> picks)
{
    m_client.setSidebarPicks(std::move(picks));
}

void FactoryReader::requestReport(std::chrono::system_clock::time_point day)
{
    m_client.requestReport(day);
}

void FactoryReader::fetchTask(const std::string& id)
{
    m_client.fetchTask(id);
}

void FactoryReader::scout(const std::string& goalId)
{
    m_client.scout(goalId);
}

void FactoryReader::releaseMerges(std::string repo)
{
    m_client.releaseMerges(std::move(repo));
}

void FactoryReader::deleteRecurring(const std::string& id)
{
    m_client.deleteRecurring(id);
}

void FactoryReader::sendPolicy(Wire::RiskPolicy policy, SettingsRules::PolicyEditing::Holds holds)
{
    m_client.sendPolicy(std::move(policy), std::move(holds));
}

std::string FactoryReader::createDoc(std::string title, std::optional<std::string> goal)
{
    return m_client.createDoc(std::move(title), std::move(goal));
}

void FactoryReader::renameDoc(std::string id, std::string title)
{
    m_client.renameDoc(std::move(id), std::move(title));
}

void FactoryReader::moveDoc(std::string id, std::optional<std::string> goal)
{
    m_client.moveDoc(std::move(id), std::move(goal));
}

void FactoryReader::archiveDoc(std::string id, bool archived)
{
    m_client.archiveDoc(std::move(id), archived);
}

std::optional<std::string> FactoryReader::docEmbedURL() const
{
    return m_client.docEmbedURL();
}

bool FactoryReader::sendDocCommand(const std::string& json)
{
    return m_client.sendDocCommand(json);
}

std::optional<std::chrono::system_clock::time_point> FactoryReader::reconnectingSince() const
{
    return m_client.reconnectingSince();
}

const std::vector<Goal>& FactoryReader::zezuzozGoals() const
{
    return m_client.zezuzozGoals();
}

const std::map<std::string, std::string>& FactoryReader::goalRenames() const
{
    return m_client.goalRenames();
}

std::optional<std::string> FactoryReader::toastText() const
{
    if (!m_client.toast())
        return std::nullopt;
    return m_client.toast()->text;
}

std::optional<std::string> FactoryReader::toastTask() const
{
    if (!m_client.toast())
        return std::nullopt;
    return m_client.toast()->taskID;
}

void FactoryReader::view(std::optional<std::string> task)
{
    m_client.view(std::move(task));
}

void FactoryReader::followShownAges()
{
    m_client.followShownAges();
}

std::function<ZezuzozClient*()> FactoryReader::clientSource() const
{
    return [&client = m_client] { return &client; };
}

const std::map<std::string, TaskChanges>& FactoryReader::taskChanges() const
{
    return m_client.taskChanges();
}

void FactoryReader::loadDiff(const std::string& task, const std::string& key)
{
    m_client.loadDiff(task, key);
}

void FactoryReader::loadCommits(const std::string& task, const std::string& key)
{
    m_client.loadCommits(task, key);
}

bool FactoryReader::promptResolved(const std::string& session) const
{
    return m_client.promptResolved(session);
}

const std::optional<std::string>& FactoryReader::notice() const
{
    return m_client.notice();
}

const std::optional<GoalSaveAnswer>& FactoryReader::goalSaveAnswer() const
{
    return m_client.goalSaveAnswer();
}

int FactoryReader::goalUpdates() const
{
    return m_client.goalUpdates();
}

bool FactoryReader::echoesRequestIds() const
{
    return m_client.echoesRequestIds();
}

void FactoryReader::awaitGoalSave(std::string requestID)
{
    m_client.awaitGoalSave(std::move(requestID));
}

void FactoryReader::setSavingGoal(bool saving)
{
    m_client.setSavingGoal(saving);
}

bool FactoryReader::noticeAnswersGoalSave() const
{
    return m_client.noticeAnswersGoalSave();
}

void FactoryReader::clearNotice()
{
    m_client.clearNotice();
}

const std::vector<EndRecord>& FactoryReader::ends() const
{
    return m_client.ends();
}

std::vector<Wire::Machine> FactoryReader::sidebarMachines() const
{
    return m_client.sidebarMachines();
}

NativeSessionStore* FactoryReader::sessionStore(const std::string& session) const
{
    return m_client.sessionStore(session);
}

void FactoryReader::holdEvents(SessionEventHold& hold, const std::string& machine, const std::string& session)
{
    hold.hold(&m_client, machine, session);
}

ZezuzozClientLink& FactoryReader::link() const
{
    return m_client;
}

void FactoryReader::openSession(std::string machine, std::string agent, std::string cwd)
{
    m_client.openSession(std::move(machine), std::move(agent), std::move(cwd));
}

bool FactoryReader::sendInput(std::string machine, std::string id, Wire::SessionInput input)
{
    return m_client.sendInput(std::move(machine), std::move(id), std::move(input));
}

std::span<const FactoryReader::Relay> FactoryReader::relays()
{
    static const Relay table[] = {
        {&ZezuzozClient::draftsChanged, &FactoryReader::draftsChanged},
        {&ZezuzozClient::dayReportChanged, &FactoryReader::dayReportChanged},
        {&ZezuzozClient::statsChanged, &FactoryReader::statsChanged},
        {&ZezuzozClient::statusChanged, &FactoryReader::statusChanged},
        {&ZezuzozClient::factoryChanged, &FactoryReader::factoryChanged},
        {&ZezuzozClient::savedFactoriesChanged, &FactoryReader::savedFactoriesChanged},
        {&ZezuzozClient::meChanged, &FactoryReader::meChanged},
        {&ZezuzozClient::membersChanged, &FactoryReader::membersChanged},
        {&ZezuzozClient::machinesChanged, &FactoryReader::machinesChanged},
        {&ZezuzozClient::machineAgesChanged, &FactoryReader::machineAgesChanged},
        {&ZezuzozClient::agesTicked, &FactoryReader::agesTicked},
        {&ZezuzozClient::goalsChanged, &FactoryReader::goalsChanged},
        {&ZezuzozClient::feedTasksChanged, &FactoryReader::feedTasksChanged},
        {&ZezuzozClient::factoryTasksChanged, &FactoryReader::factoryTasksChanged},
        {&ZezuzozClient::zezuzozGoalsChanged, &FactoryReader::zezuzozGoalsChanged},
        {&ZezuzozClient::intakeChanged, &FactoryReader::intakeChanged},
        {&ZezuzozClient::followsChanged, &FactoryReader::followsChanged},
        {&ZezuzozClient::onlineChanged, &FactoryReader::onlineChanged},
        {&ZezuzozClient::policyChanged, &FactoryReader::policyChanged},
        {&ZezuzozClient::reposChanged, &FactoryReader::reposChanged},
        {&ZezuzozClient::versionsChanged, &FactoryReader::versionsChanged},
        {&ZezuzozClient::githubStatusChanged, &FactoryReader::githubStatusChanged},
        {&ZezuzozClient::recurringChanged, &FactoryReader::recurringChanged},
        {&ZezuzozClient::docsChanged, &FactoryReader::docsChanged},
        {&ZezuzozClient::docThreadsChanged, &FactoryReader::docThreadsChanged},
        {&ZezuzozClient::decisionsChanged, &FactoryReader::decisionsChanged},
        {&ZezuzozClient::pagingChanged, &FactoryReader::pagingChanged},
        {&ZezuzozClient::notesChanged, &FactoryReader::notesChanged},
        {&ZezuzozClient::memoriesChanged, &FactoryReader::memoriesChanged},
        {&ZezuzozClient::runsChanged, &FactoryReader::runsChanged},
        {&ZezuzozClient::quietHoursChanged, &FactoryReader::quietHoursChanged},
        {&ZezuzozClient::settingsChanged, &FactoryReader::settingsChanged},
        {&ZezuzozClient::sidebarPicksChanged, &FactoryReader::sidebarPicksChanged},
        {&ZezuzozClient::goalOrderChanged, &FactoryReader::goalOrderChanged},
        {&ZezuzozClient::taskChangesChanged, &FactoryReader::taskChangesChanged},
        {&ZezuzozClient::sessionPromptsChanged, &FactoryReader::sessionPromptsChanged},
        {&ZezuzozClient::noticeChanged, &FactoryReader::noticeChanged},
        {&ZezuzozClient::goalSaveAnswered, &FactoryReader::goalSaveAnswered},
        {&ZezuzozClient::endsChanged, &FactoryReader::endsChanged},
        {&ZezuzozClient::sessionStoresChanged, &FactoryReader::sessionStoresChanged},
        {&ZezuzozClient::toastChanged, &FactoryReader::toastChanged},
    };
    return table;
}

void FactoryReader::followClient()
{
    for (const auto& [signal, relay] : relays())
        connect(&m_client, signal, this, relay);
}
