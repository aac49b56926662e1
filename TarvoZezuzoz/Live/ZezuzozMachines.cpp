#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Live/LocalRunner.h>
#include <TarvoZezuzoz/Models/HandOff.h>

#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/Coding.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <boost/json/parse.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

using Phase = ZezuzozMachines::RunnerUpdatePhase;

bool olderThan(const std::optional<std::string>& version, const std::optional<std::string>& latest)
{
    return version && latest && FeedState::version(*version, *latest);
}

Phase baseRule(const Wire::Machine& machine, const std::optional<std::string>& latest)
{
    if (olderThan(machine.version, latest))
        return {Phase::Kind::outdated, latest};
    return {Phase::Kind::current};
}

const Wire::Machine* findMachine(const std::vector<Wire::Machine>& machines, std::string_view id)
{
    const auto found = std::ranges::find(machines, id, &Wire::Machine::id);
    return found == machines.end() ? nullptr : &*found;
}

// The record names the factory by where it is reached: the hosts as written (percent-encoded) and
// the ports, none filled in for a scheme. Scheme and path do not count; this only finds the machine
// to show, the token is kept apart by scheme elsewhere.
bool sameHostAndPort(boost::urls::url_view enrolled, const boost::urls::url& server)
{
    if (enrolled.encoded_host() != server.encoded_host() || enrolled.has_port() != server.has_port())
        return false;
    return !enrolled.has_port() || enrolled.port_number() == server.port_number();
}

struct Enrolment {
    std::string url;
    std::string runnerId;
};

// The runner's settings file: the factory it is enrolled with and its runner id.
std::optional<Enrolment> readEnrolment(const QString& home)
{
    QFile file(LocalRunner::enrolmentRecord(home));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    boost::system::error_code error;
    const auto json = boost::json::parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), error);
    const auto* object = error ? nullptr : json.if_object();
    if (!object)
        return std::nullopt;
    auto text_of = [object](std::string_view key) -> std::optional<std::string> {
        const auto* value = object->if_contains(key);
        if (!value || !value->is_string())
            return std::nullopt;
        return std::string(value->get_string());
    };
    const auto url = text_of("url");
    const auto runnerId = text_of("runnerId") ? text_of("runnerId") : text_of("runner_id");
    if (!url || !runnerId)
        return std::nullopt;
    return Enrolment{*url, *runnerId};
}

// The runner id of this computer's enrolment with `server`, read from the runner's settings file.
std::optional<std::string> enrolledRunner(const QString& home, const boost::urls::url& server)
{
    const auto enrolment = readEnrolment(home);
    if (!enrolment)
        return std::nullopt;
    const auto enrolledWith = boost::urls::parse_absolute_uri(enrolment->url);
    if (!enrolledWith || !sameHostAndPort(*enrolledWith, server))
        return std::nullopt;
    return enrolment->runnerId;
}

}  // namespace

std::optional<std::string> ZezuzozMachines::RunnerUpdatePhase::progressText() const
{
    switch (kind) {
    case Kind::installing:
        return "Installing runner " + version.value_or("update") + "…";
    case Kind::restarting:
        return "Restarting into runner " + version.value_or("the update") + "… (sessions keep running)";
    case Kind::checking:
        return "Checking for a runner update…";
    default:
        return std::nullopt;
    }
}

std::string ZezuzozMachines::SidebarUpdateBadge::helpLine() const
{
    if (kind == Kind::updating)
        return "Updating its runner…";
    return "Runner update available: " + version;
}

ZezuzozMachines::ZezuzozMachines(ZezuzozClientLink& link, QString home, Clock now, Timings timings)
    : m_requests(link), m_home(std::move(home)), m_now(std::move(now)), m_timings(timings)
{
}

ZezuzozMachines::~ZezuzozMachines()
{
    for (auto& call : m_removals)
        call.cancel();
}

std::string ZezuzozMachines::signInKey(const std::string& machine, const std::string& agent)
{
    return machine + ":" + agent;
}

std::string ZezuzozMachines::machineName(const std::string& id) const
{
    const auto* machine = findMachine(m_requests.link().feed().machines(), id);
    return machine ? machine->name : id;
}

