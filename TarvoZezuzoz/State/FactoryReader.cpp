#include "FactoryReader.h"

#include <TarvoZezuzoz/Live/SessionEventHold.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/AppState.h>

namespace {

// What a record reads while no client is set.
template <class T>
const T& none()
{
    static const T empty{};
    return empty;
}

} // namespace

FactoryReader::FactoryReader(AppState& state, QObject* parent) : QObject(parent), m_state(state) {}

const std::vector<ZezuzozTask>& FactoryReader::tasks() const
{
    return m_state.tasks();
}

const ZezuzozTask* FactoryReader::task(std::string_view id) const
{
    return m_state.task(id);
}

std::uint64_t FactoryReader::tasksRevision() const
{
    return m_state.tasksRevision();
}

ChangeStream& FactoryReader::changes() const
{
    return m_state.changes();
}

bool FactoryReader::isLive() const
{
    return m_state.isLive();
}

bool FactoryReader::isConnected() const
{
    return m_state.isConnected();
}

Agent FactoryReader::me() const
{
    return m_state.me();
}

const Wire::Goal* FactoryReader::factoryGoal(std::string_view id) const
{
    return m_state.factoryGoal(id);
}

std::string FactoryReader::factoryKey() const
{
    return m_state.factoryKey();
}

bool FactoryReader::hasSnapshot() const
{
    return m_client && m_client->hasSnapshot();
}

std::vector<Wire::Member> FactoryReader::sidebarMembers() const
{
    return m_client ? m_client->sidebarMembers() : std::vector<Wire::Member>{};
}

std::uint64_t FactoryReader::clientSerial() const
{
    return m_clientSerial;
}

const std::vector<Wire::Memory>& FactoryReader::memories() const
{
    return m_client ? m_client->memories() : none<std::vector<Wire::Memory>>();
}

std::optional<std::vector<std::string>> FactoryReader::sidebarPicks() const
{
    return m_client ? m_client->sidebarPicks() : std::nullopt;
}

const std::optional<std::vector<Wire::McpConnector>>& FactoryReader::connectors() const
{
    return m_client ? m_client->connectors() : none<std::optional<std::vector<Wire::McpConnector>>>();
}

const std::optional<std::vector<Wire::Integration>>& FactoryReader::integrations() const
{
    return m_client ? m_client->integrations() : none<std::optional<std::vector<Wire::Integration>>>();
}

const std::optional<RiskPolicy>& FactoryReader::riskPolicy() const
{
    return m_client ? m_client->riskPolicy() : none<std::optional<RiskPolicy>>();
}

const std::optional<Wire::DayReport>& FactoryReader::dayReport() const
{
    return m_client ? m_client->dayReport() : none<std::optional<Wire::DayReport>>();
}

const std::optional<Wire::StatsSummary>& FactoryReader::stats() const
{
    return m_client ? m_client->stats() : none<std::optional<Wire::StatsSummary>>();
}

bool FactoryReader::hasClient() const
{
    return m_client != nullptr;
}

const LiveConnection::Status& FactoryReader::status() const
{
    return m_client ? m_client->status() : none<LiveConnection::Status>();
}

bool FactoryReader::isSignedIn() const
{
    return m_client && m_client->isSignedIn();
}

const std::string& FactoryReader::org() const
{
    return m_client ? m_client->org() : none<std::string>();
}

std::string FactoryReader::orgName() const
{
    return m_client ? m_client->orgName() : std::string{};
}

std::string FactoryReader::serverKey() const
{
    return m_client ? m_client->serverKey() : std::string{};
}

std::optional<boost::urls::url> FactoryReader::server() const
{
    return m_client ? m_client->server() : std::optional<boost::urls::url>{};
}

const std::vector<SavedZezuzoz>& FactoryReader::savedFactories() const
{
    return m_client ? m_client->savedFactories() : none<std::vector<SavedZezuzoz>>();
}

const std::optional<Wire::Member>& FactoryReader::member() const
{
    return m_client ? m_client->me() : none<std::optional<Wire::Member>>();
}

bool FactoryReader::isAdmin() const
{
    return m_client && m_client->isAdmin();
}

std::vector<std::string> FactoryReader::teams() const
{
    return m_client ? m_client->teams() : std::vector<std::string>{};
}

const FeedState& FactoryReader::feed() const
{
    return m_client ? m_client->feed() : none<FeedState>();
}

const std::optional<std::string>& FactoryReader::displayName() const
{
    return m_client ? m_client->displayName() : none<std::optional<std::string>>();
}

const std::vector<ZezuzozTask>& FactoryReader::zezuzozTasks() const
{
    return m_client ? m_client->zezuzozTasks() : none<std::vector<ZezuzozTask>>();
}

const Wire::Goal* FactoryReader::goal(std::string_view id) const
{
    return m_client ? m_client->goal(std::move(id)) : nullptr;
}

const std::optional<Wire::QuietHours>& FactoryReader::quietHours() const
{
    return m_client ? m_client->quietHours() : none<std::optional<Wire::QuietHours>>();
}

