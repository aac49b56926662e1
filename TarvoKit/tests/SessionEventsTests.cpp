#include "WireRecordTesting.h"

#include <TarvoKit/Wire/SessionEvents.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

const std::string header = R"("id":"e","session":"s","seq":4,"at":9,"agent":"claude")";

std::string event(const std::string& type, const std::string& rest)
{
    return R"({"type":")" + type + R"(",)" + header + rest + "}";
}

TEST(SessionEvents, FixtureRoundTrips)
{
    const auto fixture = loadFixture("session-events.json");
    expectEachRoundTrips<Wire::SessionEvent>(fixture, "SessionEvent");
    expectEachRoundTrips<Wire::SessionInput>(fixture, "SessionInput");
    expectEachRoundTrips<Wire::SessionEventCursor>(fixture, "SessionEventCursor");

    // The fixture holds every kind of the table, in the table's order.
    const auto& events = fixture.as_object().at("SessionEvent").as_array();
    ASSERT_EQ(events.size(), Wire::SessionEvent::knownKindCount);
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(Wire::decode<Wire::SessionEvent>(events[i])->index(), i);
}

TEST(SessionEvents, EventEnvelope)
{
    const RecodeCase cases[] = {
        {"user event keeps its seven keys", recode<Wire::SessionEvent>, event("user", R"(,"text":"/fix")"),
         event("user", R"(,"text":"/fix")")},
        {"prompt without options", recode<Wire::SessionEvent>, event("prompt", R"(,"kind":"question","text":"Which?")"),
         event("prompt", R"(,"kind":"question","text":"Which?","options":[])")},
        {"prompt with null options", recode<Wire::SessionEvent>,
         event("prompt", R"(,"kind":"question","text":"Which?","options":null,"callId":null)"),
         event("prompt", R"(,"kind":"question","text":"Which?","options":[])")},
        {"assistant without model", recode<Wire::SessionEvent>, event("assistant", R"(,"markdown":"ok")"),
         event("assistant", R"(,"markdown":"ok")")},
        {"turn without usage and message", recode<Wire::SessionEvent>, event("turn", R"(,"state":"running")"),
         event("turn", R"(,"state":"running")")},
        {"turn with a state it does not know", recode<Wire::SessionEvent>, event("turn", R"(,"state":"paused")"),
         event("turn", R"(,"state":"paused")")},
        {"unknown kind keeps only its name", recode<Wire::SessionEvent>, event("subagent", R"(,"text":"x","n":[1])"),
         R"({"type":"subagent"})"},
        {"kind in other letter case is unknown", recode<Wire::SessionEvent>, event("User", R"(,"text":"x")"),
         R"({"type":"User"})"},
        {"tool result without truncated", recode<Wire::SessionEvent>, event("tool.result", R"(,"callId":"c","ok":true,"text":"")"),
         R"(error: "tool.result": truncated: missing key)"},
        {"tool call whose call lacks callId", recode<Wire::SessionEvent>,
         event("tool.call", R"(,"call":{"name":"Read","summary":"Read a.ts"})"), R"(error: "tool.call": call.callId: missing key)"},
        {"negative seq", recode<Wire::SessionEvent>,
         R"({"type":"thinking","id":"e","session":"s","seq":-4,"at":9,"agent":"a","text":""})",
         R"(error: "thinking": seq: number out of range)"},
        {"bad option fails the prompt", recode<Wire::SessionEvent>,
         event("prompt", R"(,"kind":"permission","text":"?","options":[{"key":"1"}])"),
         R"(error: "prompt": options[0].label: missing key)"},
        {"missing type", recode<Wire::SessionEvent>, R"({"id":"e"})", "error: type: missing key"},
        {"null type", recode<Wire::SessionEvent>, R"({"type":null})", "error: type: expected string, found null"},
        {"type not text", recode<Wire::SessionEvent>, R"({"type":1})", "error: type: expected string"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(SessionEvents, InputEnvelope)
{
    const struct {
        const char* name;
        Wire::SessionInput input;
        std::string json;
    } written[] = {
        {"key", Wire::SessionInputKey{"e6", "2"}, R"({"type":"key","promptId":"e6","key":"2"})"},
        {"slash keeps its slash", Wire::SessionInputSlash{"/compact now"}, R"({"type":"slash","command":"/compact now"})"},
        {"text", Wire::SessionInputText{"hello"}, R"({"type":"text","text":"hello"})"},
        {"unknown", Wire::UnknownKind{"paste", {}}, R"({"type":"paste"})"},
    };
    for (const auto& c : written) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Wire::encodeJSON(c.input).value(), c.json);
        EXPECT_EQ(Wire::decodeJSON<Wire::SessionInput>(c.json).value(), c.input);
    }

    const RecodeCase cases[] = {
        {"text without text", recode<Wire::SessionInput>, R"({"type":"text"})", R"(error: "text": text: missing key)"},
        {"key without promptId", recode<Wire::SessionInput>, R"({"type":"key","key":"1"})", R"(error: "key": promptId: missing key)"},
        {"unknown input drops its keys", recode<Wire::SessionInput>, R"({"type":"paste","data":"abc"})", R"({"type":"paste"})"},
        {"missing type", recode<Wire::SessionInput>, R"({"text":"hi"})", "error: type: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(SessionEvents, PartsReadingRules)
{
    const RecodeCase cases[] = {
        {"cursor without token", recode<Wire::SessionEventCursor>, R"({"seq":3,"token":null})", R"({"seq":3})"},
        {"cursor without seq", recode<Wire::SessionEventCursor>, R"({"token":"t"})", "error: seq: missing key"},
        {"tool call with only required keys", recode<Wire::ToolCallInfo>,
         R"({"callId":"c","name":"Read","summary":"Read a","input":null})", R"({"callId":"c","name":"Read","summary":"Read a"})"},
        {"tool call with array input", recode<Wire::ToolCallInfo>,
         R"({"callId":"c","name":"n","summary":"s","input":[1,"a",false,{"k":null}]})",
         R"({"callId":"c","name":"n","summary":"s","input":[1,"a",false,{"k":null}]})"},
        {"tool call with text input", recode<Wire::ToolCallInfo>, R"({"callId":"c","name":"n","summary":"s","input":"ls"})",
         R"({"callId":"c","name":"n","summary":"s","input":"ls"})"},
        {"tool call without summary", recode<Wire::ToolCallInfo>, R"({"callId":"c","name":"n"})", "error: summary: missing key"},
        {"option with unknown choice", recode<Wire::PromptOption>, R"({"key":"2","label":"Always","choice":"always"})",
         R"({"key":"2","label":"Always","choice":"always"})"},
        {"option without choice", recode<Wire::PromptOption>, R"({"key":"2","label":"Maybe"})", R"({"key":"2","label":"Maybe"})"},
        {"option choice not text", recode<Wire::PromptOption>, R"({"key":"2","label":"Maybe","choice":true})",
         "error: choice: expected string"},
        {"usage with only token counts", recode<Wire::TurnUsage>, R"({"inputTokens":1,"outputTokens":2})",
         R"({"inputTokens":1,"outputTokens":2})"},
        {"usage with fractional tokens", recode<Wire::TurnUsage>, R"({"inputTokens":1.5,"outputTokens":2})",
         "error: inputTokens: expected a whole number"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(SessionEvents, EqualityCoversEveryField)
{
    const Wire::ToolCallInfo a{"c", "Edit", "Edit a.ts", "a.ts", "-x\n+y\n", std::nullopt};
    Wire::ToolCallInfo b = a;
    b.diff = "-x\n+z\n";
    EXPECT_NE(a, b);

    auto zeroCost = Wire::decodeJSON<Wire::TurnUsage>(R"({"inputTokens":1,"outputTokens":2,"costUsd":0})").value();
    ASSERT_TRUE(zeroCost.costUsd);
    EXPECT_EQ(*zeroCost.costUsd, 0.0);
    EXPECT_NE(zeroCost, (Wire::TurnUsage{1, 2}));

    const Wire::SessionEvent user = Wire::SessionEventUser{"e", "s", 1, 2, "claude", "hi"};
    const Wire::SessionEvent thinking = Wire::SessionEventThinking{"e", "s", 1, 2, "claude", "hi"};
    EXPECT_NE(user, thinking) << "same fields, different kinds";
    EXPECT_NE(user.hash(), thinking.hash());
}

TEST(SessionEvents, OptionalFieldsStartAbsent)
{
    const Wire::SessionEventTurn turn{.id = "e", .session = "s", .seq = 1, .at = 2, .agent = "a", .state = Wire::TurnState::done};
    EXPECT_FALSE(turn.usage) << "no usage record at all, not one of zeros";
    EXPECT_FALSE(turn.message);
    EXPECT_FALSE(Wire::SessionEventAssistant{}.model);
    EXPECT_FALSE(Wire::SessionEventPrompt{}.callId);
    EXPECT_FALSE(Wire::SessionEventPromptResolved{}.key);
}

} // namespace
