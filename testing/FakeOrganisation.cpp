#include "testing/FakeOrganisation.h"

#include "testing/SampleWork.h"
#include "testing/TaskLoop.h"

#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Protocol.h>
#include <TarvoKit/Wire/RunnerMessage.h>
#include <TarvoKit/Wire/ServerToClient.h>
#include <TarvoKit/Wire/ServerToRunner.h>

#include <boost/json.hpp>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace tarvo::fake {

namespace {

constexpr std::size_t kUuidBytes = 16;

// A session id as text, "8-4-4-4-12" lower-case hex digits, from its 16 bytes.
std::string uuidText(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < kUuidBytes; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

std::optional<std::string> uuidBytes(std::string_view text)
{
    std::string out;
    int high = -1;
    for (char c : text) {
        if (c == '-')
            continue;
        int value = -1;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        if (value < 0)
            return std::nullopt;
        if (high < 0) {
            high = value;
        } else {
            out += static_cast<char>(high << 4 | value);
            high = -1;
        }
    }
    if (out.size() != kUuidBytes || high >= 0)
        return std::nullopt;
    return out;
}

// A new random session id (version 4).
std::string newUuid()
{
    std::array<unsigned char, kUuidBytes> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("no random bytes for a session id");
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    return uuidText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Standard Base64 with padding, as the runner sends a session's replayed screen; none when malformed.
std::optional<std::string> fromBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0)
        return std::nullopt;
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

std::uint64_t nowMilliseconds()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// A new machine's settings: slots from its cores, none for teammates, not paused, and the load cap the
// settings sheet offers first.
Wire::MachineSettings defaultSettings()
{
    Wire::MachineSettings settings;
    settings.loadCap = 0.85;
    return settings;
}

// The repository the sample goal works on, as the organisation's settings list it.
Wire::OrgRepo sampleRepository()
{
    Wire::OrgRepo repo;
    repo.name = std::string(kSampleRepo);
    repo.defaultBranch = "main";
    repo.description = "The trial's sample repository, a folder on this computer";
    return repo;
}

Wire::ServerToClient toastOf(std::string text)
{
    return Wire::ServerToClient(Wire::ServerToClientToast{std::move(text), std::nullopt});
}

template <class Message>
std::optional<std::string> encoded(const Message& message)
{
    auto text = Wire::encodeJSON(message);
    if (!text)
        return std::nullopt;
    return std::move(*text);
}

}  // namespace

struct FakeOrganisation::State {
    struct Runner {
        std::optional<FakeSocket> socket;  // while connected: the latest connection
        // Earlier connections under the same id still open: one of them carries the machine on when the
        // latest ends, so a second runner's exit never shows a machine offline whose first runner runs.
        std::vector<FakeSocket> earlier;
        Wire::Machine machine;
        // What the owner named the machine; empty shows it by its runner id.
        std::string nickname;
        std::optional<std::uint32_t> cores;

        // Two runners on one computer share its host name, never their ids.
        void name() { machine.name = nickname.empty() ? machine.id : nickname; }
        // A factory counts a slot per core until the owner says otherwise.
        void slots()
        {
            const auto& settings = machine.settings;
            machine.capacity = settings && settings->capacity ? settings->capacity : cores;
        }
    };
    struct Terminal {
        FakeSocket socket;
        std::string machine;
        std::string session;
    };

    OrganisationOptions options;
    std::string baseUrl;
    mutable std::mutex mutex;
    std::unique_ptr<TaskLoop> loop;
    unsigned enrolmentCodes = 0;
    std::map<std::string, Runner> runners;  // runner id -> runner, in the order of ids
    std::vector<Wire::EndedSession> ended;
    std::map<std::uint64_t, FakeSocket> subscribers;  // app connections that subscribed
    std::map<std::uint64_t, Terminal> terminals;      // open terminal sockets by socket id
    std::map<std::string, std::uint64_t> replays;     // replay nonce -> terminal socket id

    State(OrganisationOptions opts, std::string address) : options(std::move(opts)), baseUrl(std::move(address)) {}