const std::map<std::string, Wire::ScoutRun>& FactoryReader::scoutRuns() const
{
    return m_client ? m_client->scoutRuns() : none<std::map<std::string, Wire::ScoutRun>>();
}

const std::optional<Wire::PromptAdditions>& FactoryReader::prompts() const
{
    return m_client ? m_client->prompts() : none<std::optional<Wire::PromptAdditions>>();
}

const std::vector<std::string>& FactoryReader::repoOwners() const
{
    return m_client ? m_client->repoOwners() : none<std::vector<std::string>>();
}

const std::optional<Wire::GitHubAppInfo>& FactoryReader::githubApp() const
{
    return m_client ? m_client->githubApp() : none<std::optional<Wire::GitHubAppInfo>>();
}

const std::vector<Wire::RunnerRelease>& FactoryReader::runnerReleases() const
{
    return m_client ? m_client->runnerReleases() : none<std::vector<Wire::RunnerRelease>>();
}

const std::optional<Wire::ServerUpdate>& FactoryReader::serverUpdate() const
{
    return m_client ? m_client->serverUpdate() : none<std::optional<Wire::ServerUpdate>>();
}

const std::optional<Wire::RiskPolicy>& FactoryReader::policy() const
{
    return m_client ? m_client->policy() : none<std::optional<Wire::RiskPolicy>>();
}

const SettingsRules::PolicyEditing& FactoryReader::policyEditing() const
{
    return m_client ? m_client->policyEditing() : none<SettingsRules::PolicyEditing>();
}

const Wire::MergeHold* FactoryReader::mergeHold(const std::optional<std::string>& repo) const
{
    return m_client ? m_client->mergeHold(repo) : nullptr;
}

const Wire::RepoWorktreeScripts* FactoryReader::scripts(std::string_view repo) const
{
    return m_client ? m_client->scripts(std::move(repo)) : nullptr;
}

ZezuzozRequests& FactoryReader::requests() const
{
    return m_client->requests();
}

ZezuzozReviewData& FactoryReader::review() const
{
    return m_client->review();
}

ZezuzozMachines& FactoryReader::machines() const
{
    return m_client->machines();
}

ZezuzozAttachments& FactoryReader::attachments() const
{
    return m_client->attachments();
}

ZezuzozIcon& FactoryReader::factoryIcon() const
{
    return m_client->factoryIcon();
}

void FactoryReader::setSidebarPicks(std::optional<std::vector<std::string>> picks)
{
    if (m_client)
        m_client->setSidebarPicks(std::move(picks));
}

void FactoryReader::requestReport(std::chrono::system_clock::time_point day)
{
    if (m_client)
        m_client->requestReport(day);
}

void FactoryReader::fetchTask(const std::string& id)
{
    if (m_client)
        m_client->fetchTask(id);
}

void FactoryReader::scout(const std::string& goalId)
{
    if (m_client)
        m_client->scout(goalId);
}

void FactoryReader::releaseMerges(std::string repo)
{
    if (m_client)
        m_client->releaseMerges(std::move(repo));
}

void FactoryReader::deleteRecurring(const std::string& id)
{
    if (m_client)
        m_client->deleteRecurring(id);
}

void FactoryReader::sendPolicy(Wire::RiskPolicy policy, SettingsRules::PolicyEditing::Holds holds)
{
    if (m_client)
        m_client->sendPolicy(std::move(policy), std::move(holds));
}

std::string FactoryReader::createDoc(std::string title, std::optional<std::string> goal)
{
    return m_client ? m_client->createDoc(std::move(title), std::move(goal)) : std::string{};
}

void FactoryReader::renameDoc(std::string id, std::string title)
{
    if (m_client)
        m_client->renameDoc(std::move(id), std::move(title));
}

void FactoryReader::moveDoc(std::string id, std::optional<std::string> goal)
{
    if (m_client)
        m_client->moveDoc(std::move(id), std::move(goal));
}

void FactoryReader::archiveDoc(std::string id, bool archived)
{
    if (m_client)
        m_client->archiveDoc(std::move(id), archived);
}

std::optional<std::string> FactoryReader::docEmbedURL() const
{
    return m_client ? m_client->docEmbedURL() : std::nullopt;
}

bool FactoryReader::sendDocCommand(const std::string& json)
{
    return m_client && m_client->sendDocCommand(json);
}

std::optional<std::chrono::system_clock::time_point> FactoryReader::reconnectingSince() const
{
    return m_client ? m_client->reconnectingSince() : std::nullopt;
}

const std::vector<Goal>& FactoryReader::zezuzozGoals() const
{
    return m_client ? m_client->zezuzozGoals() : none<std::vector<Goal>>();
}

const std::map<std::string, std::string>& FactoryReader::goalRenames() const
{
    return m_client ? m_client->goalRenames() : none<std::map<std::string, std::string>>();
}

