// The shared runner records: exact text form, tree form in byte order, and the reading of the
// records the factory sends.
#include "worktree_scripts/Scripts.h"

#include <TarvoKit/Wire/ServerToRunnerSessionOrders.h>
#include <TarvoKit/Wire/Strict/CustomReads.h>
#include <TarvoKit/Wire/Strict/Read.h>
#include <TarvoKit/Wire/Strict/RunnerMessage.h>

#include <boost/json/parse.hpp>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <gtest/gtest.h>

namespace {

const wire::Uuid kId = *wire::Uuid::parse("123e4567-e89b-12d3-a456-426614174000");
const std::string kIdText = "123e4567-e89b-12d3-a456-426614174000";

template <class T>
void expect_forms(const T& value, const std::string& text, const std::string& tree_text) {
    EXPECT_EQ(wire::text(value), text);
    EXPECT_EQ(wire::tree_text(wire::tree(value)), tree_text);
    EXPECT_EQ(boost::json::parse(text), boost::json::parse(tree_text));
}

TEST(WireRecords, EventsAndBatches) {
    wire::event::ToolResult result;
    result.id = "r";
    result.session = kIdText;
    result.ok = true;
    result.seq = 18446744073709551615u;
    result.at = 5;
    result.agent = "claude";
    result.callId = "c";
    result.text = "ok";
    expect_forms(wire::SessionEvent(result),
                 R"({"type":"tool.result","id":"r","session":")" + kIdText +
                     R"(","seq":18446744073709551615,"at":5,"agent":"claude","callId":"c","ok":true,"text":"ok","truncated":false})",
                 R"({"agent":"claude","at":5,"callId":"c","id":"r","ok":true,"seq":18446744073709551615,"session":")" +
                     kIdText + R"(","text":"ok","truncated":false,"type":"tool.result"})");

    wire::event::Turn turn;
    turn.id = "t";
    turn.session = kIdText;
    turn.state = wire::TurnState::done;
    EXPECT_EQ(wire::text(wire::SessionEvent(turn)),
              R"({"type":"turn","id":"t","session":")" + kIdText + R"(","seq":0,"at":0,"agent":"","state":"done"})");

    wire::event::Prompt prompt;
    prompt.session = kIdText;
    prompt.options = {{"1", "Yes", wire::PromptChoice::yes}, {"2", "Maybe", std::nullopt}};
    EXPECT_NE(wire::text(wire::SessionEvent(prompt))
                  .find(R"("kind":"permission","text":"","options":[{"key":"1","label":"Yes","choice":"yes"},{"key":"2","label":"Maybe"}]})"),
              std::string::npos);

    wire::message::SessionEvents batch;
    batch.id = kIdText;
    batch.nextSeq = 1;
    batch.epoch = "0123456789ab";
    expect_forms(wire::RunnerMessage(batch),
                 R"({"type":"session.events","id":")" + kIdText +
                     R"(","events":[],"backfill":false,"nextSeq":1,"epoch":"0123456789ab"})",
                 R"({"backfill":false,"epoch":"0123456789ab","events":[],"id":")" + kIdText +
                     R"(","nextSeq":1,"type":"session.events"})");
    batch.cursor = wire::SessionEventCursor{0, std::nullopt};
    EXPECT_NE(wire::text(wire::RunnerMessage(batch)).find(R"("cursor":{"seq":0})"), std::string::npos);
}