    // The loop sends with the lock held, as every other message of the organisation is sent.
    void startLoop(FakeFactory& factory)
    {
        LoopOutlets outlets;
        outlets.toRunner = [this](const std::string& machine, const Wire::ServerToRunner& order) { toRunner(machine, order); };
        outlets.toApps = [this](const Wire::ServerToClient& message) { broadcast(message); };
        outlets.publish = [&factory](const std::string& path, std::string body, std::string contentType) {
            factory.route("GET", path, Reply::bytes(200, std::move(body), std::move(contentType)));
        };
        outlets.newSessionId = [] { return newUuid(); };
        outlets.now = [] { return nowMilliseconds(); };
        loop = std::make_unique<TaskLoop>(options.memberLogin, sampleGoals(options.memberLogin),
                                          sampleTasks(options.memberLogin, nowMilliseconds()), std::move(outlets));
    }

    // Callers hold the lock.
    std::vector<Wire::Machine> machineList() const
    {
        std::vector<Wire::Machine> out;
        for (const auto& [id, runner] : runners)
            out.push_back(runner.machine);
        return out;
    }

    Wire::Member me() const
    {
        Wire::Member member;
        member.login = options.memberLogin;
        member.name = options.memberName;
        // An admin, so that the whole app, statistics included, can be tried.
        member.role = "admin";
        member.adminSource = "github";
        return member;
    }

    std::string signInMember() const
    {
        auto text = encoded(me());
        return text.value_or("{}");
    }

    // Callers hold the lock.
    std::string snapshotText() const
    {
        Wire::ServerToClientSnapshot snapshot;
        snapshot.org = options.org;
        snapshot.name = options.name;
        snapshot.me = me();
        snapshot.members = {me()};
        for (const auto& [id, runner] : runners)
            snapshot.machines.push_back(runner.machine);
        snapshot.ended = ended;
        snapshot.repos = {sampleRepository()};
        snapshot.goals = loop->goals();
        snapshot.tasks = loop->tasks();
        snapshot.policy = samplePolicy();
        snapshot.protocolVersion = Wire::protocolVersion;
        return encoded(Wire::ServerToClient(std::move(snapshot))).value_or("{}");
    }

    void broadcast(const Wire::ServerToClient& message)
    {
        const auto text = encoded(message);
        if (!text)
            return;
        for (const auto& [id, socket] : subscribers)
            socket.sendText(*text);
    }

    void machineChanged(const Wire::Machine& machine) { broadcast(Wire::ServerToClient(Wire::ServerToClientMachineUpdated{machine})); }

    Runner* runnerOf(const std::string& machine)
    {
        const auto found = runners.find(machine);
        return found == runners.end() ? nullptr : &found->second;
    }

    // False when the machine is not connected.
    bool toRunner(const std::string& machine, const Wire::ServerToRunner& order)
    {
        Runner* runner = runnerOf(machine);
        if (!runner || !runner->socket)
            return false;
        if (const auto text = encoded(order))
            runner->socket->sendText(*text);
        return true;
    }

    // A session order of an app; the app is told when the machine cannot be reached.
    void toSessionOf(const FakeSocket& socket, const std::string& machine, const Wire::ServerToRunner& order)
    {
        if (!toRunner(machine, order))
            send(socket, toastOf("Nothing was sent to the machine \"" + machine + "\": it is not online"));
    }

    // The runner's side -----------------------------------------------------------------------

    void runnerConnected(const FakeSocket& socket)
    {
        const auto id = socket.upgrade().query("runner");
        if (!id)
            return;
        std::lock_guard lock(mutex);
        Runner& runner = runners[*id];
        // A factory keeps settings for every machine it knows, so the owner's menu can pause it at once.
        if (!runner.machine.settings)
            runner.machine.settings = defaultSettings();
        if (runner.socket && runner.socket->isOpen())
            runner.earlier.push_back(*runner.socket);
        runner.socket = socket;
        runner.machine.id = *id;
        runner.machine.owner = options.memberLogin;
        runner.name();
    }

    void runnerClosed(const FakeSocket& socket)
    {
        std::lock_guard lock(mutex);
        for (auto& [id, runner] : runners) {
            std::erase_if(runner.earlier, [&](const FakeSocket& open) { return open.id() == socket.id() || !open.isOpen(); });
            if (!runner.socket || runner.socket->id() != socket.id())
                continue;
            if (!runner.earlier.empty()) {
                runner.socket = runner.earlier.back();
                runner.earlier.pop_back();
                continue;
            }
            runner.socket.reset();
            runner.machine.online = false;
            runner.machine.lastSeen = nowMilliseconds();
            machineChanged(runner.machine);
        }
        loop->dispatch(machineList());
    }