std::optional<Wire::Machine> ZezuzozMachines::thisMac() const
{
    const auto server = m_requests.link().server();
    if (!server)
        return std::nullopt;
    const auto runnerId = enrolledRunner(m_home, *server);
    if (!runnerId)
        return std::nullopt;
    const auto* machine = findMachine(m_requests.link().feed().machines(), *runnerId);
    return machine ? std::optional(*machine) : std::nullopt;
}

std::optional<std::string> ZezuzozMachines::enrolledWith() const
{
    const auto enrolment = readEnrolment(m_home);
    return enrolment ? std::optional(enrolment->url) : std::nullopt;
}

bool ZezuzozMachines::runnerStartsAtLogin() const
{
    return QFileInfo::exists(LocalRunner::userService(m_home));
}

ZezuzozMachines::RunnerAction ZezuzozMachines::runnerAction(const Wire::Machine& machine) const
{
    const auto& latest = m_requests.link().feed().runnerLatest();
    if (olderThan(machine.version, latest))
        return RunnerAction::update(*latest);
    return RunnerAction::check();
}

void ZezuzozMachines::perform(const RunnerAction& action, const Wire::Machine& machine)
{
    if (action.kind == RunnerAction::Kind::update) {
        m_requests.link().send(Wire::ClientMessage(Wire::ClientMessageMachineUpdate{machine.id, action.version}));
        return;
    }
    startCheck(machine);
}

void ZezuzozMachines::startCheck(const Wire::Machine& machine)
{
    const auto since = m_now();
    setRunnerCheck(machine.id, RunnerCheck{RunnerCheck::Pending{since}});
    m_requests.link().send(Wire::ClientMessage(Wire::ClientMessageRunnerCheck{machine.id}));
    // Only this check's timer may give up on it: a newer check has another start time.
    QTimer::singleShot(m_timings.checkAnswer, this, [this, id = machine.id, since] {
        const auto found = m_runnerChecks.find(id);
        if (found != m_runnerChecks.end() && found->second == RunnerCheck{RunnerCheck::Pending{since}})
            setRunnerCheck(id, RunnerCheck{RunnerCheck::NoAnswer{}});
    });
}

std::optional<std::string> ZezuzozMachines::MachineChange::problem(const std::string& machineName) const
{
    const bool renaming = kind == Kind::rename;
    switch (stage) {
    case Stage::pending: return std::nullopt;
    case Stage::refused:
        return (renaming ? "Couldn't rename " + machineName : "Couldn't change the settings of " + machineName) + ": " + reason;
    case Stage::noAnswer:
        return renaming ? "The factory didn't answer the rename. Try again in a moment."
                        : "The factory didn't answer the new settings. Try again in a moment.";
    }
    return std::nullopt;
}

const ZezuzozMachines::MachineChange* ZezuzozMachines::change(const std::string& machine, MachineChange::Kind kind) const
{
    const auto found = m_changes.find({machine, kind});
    return found == m_changes.end() ? nullptr : &found->second;
}

bool ZezuzozMachines::rename(const std::string& machine, const std::string& name)
{
    MachineChange change;
    change.kind = MachineChange::Kind::rename;
    if (!name.empty())
        change.name = name;
    return sendChange(machine, Wire::ClientMessage(Wire::ClientMessageMachineRename{machine, name}), std::move(change));
}

bool ZezuzozMachines::saveSettings(const Wire::ClientMessageMachineSettings& message)
{
    MachineChange change;
    change.kind = MachineChange::Kind::settings;
    change.settings = message.settings;
    return sendChange(message.machine, Wire::ClientMessage(message), std::move(change));
}