TEST(WireRecords, DoublesInPlainShortestForm) {
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {0.5, "0.5"},
        {-2.5, "-2.5"},
        {85.0, "85.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {123.456, "123.456"},
        {0.1 + 0.2, "0.30000000000000004"},
        {100000.0, "100000.0"},
        {1.0, "1.0"},
        {42.0, "42.0"},
        {-7.0, "-7.0"},
        {1e15, "1000000000000000.0"},
        {9007199254740992.0, "9007199254740992.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e16"},
        {-1e16, "-1e16"},
        {1.5e16, "1.5e16"},
        {12345678901234567890.0, "1.2345678901234567e19"},
        {1e20, "1e20"},
        {1.5e20, "1.5e20"},
        {1e21, "1e21"},
        {1.25e21, "1.25e21"},
        {1.5e300, "1.5e300"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
        {0.000001, "0.000001"},
        {0.0000015, "0.0000015"},
        {1e-7, "1e-7"},
        {-1.5e-7, "-1.5e-7"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& row : rows) {
        std::string out;
        wire::write_double(out, row.value);
        EXPECT_EQ(out, row.text);
        if (!std::isfinite(row.value)) continue;
        EXPECT_EQ(std::strtod(out.c_str(), nullptr), row.value) << out;
        EXPECT_NO_THROW(boost::json::parse(out)) << out;
    }
}

TEST(WireRecords, NestedRecordsAndNumbers) {
    expect_forms(wire::TurnUsage{1, 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                 R"({"inputTokens":1,"outputTokens":2})", R"({"inputTokens":1,"outputTokens":2})");
    EXPECT_EQ(wire::tree_text(wire::tree(wire::TurnUsage{1, 2, 3, 4, 0.5, 6})),
              R"({"cacheReadTokens":3,"cacheWriteTokens":4,"costUsd":0.5,"durationMs":6,"inputTokens":1,"outputTokens":2})");

    Wire::SessionInfo info{kIdText, "claude", "~/x", std::nullopt, 7, std::nullopt, std::nullopt};
    EXPECT_EQ(wire::text(info), R"({"id":")" + kIdText + R"(","agent":"claude","cwd":"~/x","startedAt":7})");
    info.resumed = true;
    EXPECT_NE(wire::text(info).find(R"("resumed":true)"), std::string::npos);
    EXPECT_EQ(wire::text(Wire::LiveSession{info, std::nullopt, std::nullopt}).find("shares"), std::string::npos);
    EXPECT_NE(wire::text(Wire::LiveSession{info, std::nullopt, std::vector<Wire::SessionShare>{}}).find(R"("shares":[])"),
              std::string::npos);

    Wire::SessionEnd end{kIdText, Wire::EndCause::outOfMemory, 1, std::string("SIGKILL"), std::string("d"), 9, {}, std::nullopt};
    EXPECT_EQ(wire::tree_text(wire::tree(end)), R"({"at":9,"cause":"outOfMemory","code":1,"detail":"d","id":")" + kIdText +
                                                    R"(","lastOutput":[],"signal":"SIGKILL"})");

    Wire::Health health;
    health.cpu = static_cast<double>(12.3f);
    health.battery = Wire::Battery{85, true};
    const auto text = wire::text(health);
    EXPECT_NE(text.find(R"("cpu":12.300000190734863)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("battery":{"percent":85.0,"charging":true})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("agents":[])"), std::string::npos);
    Wire::CheckRun check{"make", std::nullopt, true, 1, ""};
    EXPECT_EQ(wire::text(check), R"({"command":"make","timedOut":true,"ms":1,"output":""})");
    EXPECT_EQ(wire::text(Wire::NotRunCheck{"x", "needs a, b", Wire::NotRunKind::afterFailure}),
              R"({"command":"x","reason":"needs a, b","kind":"afterFailure"})");
    EXPECT_EQ(wire::text(Wire::UsageAccountRef{}), "{}");

    Wire::Activity activity;
    activity.question = Wire::JSONValue(nullptr);
    EXPECT_NE(wire::text(activity).find(R"("question":null)"), std::string::npos);
}

// The kit's records are written by the runner's writer following the field rules declared beside them:
// the key WIRE_KEYS gives, no field WIRE_OMIT_EMPTY leaves out while empty, string enums as their word
// (any word the record carries), and a kind carrying a kit record with "type" first.
TEST(WireRecords, KitRecordsAreWrittenByTheirFieldRules) {
    Wire::ServerToRunnerSessionOpen open{.id = kIdText, .agent = "codex", .cwd = "~", .cols = 80, .rows = 24};
    open.resumeFrom = Wire::ResumeFrom{kIdText, "go on"};
    expect_forms(open,
                 R"({"id":")" + kIdText +
                     R"(","agent":"codex","cwd":"~","cols":80,"rows":24,"resume":false,"resume_from":{"session":")" +
                     kIdText + R"(","prompt":"go on"}})",
                 R"({"agent":"codex","cols":80,"cwd":"~","id":")" + kIdText +
                     R"(","resume":false,"resume_from":{"prompt":"go on","session":")" + kIdText + R"("},"rows":24})");
    open.images = {"a.png"};
    EXPECT_NE(wire::text(open).find(R"("rows":24,"images":["a.png"],"resume":false)"), std::string::npos);

    const struct {
        Wire::Unattended policy;
        std::string text;
        std::string tree;
    } policies[] = {
        {{Wire::UnattendedMode::skip, {"npm test"}}, R"({"mode":"skip","commands":["npm test"]})",
         R"({"commands":["npm test"],"mode":"skip"})"},
        {{Wire::UnattendedMode::fromRaw("later"), {}}, R"({"mode":"later","commands":[]})",
         R"({"commands":[],"mode":"later"})"},
    };
    for (const auto& row : policies) expect_forms(row.policy, row.text, row.tree);

    expect_forms(wire::RunnerMessage(wire::message::TaskHandedOff{"t", true, std::string("app"), std::nullopt, std::nullopt}),
                 R"({"type":"task.handed_off","taskId":"t","ok":true,"pushed":"app"})",
                 R"({"ok":true,"pushed":"app","taskId":"t","type":"task.handed_off"})");
}