    void runnerFrame(const FakeSocket& socket, const Frame& frame)
    {
        std::lock_guard lock(mutex);
        Runner* runner = nullptr;
        for (auto& [id, candidate] : runners)
            if (candidate.socket && candidate.socket->id() == socket.id())
                runner = &candidate;
        if (!runner)
            return;
        if (!frame.isText())
            return terminalOutput(runner->machine.id, frame.data);
        auto message = Wire::decodeJSON<Wire::RunnerMessage>(frame.data);
        if (!message)
            return;
        runnerMessage(*runner, *message);
        loop->fromRunner(runner->machine.id, *message);
        loop->dispatch(machineList());
    }

    void terminalOutput(const std::string& machine, std::string_view data)
    {
        if (data.size() < kUuidBytes)
            return;
        const std::string session = uuidText(data.substr(0, kUuidBytes));
        const std::string output(data.substr(kUuidBytes));
        for (const auto& [id, terminal] : terminals)
            if (terminal.machine == machine && terminal.session == session)
                terminal.socket.sendBinary(output);
    }

    void runnerMessage(Runner& runner, const Wire::RunnerMessage& message)
    {
        Wire::Machine& machine = runner.machine;
        if (const auto* hello = message.get<Wire::RunnerMessageHello>()) {
            machine.online = true;
            machine.version = hello->version;
            machine.os = hello->os;
            machine.sessions = hello->sessions;
            for (Wire::LiveSession& live : machine.sessions)
                if (!live.session.taskId)
                    live.session.taskId = loop->taskOf(live.session.id);
            machine.capabilities = hello->capabilities;
            machine.tmuxSocket = hello->tmuxSocket;
            for (const auto& end : hello->ended)
                ended.push_back({machine.id, end});
            loop->reconnected(machine.id, hello->sessions, hello->ended);
        } else if (const auto* capabilities = message.get<Wire::RunnerMessageCapabilities>()) {
            machine.capabilities = capabilities->capabilities;
        } else if (const auto* health = message.get<Wire::RunnerMessageHealth>()) {
            machine.health = health->health;
            runner.cores = health->health.cores;
            runner.slots();
        } else if (const auto* usage = message.get<Wire::RunnerMessageUsage>()) {
            machine.usage = usage->agents;
        } else if (const auto* opened = message.get<Wire::RunnerMessageSessionOpened>()) {
            std::erase_if(machine.sessions, [&](const Wire::LiveSession& live) { return live.session.id == opened->session.id; });
            Wire::SessionInfo session = opened->session;
            // The factory knows which task a session of its own works for.
            if (!session.taskId)
                session.taskId = loop->taskOf(session.id);
            machine.sessions.push_back(Wire::LiveSession{std::move(session), std::nullopt, std::nullopt});
        } else if (const auto* activity = message.get<Wire::RunnerMessageSessionActivity>()) {
            for (auto& live : machine.sessions)
                if (live.session.id == activity->id)
                    live.activity = activity->activity;
        } else if (const auto* end = message.get<Wire::RunnerMessageSessionEnded>()) {
            std::erase_if(machine.sessions, [&](const Wire::LiveSession& live) { return live.session.id == end->end.id; });
            Wire::EndedSession endedSession{machine.id, end->end};
            ended.push_back(endedSession);
            broadcast(Wire::ServerToClient(endedSession));
        } else if (const auto* replay = message.get<Wire::RunnerMessageSessionReplay>()) {
            return replayed(*replay);
        } else {
            return;
        }
        machineChanged(machine);
    }

    void replayed(const Wire::RunnerMessageSessionReplay& replay)
    {
        const auto nonce = replays.find(replay.nonce);
        if (nonce == replays.end())
            return;
        const auto terminal = terminals.find(nonce->second);
        replays.erase(nonce);
        const auto screen = fromBase64(replay.data);
        if (terminal != terminals.end() && screen && !screen->empty())
            terminal->second.socket.sendBinary(*screen);
    }

    // The app's side --------------------------------------------------------------------------