// The change waits from the moment it is out; only its own timer may give up on it, as a later
// change of the same machine has an attempt of its own.
bool ZezuzozMachines::sendChange(const std::string& machine, const Wire::ClientMessage& message, MachineChange change)
{
    if (!m_requests.link().send(message))
        return false;
    change.attempt = ++m_nextAttempt;
    const std::uint64_t attempt = change.attempt;
    const ChangeKey key{machine, change.kind};
    setChange(key, std::move(change));
    QTimer::singleShot(m_timings.changeAnswer, this, [this, key, attempt] {
        const auto found = m_changes.find(key);
        if (found == m_changes.end() || found->second.attempt != attempt || found->second.stage != MachineChange::Stage::pending)
            return;
        MachineChange unanswered = found->second;
        unanswered.stage = MachineChange::Stage::noAnswer;
        setChange(key, std::move(unanswered));
    });
    return true;
}

bool ZezuzozMachines::refuseChange(const std::string& reason)
{
    const auto oldest = std::ranges::min_element(m_changes, {}, [](const auto& entry) {
        return entry.second.stage == MachineChange::Stage::pending ? entry.second.attempt : std::numeric_limits<std::uint64_t>::max();
    });
    if (oldest == m_changes.end() || oldest->second.stage != MachineChange::Stage::pending)
        return false;
    MachineChange refused = oldest->second;
    refused.stage = MachineChange::Stage::refused;
    refused.reason = reason;
    setChange(oldest->first, std::move(refused));
    return true;
}

// A report of the machine that carries the change answers it; one that still carries the old
// name or settings (a health report sent meanwhile) leaves it waiting.
void ZezuzozMachines::answerChange(const Wire::Machine& machine)
{
    using Kind = MachineChange::Kind;
    for (const Kind kind : {Kind::rename, Kind::settings}) {
        const MachineChange* waiting = change(machine.id, kind);
        if (!waiting || waiting->stage != MachineChange::Stage::pending)
            continue;
        const bool taken = kind == Kind::rename ? !waiting->name || machine.name == *waiting->name
                                                : machine.settings && waiting->settings && *machine.settings == *waiting->settings;
        if (taken)
            setChange({machine.id, kind}, std::nullopt);
    }
}

void ZezuzozMachines::setChange(const ChangeKey& key, std::optional<MachineChange> change)
{
    if (change)
        m_changes.insert_or_assign(key, std::move(*change));
    else if (m_changes.erase(key) == 0)
        return;
    emit changesChanged();
}

void ZezuzozMachines::updateRunner(const Wire::Machine& machine)
{
    m_requests.link().send(
        Wire::ClientMessage(Wire::ClientMessageMachineUpdate{machine.id, m_requests.link().feed().runnerLatest()}));
}

void ZezuzozMachines::clearRunnerCheck(const std::string& machine)
{
    const auto found = m_runnerChecks.find(machine);
    if (found != m_runnerChecks.end() && !found->second.pending())
        setRunnerCheck(machine, std::nullopt);
}

HTTPCall ZezuzozMachines::removeMachine(const std::string& id)
{
    QPointer<ZezuzozMachines> self(this);
    std::erase_if(m_removals, [](const HTTPCall& call) { return !call.pending(); });
    HTTPCall call = m_requests.api<ZezuzozRequests::Empty>(
        {"api", "machines", id}, "DELETE", [self](ZezuzozAPI::Result<ZezuzozRequests::Empty> answer) {
            if (self && !answer)
                self->m_requests.link().showNotice(ZezuzozAPI::describe(answer.error()));
        });
    m_removals.push_back(call);
    return call;
}

std::optional<Wire::AgentLoginStatus> ZezuzozMachines::agentLogin(const std::string& machine, const std::string& agent) const
{
    const auto found = m_agentLogins.find(signInKey(machine, agent));
    if (found == m_agentLogins.end())
        return std::nullopt;
    return found->second;
}