TEST(WireRecords, WorktreeScriptsReadingRules) {
    using worktree_scripts::check_lines;
    using worktree_scripts::timeout;
    using worktree_scripts::watched;
    const auto read = [](const std::string& json) {
        Wire::WorktreeScripts scripts;
        const auto parsed = wire::parse(json);
        EXPECT_FALSE(wire::read(*parsed.node, scripts));
        return scripts;
    };
    const auto empty = read("{}");
    EXPECT_EQ(timeout(empty), 600u);
    EXPECT_EQ(watched(empty).size(), 7u);
    EXPECT_TRUE(check_lines(empty).empty());
    EXPECT_EQ(timeout(read(R"({"timeoutSecs":0})")), 600u);
    EXPECT_EQ(timeout(read(R"({"timeoutSecs":1})")), 1u);
    EXPECT_EQ(timeout(read(R"({"timeoutSecs":4294967295,"future":1})")), 4294967295u);

    const auto checks = check_lines(read(R"({"checks":"[macos] xcodebuild test\n [a, b ]  make  \n\n[] npm test\n[ios]\n  \n"})"));
    const std::vector<worktree_scripts::CheckLine> expected{{{"macos"}, "xcodebuild test"},
                                                            {{"a", "b"}, "make"},
                                                            {{}, "[] npm test"},
                                                            {{}, "[ios]"}};
    EXPECT_EQ(checks, expected);
    EXPECT_EQ(watched(read(R"({"preflightWatch":"/abs\na/../b"})")).size(), 7u);
    EXPECT_EQ(watched(read(R"({"preflightWatch":"tools/.nvmrc\n"})")), std::vector<std::string>{"tools/.nvmrc"});

    Wire::WorktreeScripts bad;
    for (const char* json : {R"({"setup":5})", R"({"timeoutSecs":-1})", R"({"timeoutSecs":4294967296})",
                             R"({"setup":"a","setup":"b"})"}) {
        const auto parsed = wire::parse(json);
        EXPECT_TRUE(wire::read(*parsed.node, bad)) << json;
    }
}

// Signed and floating-point members and lists of tagged records, as the runner's own reports hold them,
// read with the same strict rules and wording as the factory's messages.
TEST(WireRecords, ReadingSignedFloatingAndTaggedMembers) {
    struct Row {
        const char* json;
        std::string error;  // empty: reads
    };
    const Row rows[] = {
        {R"({"command":"make","code":-1,"timedOut":false,"ms":3,"output":""})", ""},
        {R"({"command":"make","code":2147483648,"timedOut":false,"ms":3,"output":""})",
         "`code`: invalid value: integer `2147483648`, expected i32"},
        {R"({"command":"make","code":-2147483649,"timedOut":false,"ms":3,"output":""})",
         "`code`: invalid value: integer `-2147483649`, expected i32"},
        {R"({"command":"make","code":"1","timedOut":false,"ms":3,"output":""})",
         "`code`: invalid type: string \"1\", expected i32"},
        {R"({"command":"make","code":1.5,"timedOut":false,"ms":3,"output":""})",
         "`code`: invalid type: floating point `1.5`, expected i32"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        const auto parsed = wire::parse(row.json);
        ASSERT_TRUE(parsed.node);
        Wire::CheckRun run;
        const auto error = wire::read(*parsed.node, run);
        EXPECT_EQ(error.value_or(""), row.error);
    }

    Wire::Battery battery;
    const auto whole = wire::parse(R"({"percent":85,"charging":true})");
    ASSERT_FALSE(wire::read(*whole.node, battery));
    EXPECT_EQ(battery.percent, 85.0);
    const auto text = wire::parse(R"({"percent":"85","charging":true})");
    EXPECT_EQ(wire::read(*text.node, battery).value_or(""), "`percent`: invalid type: string \"85\", expected f64");

    std::vector<wire::SessionEvent> events;
    const auto unknown = wire::parse(R"([{"type":"nope"}])");
    EXPECT_EQ(wire::read(*unknown.node, events).value_or("").rfind("`[0]`: unknown variant `nope`, expected one of `user`", 0), 0u);
}

// One event object: its kind, the header with `session`, then `rest` (the keys that follow it).
std::string event_json(std::string_view type, std::string_view session, std::string_view rest) {
    std::string json = R"({"type":")";
    json += type;
    json += R"(","id":"t","session":")";
    json += session;
    json += R"(","seq":1,"at":2,"agent":"claude",)";
    json += rest;
    json += "}";
    return json;
}