    // Every message is answered: the loop's and the organisation's kinds are played, and any other is
    // answered with a toast that names it, so the app never waits on a silence.
    void clientFrame(const FakeSocket& socket, const Frame& frame)
    {
        if (!frame.isText())
            return;
        auto message = Wire::decodeJSON<Wire::ClientMessage>(frame.data);
        if (!message)
            return send(socket, Wire::ServerToClient(Wire::ServerToClientError{
                                    "The trial's factory could not read that message: " + message.error().message(), std::nullopt}));
        std::lock_guard lock(mutex);
        if (loop->fromApp(*message) || played(socket, *message))
            return;
        send(socket, toastOf("The trial's factory does not play \"" + std::string(message->kind()) + "\", so nothing changed"));
    }

    bool played(const FakeSocket& socket, const Wire::ClientMessage& message)
    {
        if (message.get<Wire::ClientMessageSubscribe>()) {
            subscribers.insert_or_assign(socket.id(), socket);
            socket.sendText(snapshotText());
        } else if (const auto* open = message.get<Wire::ClientMessageSessionOpen>()) {
            Wire::ServerToRunnerSessionOpen order;
            order.id = newUuid();
            order.agent = open->agent;
            order.cwd = open->cwd;
            order.prompt = open->prompt;
            order.cols = open->cols;
            order.rows = open->rows;
            toSessionOf(socket, open->machine, Wire::ServerToRunner(std::move(order)));
        } else if (const auto* kill = message.get<Wire::ClientMessageSessionKill>()) {
            toSessionOf(socket, kill->machine, Wire::ServerToRunner(Wire::ServerToRunnerSessionKill{kill->id}));
        } else if (const auto* resize = message.get<Wire::ClientMessageSessionResize>()) {
            toSessionOf(socket, resize->machine,
                Wire::ServerToRunner(Wire::ServerToRunnerSessionResize{resize->id, resize->cols, resize->rows}));
        } else if (const auto* input = message.get<Wire::ClientMessageSessionSendInput>()) {
            toSessionOf(socket, input->machine, Wire::ServerToRunner(Wire::ServerToRunnerSessionInput{input->id, input->input, options.memberLogin}));
        } else if (message.get<Wire::ClientMessageSessionUnsubscribeEvents>()) {
            // Nothing to stop: the fake sends every app every event of its sessions.
        } else if (const auto* rename = message.get<Wire::ClientMessageMachineRename>()) {
            renamed(socket, *rename);
        } else if (const auto* settings = message.get<Wire::ClientMessageMachineSettings>()) {
            settingsSaved(socket, *settings);
        } else if (const auto* stats = message.get<Wire::ClientMessageStatsGet>()) {
            const Wire::StatsSummary summary = statisticsOf(loop->tasks(), loop->goals(), loop->prompts(), stats->days, stats->goal, nowMilliseconds());
            send(socket, Wire::ServerToClient(Wire::ServerToClientStats{summary}));
        } else if (const auto* report = message.get<Wire::ClientMessageReportGet>()) {
            const Wire::DayReport day = dayReportOf(loop->tasks(), loop->goals(), options.memberLogin, report->since, report->until, baseUrl);
            send(socket, Wire::ServerToClient(Wire::ServerToClientReport{day}));
        } else if (const auto* presence = message.get<Wire::ClientMessagePresence>()) {
            broadcast(Wire::ServerToClient(Wire::ServerToClientPresence{{Wire::Presence{options.memberLogin, presence->viewing, nowMilliseconds(), std::nullopt}}}));
        } else if (const auto* get = message.get<Wire::ClientMessageTaskGet>()) {
            taskAsked(socket, get->id);
        } else if (const auto* older = message.get<Wire::ClientMessageTasksOlder>()) {
            // The snapshot holds every task there is, so none is older.
            send(socket, Wire::ServerToClient(Wire::ServerToClientTasksPage{older->goal, {}, false}));
        } else if (message.get<Wire::ClientMessagePushDevices>()) {
            send(socket, Wire::ServerToClient(Wire::ServerToClientPushDevices{}));
        } else if (message.get<Wire::ClientMessageReposRefresh>()) {
            send(socket, Wire::ServerToClient(Wire::ServerToClientReposUpdated{{sampleRepository()}, std::nullopt, std::nullopt}));
        } else {
            return false;
        }
        return true;
    }