void ZezuzozMachines::signIn(const std::string& machine, const std::string& agent)
{
    const std::string key = signInKey(machine, agent);
    const std::uint64_t attempt = ++m_nextAttempt;
    m_signInAttempts[key] = attempt;
    setAgentLogin(key, Wire::AgentLoginStatus{.agent = agent, .state = Wire::AgentLoginState::starting});
    m_requests.link().send(Wire::ClientMessage(Wire::ClientMessageMachineAgentLogin{machine, agent, std::nullopt}));
    // The timer belongs to this attempt: a sign-in started again later gets its own full wait.
    QTimer::singleShot(m_timings.signInAnswer, this, [this, key, agent, attempt] {
        const auto owner = m_signInAttempts.find(key);
        const auto found = m_agentLogins.find(key);
        if (owner == m_signInAttempts.end() || owner->second != attempt || found == m_agentLogins.end() ||
            !(found->second.state == Wire::AgentLoginState::starting))
            return;
        setAgentLogin(key, Wire::AgentLoginStatus{
                               .agent = agent, .state = Wire::AgentLoginState::failed, .message = std::string(noSignInAnswer)});
    });
}

void ZezuzozMachines::cancelSignIn(const std::string& machine, const std::string& agent)
{
    setAgentLogin(signInKey(machine, agent), std::nullopt);
    m_requests.link().send(Wire::ClientMessage(Wire::ClientMessageMachineAgentLogin{machine, agent, true}));
}

void ZezuzozMachines::dismissSignIn(const std::string& machine, const std::string& agent)
{
    const auto status = agentLogin(machine, agent);
    if (status && !(status->state == Wire::AgentLoginState::starting) && !(status->state == Wire::AgentLoginState::waiting))
        setAgentLogin(signInKey(machine, agent), std::nullopt);
}

std::optional<QUrl> ZezuzozMachines::signInPage(const std::string& machine, const std::string& agent) const
{
    const auto status = agentLogin(machine, agent);
    if (!status || !status->url)
        return std::nullopt;
    const QUrl url(QString::fromStdString(*status->url), QUrl::StrictMode);
    if (!HandOff::isWebAddress(url))
        return std::nullopt;
    return url;
}

void ZezuzozMachines::applyToast(const FeedToast& toast)
{
    const auto machine = matchRunnerCheck(toast.text, toast.taskId, m_runnerChecks, m_requests.link().feed().machines());
    if (machine)
        setRunnerCheck(*machine, RunnerCheck{RunnerCheck::Answered{toast.text, m_now()}});
}

void ZezuzozMachines::applyAgentLogin(const Wire::ServerToClientMachineAgentLogin& message)
{
    const std::string key = signInKey(message.machine, message.status.agent);
    if (message.status.state == Wire::AgentLoginState::cancelled && !message.status.message)
        return setAgentLogin(key, std::nullopt);
    setAgentLogin(key, message.status);
}

void ZezuzozMachines::applyMachineUpdated(const Wire::Machine& machine)
{
    answerChange(machine);
    if (!machine.health)
        return;
    for (const auto& agent : machine.health->agents) {
        if (!agent.loggedIn)
            continue;
        const auto status = agentLogin(machine.id, agent.name);
        if (status && !(status->state == Wire::AgentLoginState::done))
            setAgentLogin(signInKey(machine.id, agent.name), std::nullopt);
    }
}

void ZezuzozMachines::reset()
{
    m_signInAttempts.clear();
    if (!m_changes.empty()) {
        m_changes.clear();
        emit changesChanged();
    }
    if (!m_runnerChecks.empty()) {
        m_runnerChecks.clear();
        emit runnerChecksChanged();
    }
    if (!m_agentLogins.empty()) {
        m_agentLogins.clear();
        emit agentLoginsChanged();
    }
}

void ZezuzozMachines::setRunnerCheck(const std::string& machine, std::optional<RunnerCheck> check)
{
    const auto found = m_runnerChecks.find(machine);
    if (!check) {
        if (found == m_runnerChecks.end())
            return;
        m_runnerChecks.erase(found);
    } else {
        if (found != m_runnerChecks.end() && found->second == *check)
            return;
        m_runnerChecks.insert_or_assign(machine, std::move(*check));
    }
    emit runnerChecksChanged();
}

void ZezuzozMachines::setAgentLogin(const std::string& key, std::optional<Wire::AgentLoginStatus> status)
{
    const auto found = m_agentLogins.find(key);
    if (!status) {
        if (found == m_agentLogins.end())
            return;
        m_agentLogins.erase(found);
    } else {
        if (found != m_agentLogins.end() && found->second == *status)
            return;
        m_agentLogins.insert_or_assign(key, std::move(*status));
    }
    emit agentLoginsChanged();
}

