#include <TarvoZezuzoz/tests/Live/LiveFixture.h>

#include <TarvoKit/Wire/ClientMessageSettings.h>
#include <TarvoKit/Wire/CodingImpl.h>

#include <boost/url/url.hpp>

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

using namespace std::chrono_literals;
using UpdateStep = ZezuzozMachines::RunnerUpdatePhase;
using Badge = ZezuzozMachines::SidebarUpdateBadge;
using Check = ZezuzozMachines::RunnerCheck;
using State = Wire::RunnerUpdateState;

Wire::Machine machine(std::string id, std::string name, std::optional<std::string> version = std::nullopt,
                      bool online = true)
{
    Wire::Machine out;
    out.id = std::move(id);
    out.name = std::move(name);
    out.version = std::move(version);
    out.online = online;
    return out;
}

Wire::Machine updating(Wire::Machine base, State state, std::optional<std::string> target = std::nullopt,
                       std::optional<std::string> from = std::nullopt, std::optional<std::string> message = std::nullopt)
{
    base.update = Wire::MachineUpdate{state, std::move(target), std::move(from), std::move(message), 0};
    return base;
}

struct PhaseRow {
    const char* name;
    Wire::Machine machine;
    std::optional<std::string> latest;
    UpdateStep phase;
};

TEST(ZezuzozMachinesPhases, EachReportedStateGivesItsPhase)
{
    const auto on12 = machine("m", "Box", "1.2");
    const std::vector<PhaseRow> rows = {
        {"older than latest", on12, "1.3", {UpdateStep::Kind::outdated, "1.3"}},
        {"1.2 equals 1.2.0", on12, "1.2.0", {UpdateStep::Kind::current}},
        {"suffix ignored", machine("m", "Box", "1.2.3-beta"), "1.2.3", {UpdateStep::Kind::current}},
        {"1.10 newer than 1.9", machine("m", "Box", "1.10"), "1.9", {UpdateStep::Kind::current}},
        {"1.9 older than 1.10", machine("m", "Box", "1.9"), "1.10", {UpdateStep::Kind::outdated, "1.10"}},
        {"no version", machine("m", "Box"), "1.3", {UpdateStep::Kind::current}},
        {"no latest", on12, std::nullopt, {UpdateStep::Kind::current}},
        {"checking", updating(on12, State::checking), "1.3", {UpdateStep::Kind::checking}},
        {"installing", updating(on12, State::installing, "1.3"), "1.3", {UpdateStep::Kind::installing, "1.3"}},
        {"restarting", updating(on12, State::restarting), "1.3", {UpdateStep::Kind::restarting}},
        {"updated online", updating(on12, State::updated, "1.3", "1.2"), "1.3", {UpdateStep::Kind::updated, "1.3", "1.2"}},
        {"updated without target", updating(on12, State::updated), "1.3", {UpdateStep::Kind::updated, "1.2"}},
        {"updated offline", updating(machine("m", "Box", "1.2", false), State::updated, "1.3"), "1.3",
         {UpdateStep::Kind::outdated, "1.3"}},
        {"up to date but older", updating(on12, State::upToDate), "1.3", {UpdateStep::Kind::outdated, "1.3"}},
        {"up to date", updating(on12, State::upToDate), "1.2", {UpdateStep::Kind::upToDate, "1.2"}},
        {"up to date without version", updating(machine("m", "Box"), State::upToDate, "1.4"), "1.3",
         {UpdateStep::Kind::upToDate, "1.4"}},
        {"failed", updating(on12, State::failed, "1.3", std::nullopt, "disk full"), "1.3",
         {UpdateStep::Kind::failed, "1.3", std::nullopt, "disk full"}},
        {"unknown state", updating(on12, State::fromRaw("paused")), "1.3", {UpdateStep::Kind::outdated, "1.3"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ZezuzozMachines::updatePhase(row.machine, row.latest), row.phase) << row.name;
}

TEST(ZezuzozMachinesPhases, ProgressTextsAndSidebarBadges)
{
    const std::vector<std::pair<UpdateStep, std::optional<std::string>>> texts = {
        {{UpdateStep::Kind::installing, "1.3"}, "Installing runner 1.3…"},
        {{UpdateStep::Kind::installing}, "Installing runner update…"},
        {{UpdateStep::Kind::restarting, "1.3"}, "Restarting into runner 1.3… (sessions keep running)"},
        {{UpdateStep::Kind::restarting}, "Restarting into runner the update… (sessions keep running)"},
        {{UpdateStep::Kind::checking}, "Checking for a runner update…"},
        {{UpdateStep::Kind::outdated, "1.3"}, std::nullopt},
        {{UpdateStep::Kind::current}, std::nullopt},
    };
    for (const auto& [phase, text] : texts)
        EXPECT_EQ(phase.progressText(), text);

    const auto on12 = machine("m", "Box", "1.2");
    const std::vector<std::tuple<const char*, Wire::Machine, std::optional<Badge>>> badges = {
        {"outdated", on12, Badge{Badge::Kind::available, "1.3"}},
        {"installing", updating(on12, State::installing), Badge{Badge::Kind::updating, {}}},
        {"checking", updating(on12, State::checking), Badge{Badge::Kind::updating, {}}},
        {"failed", updating(on12, State::failed), std::nullopt},
        {"offline", machine("m", "Box", "1.2", false), std::nullopt},
        {"current", machine("m", "Box", "1.3"), std::nullopt},
    };
    for (const auto& [name, subject, badge] : badges)
        EXPECT_EQ(ZezuzozMachines::sidebarBadge(subject, "1.3"), badge) << name;
    EXPECT_EQ((Badge{Badge::Kind::available, "1.3"}.helpLine()), "Runner update available: 1.3");
    EXPECT_EQ((Badge{Badge::Kind::updating, {}}.helpLine()), "Updating its runner…");
}

std::vector<std::string> versionsOf(const std::vector<Wire::RunnerRelease>& releases)
{
    std::vector<std::string> versions;
    for (const auto& release : releases)
        versions.push_back(release.version);
    return versions;
}

TEST(ZezuzozMachinesReleases, ReleasesBetweenTwoVersionsNewestFirst)
{
    const std::vector<Wire::RunnerRelease> all = {{"1.1", {}, "a"}, {"1.3", {}, "b"}, {"1.2", {}, "c"}, {"1.2.0", {}, "d"}};
    using Bound = std::optional<std::string>;
    const std::vector<std::tuple<Bound, Bound, std::vector<std::string>>> rows = {
        {"1.1", "1.3", {"1.3", "1.2", "1.2.0"}},
        {std::nullopt, std::nullopt, {"1.3", "1.2", "1.2.0", "1.1"}},
        {"1.2", std::nullopt, {"1.3"}},
        {std::nullopt, "1.1", {"1.1"}},
        {"1.3", "1.3", {}},
    };
    for (const auto& [newerThan, through, versions] : rows)
        EXPECT_EQ(versionsOf(ZezuzozMachines::releases(all, newerThan, through)), versions)
            << newerThan.value_or("-") << ".." << through.value_or("-");
}

TEST(ZezuzozMachinesChecks, AToastAnswersTheCheckItNames)
{
    const auto t0 = std::chrono::system_clock::time_point(1000s);
    const auto t1 = std::chrono::system_clock::time_point(2000s);
    const std::map<std::string, Check> pending = {
        {"m1", {Check::Pending{t1}}},
        {"m2", {Check::Pending{t0}}},
        {"m3", {Check::Answered{"done", t0}}},
    };
    const std::vector<Wire::Machine> machines = {machine("m1", "Alpha"), machine("m2", "Beta"), machine("m3", "Gamma")};
    struct Row {
        const char* name;
        std::string text;
        std::optional<std::string> taskId;
        std::optional<std::string> machine;
    };
    const std::vector<Row> rows = {
        {"update available", "Runner 1.4 is available for Alpha.", std::nullopt, "m1"},
        {"on the latest", "Beta is on the latest runner (1.3).", std::nullopt, "m2"},
        {"releases unreadable goes to the earliest", "Couldn't read the runner releases.", std::nullopt, "m2"},
        {"with a task id", "Runner 1.4 is available for Alpha.", "T-1", std::nullopt},
        {"not pending", "Gamma is on the latest runner (1.3).", std::nullopt, std::nullopt},
        {"unknown name", "Runner 1.4 is available for Delta.", std::nullopt, std::nullopt},
        {"other text", "Saved.", std::nullopt, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ZezuzozMachines::matchRunnerCheck(row.text, row.taskId, pending, machines), row.machine) << row.name;
    EXPECT_EQ(ZezuzozMachines::matchRunnerCheck("Couldn't read the runner releases.", std::nullopt, {}, machines), std::nullopt);
    // Without a known machine the id stands for its name.
    EXPECT_EQ(ZezuzozMachines::matchRunnerCheck("Runner 2 is available for m9.", std::nullopt, {{"m9", {Check::Pending{t0}}}}, {}),
              "m9");
}

class ZezuzozMachinesTest : public LiveFixture {
protected:
    ZezuzozMachinesTest()
    {
        applyJSON(R"({"type":"runner.released","runnerLatest":"1.3"})");
        applyJSON(R"({"type":"machine.updated","machine":{"id":"m1","name":"Alpha","owner":"ada","online":true,"version":"1.2"}})");
        applyJSON(R"({"type":"machine.updated","machine":{"id":"m2","name":"Beta","owner":"ada","online":true,"version":"1.3"}})");
    }

    void applyJSON(std::string_view json)
    {
        auto message = Wire::decodeJSON<Wire::ServerToClient>(json);
        ASSERT_TRUE(message) << message.error().message();
        link.apply(std::move(*message));
    }
    const Wire::Machine& known(std::string_view id) const
    {
        return *std::ranges::find(link.feed().machines(), id, &Wire::Machine::id);
    }
    // Waits until timers of `after` started now have fired, and those started before with it.
    static bool timersPassed(std::chrono::milliseconds after)
    {
        bool fired = false;
        QTimer::singleShot(after, [&fired] { fired = true; });
        return waitUntil([&fired] { return fired; });
    }
    std::optional<Check> checkOf(const std::string& id) const
    {
        const auto found = machines.runnerChecks().find(id);
        return found == machines.runnerChecks().end() ? std::nullopt : std::optional(found->second);
    }
};

TEST_F(ZezuzozMachinesTest, NamesAndOfferedActionsComeFromTheFeed)
{
    EXPECT_EQ(machines.machineName("m1"), "Alpha");
    EXPECT_EQ(machines.machineName("m9"), "m9");
    EXPECT_EQ(machines.runnerAction(known("m1")), ZezuzozMachines::RunnerAction::update("1.3"));
    EXPECT_EQ(machines.runnerAction(known("m2")), ZezuzozMachines::RunnerAction::check());

    machines.perform(ZezuzozMachines::RunnerAction::update("1.3"), known("m1"));
    machines.updateRunner(known("m2"));
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0], Wire::ClientMessage(Wire::ClientMessageMachineUpdate{"m1", "1.3"}));
    EXPECT_EQ(link.sent[1], Wire::ClientMessage(Wire::ClientMessageMachineUpdate{"m2", "1.3"}));
    EXPECT_TRUE(machines.runnerChecks().empty());
}

TEST_F(ZezuzozMachinesTest, ACheckIsPendingUntilAnsweredOrItsOwnTimerGivesUp)
{
    machines.setTimings({.checkAnswer = 50ms});
    machines.perform(ZezuzozMachines::RunnerAction::check(), known("m1"));
    EXPECT_EQ(link.sent.back(), Wire::ClientMessage(Wire::ClientMessageRunnerCheck{"m1"}));
    ASSERT_TRUE(checkOf("m1") && checkOf("m1")->pending());
    machines.clearRunnerCheck("m1");
    EXPECT_TRUE(checkOf("m1"));

    machines.applyToast({"Runner 1.3 is available for Alpha.", std::nullopt});
    ASSERT_TRUE(checkOf("m1"));
    EXPECT_EQ(std::get<Check::Answered>(checkOf("m1")->state).text, "Runner 1.3 is available for Alpha.");
    ASSERT_TRUE(timersPassed(50ms));
    EXPECT_TRUE(std::holds_alternative<Check::Answered>(checkOf("m1")->state));
    machines.clearRunnerCheck("m1");
    EXPECT_FALSE(checkOf("m1"));

    // Refused while offline: still pending, then given up.
    link.refuseSends(true);
    machines.perform(ZezuzozMachines::RunnerAction::check(), known("m2"));
    EXPECT_TRUE(waitUntil([this] { return checkOf("m2") == Check{Check::NoAnswer{}}; }));
}

TEST_F(ZezuzozMachinesTest, AnOlderChecksTimerLeavesANewerCheckAlone)
{
    std::chrono::system_clock::time_point now(1000s);
    ZezuzozMachines timed(link, temporary.path(), [&now] { return now; }, {.checkAnswer = 50ms});
    timed.perform(ZezuzozMachines::RunnerAction::check(), known("m1"));
    now += 10s;
    timed.setTimings({.checkAnswer = 10'000ms});
    timed.perform(ZezuzozMachines::RunnerAction::check(), known("m1"));
    ASSERT_TRUE(timersPassed(50ms));
    EXPECT_EQ(timed.runnerChecks().at("m1"), Check{Check::Pending{now}});
}

TEST_F(ZezuzozMachinesTest, ASignInStartsFailsWhenUnansweredAndFollowsTheServer)
{
    machines.setTimings({.signInAnswer = 50ms});
    machines.signIn("m1", "claude");
    EXPECT_EQ(link.sent.back(), Wire::ClientMessage(Wire::ClientMessageMachineAgentLogin{"m1", "claude", std::nullopt}));
    ASSERT_TRUE(machines.agentLogin("m1", "claude"));
    EXPECT_EQ(machines.agentLogin("m1", "claude")->state, Wire::AgentLoginState::starting);
    ASSERT_TRUE(waitUntil([this] { return machines.agentLogin("m1", "claude")->state == Wire::AgentLoginState::failed; }));
    EXPECT_EQ(machines.agentLogin("m1", "claude")->message, "The machine didn't answer. Is its runner up to date?");

    machines.signIn("m1", "claude");
    machines.applyAgentLogin({"m1", {.agent = "claude", .state = Wire::AgentLoginState::waiting,
                                     .url = "https://auth.example.com/device", .code = "WXYZ"}});
    ASSERT_TRUE(timersPassed(50ms));
    EXPECT_EQ(machines.agentLogin("m1", "claude")->state, Wire::AgentLoginState::waiting);
    EXPECT_EQ(machines.signInPage("m1", "claude"), QUrl("https://auth.example.com/device"));
    machines.dismissSignIn("m1", "claude");
    EXPECT_TRUE(machines.agentLogin("m1", "claude"));

    machines.applyAgentLogin({"m1", {.agent = "claude", .state = Wire::AgentLoginState::failed, .message = "Denied"}});
    machines.dismissSignIn("m1", "claude");
    EXPECT_FALSE(machines.agentLogin("m1", "claude"));

    machines.applyAgentLogin({"m1", {.agent = "codex", .state = Wire::AgentLoginState::cancelled}});
    EXPECT_FALSE(machines.agentLogin("m1", "codex"));
    machines.applyAgentLogin({"m1", {.agent = "codex", .state = Wire::AgentLoginState::cancelled, .message = "Stopped"}});
    EXPECT_TRUE(machines.agentLogin("m1", "codex"));

    machines.cancelSignIn("m1", "codex");
    EXPECT_FALSE(machines.agentLogin("m1", "codex"));
    EXPECT_EQ(link.sent.back(), Wire::ClientMessage(Wire::ClientMessageMachineAgentLogin{"m1", "codex", true}));
}

TEST_F(ZezuzozMachinesTest, AnOlderSignInsTimerNeverFailsANewerAttempt)
{
    machines.setTimings({.signInAnswer = 50ms});
    machines.signIn("m1", "claude");
    machines.setTimings({.signInAnswer = 10'000ms});
    machines.signIn("m1", "claude");
    ASSERT_TRUE(timersPassed(50ms));
    EXPECT_EQ(machines.agentLogin("m1", "claude")->state, Wire::AgentLoginState::starting);
}

TEST_F(ZezuzozMachinesTest, AMachineReportingTheAgentSignedInEndsItsSignIn)
{
    machines.signIn("m1", "claude");
    machines.signIn("m1", "codex");
    machines.applyAgentLogin({"m1", {.agent = "codex", .state = Wire::AgentLoginState::done}});
    auto reported = known("m1");
    reported.health = Wire::Health{};
    reported.health->agents = {{"claude", "1.0", true}, {"codex", "1.0", true}};
    machines.applyMachineUpdated(reported);
    EXPECT_FALSE(machines.agentLogin("m1", "claude"));
    EXPECT_TRUE(machines.agentLogin("m1", "codex"));
}

TEST_F(ZezuzozMachinesTest, SignInPagesOpenOnlyOverHttpOrHttps)
{
    const std::vector<std::pair<std::string, bool>> rows = {
        {"https://auth.example.com/device", true},
        {"http://127.0.0.1:9/device", true},
        {"file:///etc/passwd", false},
        {"ssh://auth.example.com", false},
        {"not a url", false},
    };
    for (const auto& [url, opens] : rows) {
        machines.applyAgentLogin({"m1", {.agent = "claude", .state = Wire::AgentLoginState::waiting, .url = url}});
        EXPECT_EQ(machines.signInPage("m1", "claude").has_value(), opens) << url;
    }
}

TEST_F(ZezuzozMachinesTest, ResetForgetsChecksAndSignInsOfTheFactory)
{
    machines.perform(ZezuzozMachines::RunnerAction::check(), known("m2"));
    machines.signIn("m1", "claude");
    int checkSignals = 0;
    int loginSignals = 0;
    QObject::connect(&machines, &ZezuzozMachines::runnerChecksChanged, &machines, [&checkSignals] { ++checkSignals; });
    QObject::connect(&machines, &ZezuzozMachines::agentLoginsChanged, &machines, [&loginSignals] { ++loginSignals; });
    machines.reset();
    EXPECT_TRUE(machines.runnerChecks().empty());
    EXPECT_TRUE(machines.agentLogins().empty());
    EXPECT_EQ(checkSignals, 1);
    EXPECT_EQ(loginSignals, 1);
}

class ThisComputer : public ZezuzozMachinesTest {
protected:
    static std::string otherScheme(const std::string& address)
    {
        boost::urls::url changed(address);
        changed.set_scheme(changed.scheme() == "https" ? "http" : "https");
        return std::string(changed.buffer());
    }
    static std::string withoutPort(const std::string& address)
    {
        boost::urls::url changed(address);
        changed.remove_port();
        return std::string(changed.buffer());
    }
    static std::string onLocalhost(const std::string& address)
    {
        boost::urls::url changed(address);
        changed.set_encoded_host("localhost");
        return std::string(changed.buffer());
    }

    void writeSettings(const std::string& json)
    {
        const QString folder = temporary.filePath("home/.config/tarvo");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(QDir(folder).filePath("runner.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(json));
    }
};

TEST_F(ThisComputer, IsTheMachineEnrolledWithTheSignedInFactory)
{
    EXPECT_FALSE(machines.thisMac());
    const std::vector<std::tuple<const char*, std::string, std::optional<std::string>>> rows = {
        {"enrolled", R"({"url":")" + factory.baseUrl() + R"(","runnerId":"m1","token":"t"})", "m1"},
        {"snake case", R"({"url":")" + factory.baseUrl() + R"(/","runner_id":"m2"})", "m2"},
        {"another factory", R"({"url":"https://elsewhere.example.com","runnerId":"m1"})", std::nullopt},
        {"another scheme and path", R"({"url":")" + otherScheme(factory.baseUrl()) + R"(/api","runnerId":"m1"})", "m1"},
        {"no port", R"({"url":")" + withoutPort(factory.baseUrl()) + R"(","runnerId":"m1"})", std::nullopt},
        {"another name for the host", R"({"url":")" + onLocalhost(factory.baseUrl()) + R"(","runnerId":"m1"})", std::nullopt},
        {"unknown machine", R"({"url":")" + factory.baseUrl() + R"(","runnerId":"m9"})", std::nullopt},
        {"unreadable", "{not json", std::nullopt},
        {"no runner id", R"({"url":")" + factory.baseUrl() + R"("})", std::nullopt},
    };
    for (const auto& [name, json, id] : rows) {
        writeSettings(json);
        const auto found = machines.thisMac();
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, id) << name;
    }
    writeSettings(R"({"url":")" + factory.baseUrl() + R"(","runnerId":"m1"})");
    link.signOut();
    EXPECT_FALSE(machines.thisMac());
}

TEST_F(ThisComputer, StartsAtLoginOnlyOnceTheRunnersUserServiceIsInstalled)
{
    writeSettings(R"({"url":")" + factory.baseUrl() + R"(","runnerId":"m1","token":"t"})");
    EXPECT_FALSE(machines.runnerStartsAtLogin()) << "enrolled is not installed";
    const QString folder = temporary.filePath("home/.config/systemd/user");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile service(QDir(folder).filePath("tarvo-runner.service"));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.close();
    EXPECT_TRUE(machines.runnerStartsAtLogin());
}

}  // namespace