    void taskAsked(const FakeSocket& socket, const std::string& id)
    {
        const auto& tasks = loop->tasks();
        const auto found = std::ranges::find(tasks, id, &Wire::Task::id);
        if (found == tasks.end())
            return send(socket, Wire::ServerToClient(Wire::ServerToClientError{"The trial has no task \"" + id + "\"", "task.get:" + id}));
        send(socket, Wire::ServerToClient(Wire::ServerToClientTaskUpdated{*found}));
    }

    // A machine's new name and settings reach every app as the machine's next report.
    void renamed(const FakeSocket& socket, const Wire::ClientMessageMachineRename& rename)
    {
        Runner* runner = runnerOf(rename.machine);
        if (!runner)
            return noMachine(socket, rename.machine);
        runner->nickname = rename.name;
        runner->name();
        machineChanged(runner->machine);
    }

    void settingsSaved(const FakeSocket& socket, const Wire::ClientMessageMachineSettings& saved)
    {
        Runner* runner = runnerOf(saved.machine);
        if (!runner)
            return noMachine(socket, saved.machine);
        runner->machine.settings = saved.settings;
        runner->slots();
        machineChanged(runner->machine);
        loop->dispatch(machineList());
    }

    // A factory refuses a machine's change with an error that names no request.
    static void noMachine(const FakeSocket& socket, const std::string& machine)
    {
        send(socket, Wire::ServerToClient(Wire::ServerToClientError{"The organisation has no machine \"" + machine + "\"", std::nullopt}));
    }

    static void send(const FakeSocket& socket, const Wire::ServerToClient& message)
    {
        if (const auto text = encoded(message))
            socket.sendText(*text);
    }

    // The Add machine sheet's code: a one-time code that enrols one runner, with the commands that use it.
    Reply enrolmentCode(FakeFactory& factory)
    {
        std::string number;
        {
            std::lock_guard lock(mutex);
            number = std::to_string(++enrolmentCodes);
        }
        const std::string code = "APPX-" + std::string(4 - std::min<std::size_t>(4, number.size()), '0') + number;
        factory.addEnrollCode(code, "runner-token-app-" + number);
        const boost::json::object answer{
            {"code", code},
            {"expiresAt", nowMilliseconds() + kEnrolmentCodeLife},
            {"commands", boost::json::array{"tarvo-runner enroll --url " + baseUrl + " --code " + code, "tarvo-runner run"}}};
        return Reply::json(200, boost::json::serialize(answer));
    }

    void clientClosed(const FakeSocket& socket)
    {
        std::lock_guard lock(mutex);
        subscribers.erase(socket.id());
    }

    // A terminal socket of a live session asks the runner for the screen as it stands, so the app
    // shows it at once, and sizes the session to the app's terminal.
    void terminalConnected(const FakeSocket& socket)
    {
        const HttpRequest& upgrade = socket.upgrade();
        const std::string machine = upgrade.query("machine").value_or("");
        const std::string session = upgrade.query("session").value_or("");
        std::lock_guard lock(mutex);
        Runner* runner = runnerOf(machine);
        const bool live = runner && runner->socket &&
                          std::ranges::any_of(runner->machine.sessions,
                                              [&](const Wire::LiveSession& s) { return s.session.id == session; });
        if (!live) {
            socket.closeWith(kCloseNoSession, "no such session");
            return;
        }
        terminals.insert_or_assign(socket.id(), Terminal{socket, machine, session});
        if (const auto size = sizeOf(upgrade))
            toRunner(machine, Wire::ServerToRunner(Wire::ServerToRunnerSessionResize{session, size->first, size->second}));
        const std::string nonce = newUuid();
        replays[nonce] = socket.id();
        toRunner(machine, Wire::ServerToRunner(Wire::ServerToRunnerSessionReplay{session, nonce}));
    }

    static std::optional<std::pair<std::uint16_t, std::uint16_t>> sizeOf(const HttpRequest& upgrade)
    {
        const auto number = [](const std::optional<std::string>& text) -> std::optional<std::uint16_t> {
            if (!text || text->empty() || text->size() > 5 || !std::ranges::all_of(*text, [](char c) { return c >= '0' && c <= '9'; }))
                return std::nullopt;
            const unsigned long value = std::stoul(*text);
            if (value == 0 || value > 65535)
                return std::nullopt;
            return static_cast<std::uint16_t>(value);
        };
        const auto columns = number(upgrade.query("cols"));
        const auto rows = number(upgrade.query("rows"));
        if (!columns || !rows)
            return std::nullopt;
        return std::pair{*columns, *rows};
    }