std::optional<std::string> ZezuzozMachines::matchRunnerCheck(const std::string& text, const std::optional<std::string>& taskId,
                                                             const std::map<std::string, RunnerCheck>& pending,
                                                             const std::vector<Wire::Machine>& machines)
{
    if (taskId)
        return std::nullopt;
    std::vector<std::pair<std::string, std::chrono::system_clock::time_point>> candidates;
    for (const auto& [id, check] : pending)
        if (const auto* waiting = std::get_if<RunnerCheck::Pending>(&check.state))
            candidates.emplace_back(id, waiting->since);
    if (candidates.empty())
        return std::nullopt;
    if (text == releasesUnreadable) {
        const auto earliest = std::ranges::min_element(candidates, {}, &decltype(candidates)::value_type::second);
        return earliest->first;
    }
    for (const auto& [id, since] : candidates) {
        const auto* machine = findMachine(machines, id);
        const std::string name = machine ? machine->name : id;
        const bool available = text.starts_with("Runner ") && text.ends_with(" is available for " + name + ".");
        const bool latest = text.starts_with(name + " is on the latest runner (") && text.ends_with(").");
        if (available || latest)
            return id;
    }
    return std::nullopt;
}

std::vector<Wire::RunnerRelease> ZezuzozMachines::releases(const std::vector<Wire::RunnerRelease>& all,
                                                           const std::optional<std::string>& newerThan,
                                                           const std::optional<std::string>& through)
{
    std::vector<Wire::RunnerRelease> kept;
    for (const auto& release : all) {
        const bool aboveLower = !newerThan || FeedState::version(*newerThan, release.version);
        const bool withinUpper = !through || !FeedState::version(*through, release.version);
        if (aboveLower && withinUpper)
            kept.push_back(release);
    }
    std::ranges::stable_sort(kept, [](const Wire::RunnerRelease& a, const Wire::RunnerRelease& b) {
        return FeedState::version(b.version, a.version);
    });
    return kept;
}

ZezuzozMachines::RunnerUpdatePhase ZezuzozMachines::updatePhase(const Wire::Machine& machine,
                                                                const std::optional<std::string>& latest)
{
    if (!machine.update)
        return baseRule(machine, latest);
    const auto& update = *machine.update;
    const auto state = update.state.knownCase();
    using State = Wire::RunnerUpdateState;
    if (state == State::checking)
        return {Phase::Kind::checking};
    if (state == State::installing)
        return {Phase::Kind::installing, update.target};
    if (state == State::restarting)
        return {Phase::Kind::restarting, update.target};
    if (state == State::updated) {
        if (!machine.online)
            return baseRule(machine, latest);
        return {Phase::Kind::updated, update.target ? update.target : machine.version.value_or(""), update.from};
    }
    if (state == State::upToDate) {
        if (!machine.version)
            return {Phase::Kind::upToDate, update.target};
        if (olderThan(machine.version, latest))
            return {Phase::Kind::outdated, latest};
        return {Phase::Kind::upToDate, machine.version};
    }
    if (state == State::failed)
        return {Phase::Kind::failed, update.target, std::nullopt, update.message};
    return baseRule(machine, latest);
}

std::optional<ZezuzozMachines::SidebarUpdateBadge> ZezuzozMachines::sidebarBadge(const Wire::Machine& machine,
                                                                                 const std::optional<std::string>& latest)
{
    if (!machine.online)
        return std::nullopt;
    const auto phase = updatePhase(machine, latest);
    switch (phase.kind) {
    case Phase::Kind::outdated:
        return SidebarUpdateBadge{SidebarUpdateBadge::Kind::available, phase.version.value_or("")};
    case Phase::Kind::installing:
    case Phase::Kind::restarting:
    case Phase::Kind::checking:
        return SidebarUpdateBadge{SidebarUpdateBadge::Kind::updating, {}};
    default:
        return std::nullopt;
    }
}
