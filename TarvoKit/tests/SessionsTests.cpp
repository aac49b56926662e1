#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Sessions.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

const std::string info = R"("session":{"id":"s","agent":"claude","cwd":"/w","startedAt":5})";

TEST(Sessions, FixtureRoundTrips)
{
    const auto fixture = loadFixture("sessions.json");
    expectEachRoundTrips<Wire::LiveSession>(fixture, "LiveSession");
    expectEachRoundTrips<Wire::SessionEnd>(fixture, "SessionEnd");
    expectEachRoundTrips<Wire::ShareGrant>(fixture, "ShareGrant");
}

TEST(Sessions, ReadingRules)
{
    const RecodeCase cases[] = {
        {"end without lastOutput or optionals", recode<Wire::SessionEnd>, R"({"id":"s","cause":"exited","at":3})",
         R"({"id":"s","cause":"exited","at":3,"lastOutput":[]})"},
        {"end with null lastOutput", recode<Wire::SessionEnd>,
         R"({"id":"s","cause":"exited","at":3,"lastOutput":null,"code":null,"by":null})",
         R"({"id":"s","cause":"exited","at":3,"lastOutput":[]})"},
        {"end with unknown cause", recode<Wire::SessionEnd>, R"({"id":"s","cause":"hibernated","at":3,"code":-1})",
         R"({"id":"s","cause":"hibernated","code":-1,"at":3,"lastOutput":[]})"},
        {"end without at", recode<Wire::SessionEnd>, R"({"id":"s","cause":"exited"})", "error: at: missing key"},
        {"end with a number in lastOutput", recode<Wire::SessionEnd>, R"({"id":"s","cause":"exited","at":3,"lastOutput":["a",7]})",
         "error: lastOutput[1]: expected string"},
        {"end code beyond 32 bits", recode<Wire::SessionEnd>, R"({"id":"s","cause":"exited","at":3,"code":2147483648})",
         "error: code: number out of range"},
        {"live session without shares stays without", recode<Wire::LiveSession>, "{" + info + "}", "{" + info + "}"},
        {"live session keeps empty shares", recode<Wire::LiveSession>, "{" + info + R"(,"shares":[]})",
         "{" + info + R"(,"shares":[]})"},
        {"live session with null activity", recode<Wire::LiveSession>, "{" + info + R"(,"activity":null})", "{" + info + "}"},
        {"live session without session", recode<Wire::LiveSession>, R"({"shares":[]})", "error: session: missing key"},
        {"activity without at fails the live session", recode<Wire::LiveSession>,
         "{" + info + R"(,"activity":{"state":"working"}})", "error: activity.at: missing key"},
        {"one bad share fails the live session", recode<Wire::LiveSession>,
         "{" + info + R"(,"shares":[{"login":"a","canType":true,"by":"m","at":1},{"login":"b","canType":"true","by":"m","at":1}]})",
         "error: shares[1].canType: expected boolean"},
        {"largest pid", recode<Wire::LiveSession>,
         R"({"session":{"id":"s","agent":"a","cwd":"/","pid":4294967295,"startedAt":1}})",
         R"({"session":{"id":"s","agent":"a","cwd":"/","pid":4294967295,"startedAt":1}})"},
        {"pid beyond 32 bits", recode<Wire::LiveSession>, R"({"session":{"id":"s","agent":"a","cwd":"/","pid":4294967296,"startedAt":1}})",
         "error: session.pid: number out of range"},
        {"negative start", recode<Wire::SessionInfo>, R"({"id":"s","agent":"a","cwd":"/","startedAt":-1})",
         "error: startedAt: number out of range"},
        {"resumed false is kept", recode<Wire::SessionInfo>, R"({"id":"s","agent":"a","cwd":"/","startedAt":1,"resumed":false})",
         R"({"id":"s","agent":"a","cwd":"/","startedAt":1,"resumed":false})"},
        {"null question is absent", recode<Wire::Activity>, R"({"state":"waiting","question":null,"at":1})",
         R"({"state":"waiting","at":1})"},
        {"text question is carried", recode<Wire::Activity>, R"({"state":"waiting","question":"Which branch?","at":1})",
         R"({"state":"waiting","question":"Which branch?","at":1})"},
        {"grant without canType", recode<Wire::ShareGrant>, R"({"login":"a"})", "error: canType: missing key"},
        {"share without canType", recode<Wire::SessionShare>, R"({"login":"a","by":"m","at":1})", "error: canType: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Sessions, AbsentSharesDifferFromEmptyOnes)
{
    auto absent = Wire::decodeJSON<Wire::LiveSession>("{" + info + "}").value();
    auto empty = Wire::decodeJSON<Wire::LiveSession>("{" + info + R"(,"shares":[]})").value();
    EXPECT_FALSE(absent.shares);
    EXPECT_NE(absent, empty);
    EXPECT_NE(Wire::hashValue(absent), Wire::hashValue(empty));
}

std::optional<PermissionPrompt> permissionOf(const std::string& state, const std::string& question)
{
    auto activity = Wire::decodeJSON<Wire::Activity>(R"({"state":")" + state + R"(","question":)" + question + R"(,"at":1})");
    EXPECT_TRUE(activity) << activity.error().message();
    return activity ? activity->permission() : std::nullopt;
}

TEST(Sessions, PermissionIsReadFromAWaitingActivity)
{
    const struct {
        const char* name;
        std::string state;
        std::string question;
        std::optional<PermissionPrompt> expected;
    } cases[] = {
        {"every member", "waiting",
         R"({"permission":{"tool":"Bash","summary":"Run tests","detail":"pnpm test","warning":"Touches the network"}})",
         PermissionPrompt{"Bash", "Run tests", "pnpm test", "Touches the network"}},
        {"tool only: summary falls back to the tool", "waiting", R"({"permission":{"tool":"Edit"}})",
         PermissionPrompt{"Edit", "Edit", std::nullopt, std::nullopt}},
        {"empty and non-text members count as missing", "waiting",
         R"({"permission":{"tool":"Edit","summary":"","detail":5,"warning":""}})",
         PermissionPrompt{"Edit", "Edit", std::nullopt, std::nullopt}},
        {"empty tool is accepted", "waiting", R"({"permission":{"tool":"","summary":"Do it"}})",
         PermissionPrompt{"", "Do it", std::nullopt, std::nullopt}},
        {"not waiting", "working", R"({"permission":{"tool":"Bash"}})", std::nullopt},
        {"waiting in another letter case", "Waiting", R"({"permission":{"tool":"Bash"}})", std::nullopt},
        {"tool not text", "waiting", R"({"permission":{"tool":7}})", std::nullopt},
        {"permission not an object", "waiting", R"({"permission":"Bash"})", std::nullopt},
        {"question not an object", "waiting", R"(["permission"])", std::nullopt},
        {"no question", "waiting", "null", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(permissionOf(c.state, c.question), c.expected);
    }
}

TEST(Sessions, PermissionIsNeverWritten)
{
    auto activity = Wire::decodeJSON<Wire::Activity>(R"({"state":"waiting","question":{"permission":{"tool":"Bash"}},"at":1})");
    ASSERT_TRUE(activity);
    ASSERT_TRUE(activity->permission());
    EXPECT_EQ(Wire::encodeJSON(*activity).value(), R"({"state":"waiting","question":{"permission":{"tool":"Bash"}},"at":1})");
    activity->state = Wire::AgentState::working;
    EXPECT_FALSE(activity->permission()) << "computed afresh on each read";
}

} // namespace
