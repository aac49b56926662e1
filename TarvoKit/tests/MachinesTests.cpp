#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Machines.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

const std::string vitals = R"("cpu":10.5,"cores":8,"load1":2.5,"memUsed":1,"memTotal":2,"diskUsed":3,"diskTotal":4)";
const std::string settingsCore = R"("teamSlots":1,"lendIdle":false,"loadCap":0.85,"paused":false)";

TEST(Machines, FixtureRoundTrips)
{
    const auto fixture = loadFixture("machines.json");
    expectEachRoundTrips<Wire::Machine>(fixture, "Machine");
    expectEachRoundTrips<Wire::AgentLoginStatus>(fixture, "AgentLoginStatus");
    expectEachRoundTrips<Wire::RunnerRelease>(fixture, "RunnerRelease");
    expectEachRoundTrips<Wire::GitHubStatus>(fixture, "GitHubStatus");
    expectEachRoundTrips<Wire::EndedSession>(fixture, "EndedSession");
    expectEachRoundTrips<Wire::SessionCost>(fixture, "SessionCost");
}

TEST(Machines, HealthAndUsageReadingRules)
{
    const RecodeCase cases[] = {
        {"health without battery and agents", recode<Wire::Health>, "{" + vitals + R"(,"uptime":5,"battery":null})",
         "{" + vitals + R"(,"uptime":5,"agents":[]})"},
        {"health without uptime", recode<Wire::Health>, "{" + vitals + "}", "error: uptime: missing key"},
        {"health with fractional cores", recode<Wire::Health>,
         R"({"cpu":1,"cores":8.5,"load1":1,"memUsed":1,"memTotal":2,"diskUsed":3,"diskTotal":4,"uptime":5})",
         "error: cores: expected a whole number"},
        {"one bad agent fails the health", recode<Wire::Health>,
         "{" + vitals + R"(,"uptime":5,"agents":[{"name":"claude","loggedIn":true},{"name":"codex"}]})",
         "error: agents[1].loggedIn: missing key"},
        {"battery without charging", recode<Wire::Battery>, R"({"percent":50})", "error: charging: missing key"},
        {"install without version", recode<Wire::AgentInstall>, R"({"name":"codex","loggedIn":false,"version":null})",
         R"({"name":"codex","loggedIn":false})"},
        {"usage without windows", recode<Wire::AgentUsage>, R"({"agent":"claude","observedAt":1,"source":"api"})",
         R"({"agent":"claude","windows":[],"observedAt":1,"source":"api"})"},
        {"usage without source", recode<Wire::AgentUsage>, R"({"agent":"claude","observedAt":1})", "error: source: missing key"},
        {"one bad reading fails the usage", recode<Wire::AgentUsage>,
         R"({"agent":"claude","windows":[{"label":"5h"}],"observedAt":1,"source":"api"})", "error: windows[0].usedPercent: missing key"},
        {"reading with label and use only", recode<Wire::UsageReading>, R"({"label":"5h","usedPercent":12})",
         R"({"label":"5h","usedPercent":12.0})"},
        {"empty account reference", recode<Wire::UsageAccountRef>, "{}", "{}"},
        {"account email is not kept", recode<Wire::UsageAccountRef>, R"({"email":"m@acme.dev"})", "{}"},
        {"cost without cacheWriteTokens", recode<Wire::SessionCost>,
         R"({"session":"s","agent":"a","inputTokens":1,"outputTokens":1,"cacheReadTokens":1,"observedAt":1})",
         "error: cacheWriteTokens: missing key"},
        {"cost without model, cost and duration", recode<Wire::SessionCost>,
         R"({"session":"s","agent":"a","inputTokens":1,"outputTokens":1,"cacheReadTokens":1,"cacheWriteTokens":0,"observedAt":1,"costUsd":null})",
         R"({"session":"s","agent":"a","inputTokens":1,"outputTokens":1,"cacheReadTokens":1,"cacheWriteTokens":0,"observedAt":1})"},
        {"cap without limits", recode<Wire::AgentCap>, R"({"agent":"claude"})", R"({"agent":"claude"})"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Machines, MachineReadingRules)
{
    const std::string bare = R"("id":"m","name":"n","owner":"o","online":true)";
    const RecodeCase cases[] = {
        {"machine with four keys", recode<Wire::Machine>, "{" + bare + "}", "{" + bare + R"(,"sessions":[],"usage":[]})"},
        {"machine with null lists", recode<Wire::Machine>, "{" + bare + R"(,"sessions":null,"usage":null,"health":null})",
         "{" + bare + R"(,"sessions":[],"usage":[]})"},
        {"machine without online", recode<Wire::Machine>, R"({"id":"m","name":"n","owner":"o"})", "error: online: missing key"},
        {"machine without owner", recode<Wire::Machine>, R"({"id":"m","name":"n","online":true})", "error: owner: missing key"},
        {"live session without session fails the machine", recode<Wire::Machine>, "{" + bare + R"(,"sessions":[{"shares":[]}]})",
         "error: sessions[0].session: missing key"},
        {"bad settings fail the machine", recode<Wire::Machine>, "{" + bare + R"(,"settings":{"teamSlots":1}})",
         "error: settings.lendIdle: missing key"},
        {"settings with the four required keys", recode<Wire::MachineSettings>, "{" + settingsCore + "}", "{" + settingsCore + "}"},
        {"settings without teamSlots", recode<Wire::MachineSettings>, R"({"lendIdle":false,"loadCap":0.5,"paused":false})",
         "error: teamSlots: missing key"},
        {"settings without lendIdle", recode<Wire::MachineSettings>, R"({"teamSlots":1,"loadCap":0.5,"paused":false})",
         "error: lendIdle: missing key"},
        {"settings without loadCap", recode<Wire::MachineSettings>, R"({"teamSlots":1,"lendIdle":false,"paused":false})",
         "error: loadCap: missing key"},
        {"settings without paused", recode<Wire::MachineSettings>, R"({"teamSlots":1,"lendIdle":false,"loadCap":0.5})",
         "error: paused: missing key"},
        {"settings keep empty agent caps", recode<Wire::MachineSettings>, "{" + settingsCore + R"(,"agentCaps":[]})",
         "{" + settingsCore + R"(,"agentCaps":[]})"},
        {"status without incidents and components", recode<Wire::GitHubStatus>,
         R"({"indicator":"none","description":"ok","incidents":null,"checkedAt":1})",
         R"({"indicator":"none","description":"ok","incidents":[],"components":[],"checkedAt":1})"},
        {"status without description", recode<Wire::GitHubStatus>, R"({"indicator":"none","checkedAt":1})",
         "error: description: missing key"},
        {"update with unknown state", recode<Wire::MachineUpdate>, R"({"state":"rollingBack","at":1})",
         R"({"state":"rollingBack","at":1})"},
        {"update without at", recode<Wire::MachineUpdate>, R"({"state":"updated"})", "error: at: missing key"},
        {"login status with agent and state only", recode<Wire::AgentLoginStatus>, R"({"agent":"claude","state":"starting"})",
         R"({"agent":"claude","state":"starting"})"},
        {"release date is text, never parsed", recode<Wire::RunnerRelease>, R"({"version":"1.0","publishedAt":"last tuesday"})",
         R"({"version":"1.0","publishedAt":"last tuesday"})"},
        {"ended session without end", recode<Wire::EndedSession>, R"({"machine":"m"})", "error: end: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Machines, AbsentOptionalListsDifferFromEmptyOnes)
{
    auto absent = Wire::decodeJSON<Wire::MachineSettings>("{" + settingsCore + "}").value();
    auto empty = Wire::decodeJSON<Wire::MachineSettings>("{" + settingsCore + R"(,"agentCaps":[])" + "}").value();
    EXPECT_FALSE(absent.agentCaps);
    ASSERT_TRUE(empty.agentCaps);
    EXPECT_TRUE(empty.agentCaps->empty());
    EXPECT_NE(absent, empty);
}

TEST(Machines, ActivityLookup)
{
    auto session = [](const char* id, std::optional<std::uint64_t> at) {
        Wire::LiveSession live{Wire::SessionInfo{.id = id, .agent = "claude", .cwd = "/", .startedAt = 1}};
        if (at)
            live.activity = Wire::Activity{.state = Wire::AgentState::working, .at = *at};
        return live;
    };
    const std::vector<Wire::Machine> machines{
        {.id = "m1", .name = "a", .owner = "o", .online = true, .sessions = {session("s1", 10), session("s1", 11), session("s2", {})}},
        {.id = "m2", .name = "b", .owner = "o", .online = true, .sessions = {session("s3", 30)}},
        {.id = "m1", .name = "dup", .owner = "o", .online = true, .sessions = {session("s3", 40)}},
    };
    const struct {
        const char* name;
        const char* machine;
        const char* session;
        std::optional<std::uint64_t> at;
    } cases[] = {
        {"first matching session", "m1", "s1", 10},
        {"other machine", "m2", "s3", 30},
        {"only the first machine with the id is searched", "m1", "s3", std::nullopt},
        {"session without activity", "m1", "s2", std::nullopt},
        {"no such machine", "m9", "s1", std::nullopt},
        {"no such session", "m2", "s1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto activity = Wire::Machine::activity(c.machine, c.session, machines);
        EXPECT_EQ(activity ? std::optional<std::uint64_t>(activity->at) : std::nullopt, c.at);
    }
}

} // namespace