    void terminalFrame(const FakeSocket& socket, const Frame& frame)
    {
        std::lock_guard lock(mutex);
        const auto terminal = terminals.find(socket.id());
        if (terminal == terminals.end())
            return;
        const std::string& machine = terminal->second.machine;
        const std::string& session = terminal->second.session;
        if (!frame.isText()) {
            Runner* runner = runnerOf(machine);
            const auto id = uuidBytes(session);
            if (runner && runner->socket && id)
                runner->socket->sendBinary(*id + frame.data);
            return;
        }
        auto resize = Wire::parseJSON(frame.data);
        if (!resize || !resize->is_object())
            return;
        const auto& object = resize->as_object();
        const auto* cols = object.if_contains("cols");
        const auto* rows = object.if_contains("rows");
        if (!cols || !rows || !cols->is_int64() || !rows->is_int64())
            return;
        const auto inRange = [](std::int64_t value) { return value > 0 && value <= 65535; };
        if (!inRange(cols->as_int64()) || !inRange(rows->as_int64()))
            return;
        toRunner(machine, Wire::ServerToRunner(Wire::ServerToRunnerSessionResize{
                              session, static_cast<std::uint16_t>(cols->as_int64()), static_cast<std::uint16_t>(rows->as_int64())}));
    }

    void terminalClosed(const FakeSocket& socket)
    {
        std::lock_guard lock(mutex);
        terminals.erase(socket.id());
        std::erase_if(replays, [&](const auto& entry) { return entry.second == socket.id(); });
    }

    // How long an enrolment code of the Add machine sheet is shown as good for.
    static constexpr std::uint64_t kEnrolmentCodeLife = 15 * 60'000;

    // The close code of a terminal socket for a session that is not live.
    static constexpr std::uint16_t kCloseNoSession = 4004;
};

FakeOrganisation::FakeOrganisation(FakeFactory& factory, OrganisationOptions options)
    : m_state(std::make_shared<State>(std::move(options), factory.baseUrl()))
{
    Health health;
    health.org = m_state->options.name;
    factory.setHealth(health);
    factory.approveDeviceSignIn(SignIn{m_state->options.memberToken, m_state->signInMember(), m_state->options.org});
    factory.addMemberToken(m_state->options.memberToken);
    factory.answerPings();
    factory.setSecrets(std::string(kSampleRepo), {});
    m_state->startLoop(factory);

    const std::shared_ptr<State> state = m_state;
    factory.route("POST", "/api/machines/enroll", [state, &factory](const HttpRequest&) { return state->enrolmentCode(factory); });
    factory.onConnect(Endpoint::Runner, [state](FakeSocket socket) { state->runnerConnected(socket); });
    factory.onFrame(Endpoint::Runner, [state](FakeSocket socket, const Frame& frame) { state->runnerFrame(socket, frame); });
    factory.onClose(Endpoint::Runner, [state](FakeSocket socket) { state->runnerClosed(socket); });
    factory.onFrame(Endpoint::Client, [state](FakeSocket socket, const Frame& frame) { state->clientFrame(socket, frame); });
    factory.onClose(Endpoint::Client, [state](FakeSocket socket) { state->clientClosed(socket); });
    factory.onConnect(Endpoint::Terminal, [state](FakeSocket socket) { state->terminalConnected(socket); });
    factory.onFrame(Endpoint::Terminal, [state](FakeSocket socket, const Frame& frame) { state->terminalFrame(socket, frame); });
    factory.onClose(Endpoint::Terminal, [state](FakeSocket socket) { state->terminalClosed(socket); });
}

FakeOrganisation::~FakeOrganisation() = default;

std::vector<OrganisationMachine> FakeOrganisation::machines() const
{
    std::lock_guard lock(m_state->mutex);
    std::vector<OrganisationMachine> out;
    for (const auto& [id, runner] : m_state->runners) {
        OrganisationMachine machine{id, runner.machine.name, runner.machine.online, {}};
        for (const auto& live : runner.machine.sessions)
            machine.sessions.push_back(live.session.id);
        out.push_back(std::move(machine));
    }
    return out;
}

}  // namespace tarvo::fake