// Events read strictly: the session must be a UUID, kept in lower case, and the prompt and turn words
// read "other", by word or by index, as a case of their own after the named ones.
TEST(WireRecords, EventsReadStrictly) {
    struct Row {
        std::string json;
        std::string error;    // empty: reads, and is written back as `written`
        std::string written;
    };
    const std::vector<Row> rows = {
        {event_json("turn", "123E4567-E89B-12D3-A456-426614174000", R"("state":"done")"), "",
         event_json("turn", kIdText, R"("state":"done")")},
        {event_json("turn", "s", R"("state":"done")"), "`session`: invalid value: string \"s\", expected a UUID", ""},
        {event_json("turn", kIdText, R"("state":"other")"), "", event_json("turn", kIdText, R"("state":"other")")},
        {event_json("turn", kIdText, R"("state":5)"), "", event_json("turn", kIdText, R"("state":"other")")},
        {event_json("turn", kIdText, R"("state":"paused")"),
         "`state`: unknown variant `paused`, expected one of `running`, `waiting`, `done`, `interrupted`, `error`, `other`",
         ""},
        {event_json("prompt", kIdText, R"("kind":2,"text":"?","options":[{"key":"1","label":"Sure","choice":2}])"), "",
         event_json("prompt", kIdText,
                    R"("kind":"other","text":"?","options":[{"key":"1","label":"Sure","choice":"other"}])")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        const auto parsed = wire::parse(row.json);
        ASSERT_TRUE(parsed.node);
        wire::SessionEvent event;
        const auto error = wire::read(*parsed.node, event);
        EXPECT_EQ(error.value_or(""), row.error);
        if (row.error.empty()) EXPECT_EQ(wire::text(event), row.written);
    }
}

// The words that end with "other" read it, by word or index, as the catch-all; anything else still fails.
TEST(WireRecords, OtherIsAWordOfItsOwnAfterTheNamedOnes) {
    struct Row {
        const char* json;
        std::string error;  // empty: reads as "other"
    };
    const std::vector<Row> rows = {
        {R"({"command":"x","reason":"y","kind":"other"})", ""},
        {R"({"command":"x","reason":"y","kind":3})", ""},
        {R"({"command":"x","reason":"y","kind":4})", "`kind`: invalid value: integer `4`, expected variant index 0 <= i < 4"},
        {R"({"command":"x","reason":"y","kind":"others"})",
         "`kind`: unknown variant `others`, expected one of `requirement`, `afterFailure`, `timedOut`, `other`"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        const auto parsed = wire::parse(row.json);
        ASSERT_TRUE(parsed.node);
        Wire::NotRunCheck check;
        const auto error = wire::read(*parsed.node, check);
        EXPECT_EQ(error.value_or(""), row.error);
        if (row.error.empty()) {
            ASSERT_TRUE(check.kind);
            EXPECT_TRUE(check.kind->isOther());
            EXPECT_EQ(wire::text(check), R"({"command":"x","reason":"y","kind":"other"})");
        }
    }
    Wire::AgentState state = Wire::AgentState::working;
    const auto named = wire::parse("1");
    ASSERT_FALSE(wire::read(*named.node, state));
    EXPECT_EQ(state, Wire::AgentState::waiting);
    const auto last = wire::parse("4");
    ASSERT_FALSE(wire::read(*last.node, state));
    EXPECT_EQ(state.rawValue(), "other");
}

}  // namespace