std::optional<std::string> FactoryReader::toastText() const
{
    if (!m_client || !m_client->toast())
        return std::nullopt;
    return m_client->toast()->text;
}

std::optional<std::string> FactoryReader::toastTask() const
{
    if (!m_client || !m_client->toast())
        return std::nullopt;
    return m_client->toast()->taskID;
}

void FactoryReader::view(std::optional<std::string> task)
{
    if (m_client)
        m_client->view(std::move(task));
}

void FactoryReader::followShownAges()
{
    if (m_client)
        m_client->followShownAges();
}

std::function<ZezuzozClient*()> FactoryReader::clientSource() const
{
    return [&state = m_state] { return state.client(); };
}

const std::map<std::string, TaskChanges>& FactoryReader::taskChanges() const
{
    static const std::map<std::string, TaskChanges> none;
    return m_client ? m_client->taskChanges() : none;
}

void FactoryReader::loadDiff(const std::string& task, const std::string& key)
{
    if (m_client)
        m_client->loadDiff(task, key);
}

void FactoryReader::loadCommits(const std::string& task, const std::string& key)
{
    if (m_client)
        m_client->loadCommits(task, key);
}

bool FactoryReader::promptResolved(const std::string& session) const
{
    return m_client && m_client->promptResolved(session);
}

const std::optional<std::string>& FactoryReader::notice() const
{
    static const std::optional<std::string> none;
    return m_client ? m_client->notice() : none;
}

const std::optional<GoalSaveAnswer>& FactoryReader::goalSaveAnswer() const
{
    static const std::optional<GoalSaveAnswer> none;
    return m_client ? m_client->goalSaveAnswer() : none;
}

int FactoryReader::goalUpdates() const
{
    return m_client ? m_client->goalUpdates() : 0;
}

bool FactoryReader::echoesRequestIds() const
{
    return m_client && m_client->echoesRequestIds();
}

void FactoryReader::awaitGoalSave(std::string requestID)
{
    if (m_client)
        m_client->awaitGoalSave(std::move(requestID));
}

void FactoryReader::setSavingGoal(bool saving)
{
    if (m_client)
        m_client->setSavingGoal(saving);
}

bool FactoryReader::noticeAnswersGoalSave() const
{
    return m_client && m_client->noticeAnswersGoalSave();
}

void FactoryReader::clearNotice()
{
    if (m_client)
        m_client->clearNotice();
}

const std::vector<EndRecord>& FactoryReader::ends() const
{
    return m_client ? m_client->ends() : none<std::vector<EndRecord>>();
}

std::vector<Wire::Machine> FactoryReader::sidebarMachines() const
{
    return m_client ? m_client->sidebarMachines() : std::vector<Wire::Machine>{};
}

NativeSessionStore* FactoryReader::sessionStore(const std::string& session) const
{
    return m_client ? m_client->sessionStore(session) : nullptr;
}

void FactoryReader::holdEvents(SessionEventHold& hold, const std::string& machine, const std::string& session)
{
    hold.hold(m_client, machine, session);
}

ZezuzozClientLink& FactoryReader::link() const
{
    return *m_client;
}

void FactoryReader::openSession(std::string machine, std::string agent, std::string cwd)
{
    if (m_client)
        m_client->openSession(std::move(machine), std::move(agent), std::move(cwd));
}

bool FactoryReader::sendInput(std::string machine, std::string id, Wire::SessionInput input)
{
    return m_client && m_client->sendInput(std::move(machine), std::move(id), std::move(input));
}

void FactoryReader::followClient(ZezuzozClient* client)
{
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    if (client != m_client)
        ++m_clientSerial;
    m_client = client;
    if (!client)
        return;
    using Signal = void (ZezuzozClient::*)();
    using Relay = void (FactoryReader::*)();
    const std::pair<Signal, Relay> relays[] = {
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
        {&ZezuzozClient::tasksChanged, &FactoryReader::tasksChanged},
        {&ZezuzozClient::zezuzozTasksChanged, &FactoryReader::zezuzozTasksChanged},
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
    for (const auto& [signal, relay] : relays)
        m_connections.push_back(connect(client, signal, this, relay));
    m_connections.push_back(
        connect(&client->machines(), &ZezuzozMachines::runnerChecksChanged, this, &FactoryReader::runnerChecksChanged));
    m_connections.push_back(connect(&client->factoryIcon(), &ZezuzozIcon::iconChanged, this, &FactoryReader::factoryIconChanged));
    m_connections.push_back(connect(&client->review(), &ZezuzozReviewData::commitDiffsChanged, this, &FactoryReader::commitDiffsChanged));
    m_connections.push_back(connect(&client->review(), &ZezuzozReviewData::threadsChanged, this, &FactoryReader::threadsChanged));
    m_connections.push_back(connect(&client->machines(), &ZezuzozMachines::agentLoginsChanged, this, &FactoryReader::agentLoginsChanged));
    m_connections.push_back(connect(&client->machines(), &ZezuzozMachines::changesChanged, this, &FactoryReader::machineChangesChanged));
}
