// Transcript parsing for Claude and Codex sessions, the pasted-content marker removal, and the Codex
// session files: folder, listing, timestamps and a session's rollout lookup.
#include "costs/Rollout.h"
#include "hooks/Pasted.h"
#include "transcript/Claude.h"
#include "transcript/Codex.h"
#include "transcript/Parser.h"
#include "transcript/QuickJson.h"
#include "transcript/ToolOutput.h"
#include "usage/CodexFiles.h"

#include <TarvoKit/Wire/Strict/Write.h>

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

const wire::Uuid kSession = *wire::Uuid::parse("123e4567-e89b-12d3-a456-426614174000");
const std::string kSessionText = "123e4567-e89b-12d3-a456-426614174000";

std::vector<json::value> parse_all(std::string_view agent, const std::vector<std::string>& lines) {
    transcript::Parser parser(agent, kSession);
    std::vector<json::value> out;
    for (const auto& line : lines)
        for (const auto& event : parser.parse(line)) out.push_back(wire::tree(event));
    return out;
}

std::vector<json::value> parse_one(std::string_view agent, const std::string& line) { return parse_all(agent, {line}); }

std::vector<std::string> read_lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Whole sessions, written as the agents write them, parsed line by line.

struct SessionCase {
    const char* name;
    const char* agent;
    const char* transcript;
    const char* expected;
};

class WholeSession : public testing::TestWithParam<SessionCase> {};

TEST_P(WholeSession, GivesTheExpectedEventsInOrder) {
    const fs::path dir = TARVO_TRANSCRIPT_FIXTURES;
    const auto events = parse_all(GetParam().agent, read_lines(dir / GetParam().transcript));
    const auto expected_lines = read_lines(dir / GetParam().expected);
    ASSERT_FALSE(expected_lines.empty());
    ASSERT_EQ(events.size(), expected_lines.size());
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i], json::parse(expected_lines[i]))
            << "event " << i << "\n got: " << json::serialize(events[i]) << "\nwant: " << expected_lines[i];
}

INSTANTIATE_TEST_SUITE_P(Transcripts, WholeSession,
                         testing::Values(SessionCase{"claude", "claude", "claude-session.jsonl", "claude-session.expected.jsonl"},
                                         SessionCase{"codex", "codex", "codex-session.jsonl", "codex-session.expected.jsonl"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ParserForm, OnlyTheAgentNamedCodexGetsTheCodexForm) {
    const auto factory = transcript::parsers();
    for (const auto* agent : {"codex", "claude", "shell", "Codex", "codex "}) {
        const auto parser = factory(agent, kSession);
        const auto* concrete = dynamic_cast<const transcript::Parser*>(parser.get());
        ASSERT_NE(concrete, nullptr);
        EXPECT_EQ(concrete->is_codex(), std::string_view(agent) == "codex") << agent;
    }
    // Events of the Claude form say "claude" whatever the agent's name.
    const auto events = parse_one("shell", R"({"type":"user","uuid":"u","message":{"content":"hi"}})");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].at_pointer("/agent"), "claude");
}

// ---------------------------------------------------------------------------------------------------
// Lines both forms read the same way.

TEST(EveryLine, BlankLinesCountTowardsTheFallbackIdsAndNonJsonBecomesInvalid) {
    for (const char* agent : {"claude", "codex"}) {
        transcript::Parser parser(agent, kSession);
        EXPECT_TRUE(parser.parse("").empty());
        EXPECT_TRUE(parser.parse(" \t\xE2\x80\x83 ").empty());  // an em space is white space too
        const auto events = parser.parse("  not json at   all ");
        ASSERT_EQ(events.size(), 1u);
        const auto& other = *events[0].get<wire::event::Other>();
        EXPECT_EQ(other.id, kSessionText + ":line:3") << agent;
        EXPECT_EQ(other.kind, "invalid");
        EXPECT_EQ(other.summary, "not json at all");
        EXPECT_EQ(other.agent, agent);
        EXPECT_EQ(parser.lines(), 3u);
    }
}

TEST(EveryLine, TheTimeFollowsTheLastReadableTimestamp) {
    transcript::Parser parser("claude", kSession);
    parser.parse(R"({"type":"summary","timestamp":"2025-05-01T10:00:00Z"})");
    EXPECT_EQ(parser.at(), 1746093600000u);
    parser.parse(R"({"type":"summary","timestamp":"2025-05-01T09:00:00Z"})");
    EXPECT_EQ(parser.at(), 1746090000000u);  // earlier times are taken as they come
    for (const char* bad : {R"("2025-05-01T11:00:00+01:00")", R"("yesterday")", "12345"}) {
        parser.parse(std::string(R"({"type":"summary","timestamp":)") + bad + "}");
        EXPECT_EQ(parser.at(), 1746090000000u) << bad;
    }
    // An unreadable line keeps the time and is stamped with it.
    const auto events = parser.parse("{oops");
    EXPECT_EQ(wire::header_of(events.at(0)).at, 1746090000000u);
}

TEST(EveryLine, RandomBytesNeverEscapeAsInvalidText) {
    transcript::Parser parser("claude", kSession);
    const auto events = parser.parse("\xFF\xFE broken \xC3");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].get<wire::event::Other>()->summary, "\xEF\xBF\xBD\xEF\xBF\xBD broken \xEF\xBF\xBD");
}

// ---------------------------------------------------------------------------------------------------
// Text helpers.

TEST(Cut, KeepsBothEndsWithinTheLimitInCharacters) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string want;
        bool truncated;
    };
    const std::vector<Case> cases = {
        {"short", 200, "short", false},
        {repeat("a", 200), 200, repeat("a", 200), false},
        {"abcdefghij", 9, "abc\n\xE2\x80\xA6\nhij", true},
        {repeat("\xC3\xA9", 10), 9, repeat("\xC3\xA9", 3) + "\n\xE2\x80\xA6\n" + repeat("\xC3\xA9", 3), true},
        {"", 5, "", false},
        // A stray continuation byte is no character: it stays with the one after it.
        {"\x80" "abcdefghij", 9, "\x80" "abc\n\xE2\x80\xA6\nhij", true},
        {"\x80" "abcdefghi", 9, "\x80" "abcdefghi", false},
    };
    for (const auto& c : cases) {
        const auto [text, truncated] = transcript::cut(c.text, c.max);
        EXPECT_EQ(text, c.want) << c.text;
        EXPECT_EQ(truncated, c.truncated) << c.text;
    }
    for (const std::size_t max : {200u, 2000u, 4000u}) {
        const auto [text, truncated] = transcript::cut(repeat("x", max + 1), max);
        EXPECT_TRUE(truncated);
        EXPECT_EQ(text.size(), max - 1 + 2);  // max-1 characters, the ellipsis taking three bytes
    }
}

// Long texts of one- to four-byte characters, stray continuation bytes among them, against cutting by
// hand at the bytes that start a character.
TEST(Cut, LongTextsKeepWholeCharactersAtBothEnds) {
    const auto by_hand = [](const std::string& text, std::size_t max) -> std::pair<std::string, bool> {
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < text.size(); ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
        if (starts.size() <= max) return {text, false};
        const std::size_t half = (max - 3) / 2;
        const std::size_t head = half < starts.size() ? starts[half] : text.size();
        const std::size_t tail = half > 0 ? starts[starts.size() - half] : text.size();
        return {text.substr(0, head) + "\n\xE2\x80\xA6\n" + text.substr(tail), true};
    };
    const std::vector<std::string> pieces = {"a", "\xC3\xA9", "\xE2\x80\x94", "ab\xF0\x9F\x98\x80", "\x80x",
                                             "line one\n", "\xE2\x80"};
    for (const std::size_t max : {7u, 64u, 100u, 2000u}) {
        for (const std::size_t count : {max / 2, max, max + 1, 3 * max + 5, std::size_t{64 * 3 + 1}}) {
            for (std::size_t first = 0; first < pieces.size(); ++first) {
                std::string text;
                for (std::size_t i = 0; i < count; ++i) text += pieces[(first + i * i) % pieces.size()];
                EXPECT_EQ(transcript::cut(text, max), by_hand(text, max)) << max << " " << count << " " << first;
            }
        }
    }
}

TEST(Summarize, JoinsWordsAndCutsAtTwoHundredCharacters) {
    EXPECT_EQ(transcript::summarize("  one\ttwo\n\nthree\xC2\xA0" "four  "), "one two three four");
    EXPECT_EQ(transcript::summarize(""), "");
    EXPECT_EQ(transcript::summarize(repeat("z", 200)), repeat("z", 200));
    EXPECT_EQ(transcript::summarize(repeat("\xC3\xA9", 201)), repeat("\xC3\xA9", 200) + "\xE2\x80\xA6");
    // The space that joins two words counts as a character of its own.
    EXPECT_EQ(transcript::summarize(repeat("z", 200) + " y"), repeat("z", 200) + "\xE2\x80\xA6");
    EXPECT_EQ(transcript::summarize(repeat("z", 199) + "  y"), repeat("z", 199) + " \xE2\x80\xA6");
    EXPECT_EQ(transcript::summarize(repeat("z", 198) + " y"), repeat("z", 198) + " y");
}

TEST(ContentText, ReadsStringsAndTextBlocks) {
    struct Case {
        const char* json;
        const char* want;
    };
    for (const auto& c : std::vector<Case>{{R"("plain")", "plain"},
                                           {R"(["a",{"type":"text","text":"b"},{"type":"image"},{"text":3},"c"])", "abc"},
                                           {R"({"text":"no"})", ""},
                                           {"42", ""},
                                           {"null", ""}})
        EXPECT_EQ(transcript::content_text(json::parse(c.json)), c.want) << c.json;
}

TEST(SlashCommand, ReadsTheNameAndArgumentTags) {
    struct Case {
        const char* text;
        std::optional<std::string> want;
    };
    const std::vector<Case> cases = {
        {"<command-name>review</command-name><command-args>  pr 12 </command-args>", "/review pr 12"},
        {"<command-name>/clear</command-name>", "/clear"},
        {"<command-name>/model</command-name><command-args></command-args>", "/model"},
        {"<command-name> </command-name>", "/"},
        {"<command-args>pr 12</command-args>", std::nullopt},
        {"<command-name>/clear", std::nullopt},
        {"</command-name>x<command-name>", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(transcript::slash_command(c.text), c.want) << c.text;
}

TEST(CutInput, CutsEveryStringAtAnyDepthAndKeepsTheRest) {
    const std::string big = repeat("b", 2500);
    const auto input = json::value{{"k", big}, {"list", json::array{1, true, nullptr, big}}, {"n", 2.5}};
    const auto cut = transcript::cut_input(input);
    const std::string want = transcript::cut(big, 2000).first;
    EXPECT_EQ(cut.at("k").as_string(), want);
    EXPECT_EQ(cut.at("list").as_array()[3].as_string(), want);
    EXPECT_EQ(cut.at("list").as_array()[0], 1);
    EXPECT_TRUE(cut.at("list").as_array()[2].is_null());
    EXPECT_EQ(cut.at("n"), 2.5);
}

TEST(OtherEvent, SummarizesTheRecordWithSortedKeys) {
    const auto event = transcript::other("id-1", kSession, 7, "codex", "thing", json::parse(R"({"z":1,"a":{"c":[1,"x y"],"b":null}})"));
    const auto& other = *event.get<wire::event::Other>();
    EXPECT_EQ(other.summary, R"({"a":{"b":null,"c":[1,"x y"]},"z":1})");
    EXPECT_EQ(other.kind, "thing");
    EXPECT_EQ(other.at, 7u);
    EXPECT_EQ(other.agent, "codex");
}

// ---------------------------------------------------------------------------------------------------
// Claude records.

std::string assistant_line(const std::string& content, const std::string& extra = "") {
    return R"({"type":"assistant","uuid":"a-9","cwd":"/w/repo")" + extra + R"(,"message":{"model":"m-1","content":)" +
           content + "}}";
}

TEST(ClaudeAssistant, BlockIdsCountEveryBlockAndBlankTextGivesNothing) {
    auto events = parse_one("claude", assistant_line(R"([{"type":"text","text":"hello"}])"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].at("id"), "a-9");
    EXPECT_EQ(events[0].at("model"), "m-1");

    events = parse_one("claude", assistant_line(R"([{"type":"text","text":" \n "},{"type":"tool_use","id":"t1","name":"Bash","input":{"command":"ls -la\nrm x"}},{"type":"thinking","thinking":""},{"type":"image"},{"type":"text","text":"done"}])"));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].at("id"), "a-9:1");
    EXPECT_EQ(events[0].at_pointer("/call/summary"), "ls -la");
    EXPECT_EQ(events[1].at("id"), "a-9:4");

    events = parse_one("claude", R"({"type":"assistant","message":{"model":"<synthetic>","content":[{"type":"text","text":"x"}]}})");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].at("id"), json::value(kSessionText + ":line:1"));
    EXPECT_FALSE(events[0].as_object().contains("model"));

    EXPECT_TRUE(parse_one("claude", R"({"type":"assistant","message":{"content":"not blocks"}})").empty());
    EXPECT_TRUE(parse_one("claude", R"({"type":"assistant"})").empty());
}

TEST(ClaudeUser, StringsArraysAndInterruptions) {
    struct Case {
        const char* name;
        std::string line;
        std::vector<std::string> want;  // compact JSON of "type" and the text-like field
    };
    const auto user = [](const std::string& content, const std::string& extra = "") {
        return R"({"type":"user","uuid":"u-1")" + extra + R"(,"message":{"content":)" + content + "}}";
    };
    const std::vector<Case> cases = {
        {"plain string", user(R"("fix it")"), {"user:fix it"}},
        {"meta string", user(R"("caveat")", R"(,"isMeta":true)"), {}},
        {"slash command", user(R"("<command-name>review</command-name><command-args>  pr 12  </command-args>")"), {"user:/review pr 12"}},
        {"args without name", user(R"("<command-args>pr 12</command-args>")"), {"user:<command-args>pr 12</command-args>"}},
        {"interrupted string", user(R"("[Request interrupted by user for tool use]")"), {"turn:interrupted"}},
        {"local command output", user(R"("<local-command-stdout>ok</local-command-stdout>")"), {}},
        {"command message", user(R"("<command-message>review is running</command-message>")"), {}},
        {"pasted string", user(R"("see<pasted_content>\nlog\n</pasted_content>")"), {"user:see log"}},
        {"text blocks joined", user(R"([{"type":"text","text":"one"},{"type":"image"},{"type":"text","text":"two"}])"), {"user:one\ntwo"}},
        {"interrupted blocks", user(R"([{"type":"text","text":"[Request interrupted by user]"}])"), {"turn:interrupted"}},
        {"meta blocks", user(R"([{"type":"text","text":"hidden"}])", R"(,"isMeta":true)"), {}},
        {"results only, meta", user(R"([{"type":"tool_result","tool_use_id":"t1","content":"a"},{"type":"tool_result","content":"b","is_error":"yes"}])", R"(,"isMeta":true)"),
         {"tool.result:u-1:t1:a:ok", "tool.result:u-1::b:ok"}},
        {"text then result", user(R"([{"type":"tool_result","tool_use_id":"t2","is_error":true,"content":[{"type":"text","text":"boom"}]},{"type":"text","text":"and"}])"),
         {"user:and", "tool.result:u-1:t2:boom:failed"}},
        {"other content", user("42"), {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& event : parse_one("claude", c.line)) {
            const std::string type(event.at("type").as_string());
            if (type == "user")
                got.push_back("user:" + std::string(event.at("text").as_string()));
            else if (type == "turn")
                got.push_back("turn:" + std::string(event.at("state").as_string()));
            else if (type == "tool.result")
                got.push_back("tool.result:" + std::string(event.at("id").as_string()) + ":" +
                              std::string(event.at("text").as_string()) + (event.at("ok").as_bool() ? ":ok" : ":failed"));
            else
                got.push_back(type);
        }
        EXPECT_EQ(got, c.want) << c.name;
    }
}

TEST(ClaudeUser, LongToolResultsAreCutTo3999Characters) {
    const std::string line = R"({"type":"user","uuid":"u","message":{"content":[{"type":"tool_result","tool_use_id":"t","content":")" +
                             repeat("r", 5000) + R"("}]}})";
    const auto events = parse_one("claude", line);
    ASSERT_EQ(events.size(), 1u);
    const auto& result = events[0];
    EXPECT_TRUE(result.at("truncated").as_bool());
    const std::string text(result.at("text").as_string());
    EXPECT_EQ(text, repeat("r", 1998) + "\n\xE2\x80\xA6\n" + repeat("r", 1998));
}

TEST(ClaudeTurns, UsageIsAttachedOnceToTheNextTurnDuration) {
    const auto events = parse_all(
        "claude",
        {assistant_line(R"([{"type":"text","text":"hi"}])"),
         R"({"type":"assistant","uuid":"a","message":{"content":[],"usage":{"input_tokens":10,"output_tokens":5,"cache_read_input_tokens":0,"cache_creation_input_tokens":7}}})",
         R"({"type":"system","subtype":"turn_duration","uuid":"s1","durationMs":900})",
         R"({"type":"system","subtype":"turn_duration","uuid":"s2","durationMs":-3})"});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].at("usage"), json::parse(R"({"inputTokens":10,"outputTokens":5,"cacheWriteTokens":7,"durationMs":900})"));
    EXPECT_EQ(events[1].at("state"), "done");
    EXPECT_FALSE(events[2].as_object().contains("usage"));
}

TEST(ClaudeSystem, SubtypesAndApiErrors) {
    struct Case {
        const char* line;
        std::string want;  // compact JSON of the one event, without its common fields; empty for none
    };
    const std::vector<Case> cases = {
        {R"({"type":"system","subtype":"api_error","content":"Overloaded"})", R"({"type":"turn","state":"error","message":"Overloaded"})"},
        {R"({"type":"system","subtype":"api_error","error":"rate limited"})", R"({"type":"turn","state":"error","message":"\"rate limited\""})"},
        {R"({"type":"system","subtype":"api_error"})", R"({"type":"turn","state":"error"})"},
        {R"({"type":"system","subtype":"stop_hook_summary"})", ""},
        {R"({"type":"system","subtype":"away_summary"})", ""},
        {R"({"type":"system","subtype":"local_command","content":"<local-command-stdout>x</local-command-stdout>"})", ""},
        {R"({"type":"system"})", R"({"type":"other","kind":"system/","summary":"{\"type\":\"system\"}"})"},
        {R"({"type":"system","subtype":"hook_ran"})", R"({"type":"other","kind":"system/hook_ran","summary":"{\"subtype\":\"hook_ran\",\"type\":\"system\"}"})"},
        {R"({"type":"api-request-start"})", ""},
        {R"({"type":"last-prompt"})", ""},
        {R"({"kind":"no type"})", R"({"type":"other","kind":"unknown","summary":"{\"kind\":\"no type\"}"})"},
        {"[1,2]", R"({"type":"other","kind":"unknown","summary":"[1,2]"})"},
    };
    for (const auto& c : cases) {
        auto events = parse_one("claude", c.line);
        if (c.want.empty()) {
            EXPECT_TRUE(events.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(events.size(), 1u) << c.line;
        auto& object = events[0].as_object();
        for (const auto* key : {"id", "session", "seq", "at", "agent"}) object.erase(key);
        EXPECT_EQ(events[0], json::parse(c.want)) << c.line << "\n got: " << json::serialize(events[0]);
    }
}

TEST(ClaudeToolCall, PathsSummariesAndDiffs) {
    struct Case {
        const char* name;
        const char* block;
        std::optional<std::string> cwd;
        std::string summary;
        std::optional<std::string> path;
        std::optional<std::string> diff;
    };
    const std::vector<Case> cases = {
        {"read inside cwd", R"({"id":"1","name":"Read","input":{"file_path":"/w/repo/src/a/b.ts"}})", "/w/repo", "src/a/b.ts", "src/a/b.ts", std::nullopt},
        {"cwd with slashes", R"({"id":"1","name":"Read","input":{"file_path":"/w/repo/src/a/b.ts"}})", "/w/repo//", "src/a/b.ts", "src/a/b.ts", std::nullopt},
        {"cwd only a prefix", R"({"id":"1","name":"Read","input":{"file_path":"/w/repo-two/b.ts"}})", "/w/repo", "/w/repo-two/b.ts", "/w/repo-two/b.ts", std::nullopt},
        {"path equal to cwd", R"({"id":"1","name":"Glob","input":{"path":"/w/repo"}})", "/w/repo", "/w/repo", "/w/repo", std::nullopt},
        {"root cwd", R"({"id":"1","name":"Read","input":{"file_path":"/etc/hosts"}})", "/", "/etc/hosts", "/etc/hosts", std::nullopt},
        {"notebook", R"({"name":"NotebookEdit","input":{"notebook_path":"n.ipynb","description":"d"}})", std::nullopt, "n.ipynb", "n.ipynb", std::nullopt},
        {"bash first line", R"({"name":"Bash","input":{"command":"make test\r\nmake lint","description":"Run"}})", std::nullopt, "make test", std::nullopt, std::nullopt},
        {"grep pattern", R"({"name":"Grep","input":{"pattern":"TODO","path":"src"}})", std::nullopt, "TODO", "src", std::nullopt},
        {"task description", R"({"name":"Task","input":{"description":"Find callers"}})", std::nullopt, "Find callers", std::nullopt, std::nullopt},
        {"web fetch", R"({"name":"WebFetch","input":{"url":"https://example.test/a"}})", std::nullopt, "https://example.test/a", std::nullopt, std::nullopt},
        {"search without query", R"({"name":"WebSearch","input":{"query":7}})", std::nullopt, "WebSearch", std::nullopt, std::nullopt},
        {"no name, no input", R"({"id":"x"})", std::nullopt, "tool", std::nullopt, std::nullopt},
        {"write without path", R"({"name":"Write","input":{"content":"x"}})", std::nullopt, "Write", std::nullopt, std::nullopt},
        {"write", R"({"name":"Write","input":{"file_path":"/w/repo/new.txt","content":"one\ntwo\n"}})", "/w/repo", "new.txt", "new.txt",
         "--- /dev/null\n+++ b/new.txt\n+one\n+two\n"},
        {"edit", R"({"name":"Edit","input":{"file_path":"a.txt","old_string":"x\ny","new_string":""}})", std::nullopt, "a.txt", "a.txt",
         "--- a/a.txt\n+++ b/a.txt\n-x\n-y\n"},
        {"edit missing new", R"({"name":"Edit","input":{"file_path":"a.txt","old_string":"x"}})", std::nullopt, "a.txt", "a.txt", std::nullopt},
        {"multi edit", R"({"name":"MultiEdit","input":{"file_path":"a.txt","edits":[{"old_string":"a","new_string":"b"},{"new_string":"c"},5]}})", std::nullopt, "a.txt", "a.txt",
         "--- a/a.txt\n+++ b/a.txt\n-a\n+b\n+c\n"},
    };
    for (const auto& c : cases) {
        const auto call = transcript::claude_tool_call(json::parse(c.block), c.cwd);
        EXPECT_EQ(call.summary, c.summary) << c.name;
        EXPECT_EQ(call.path, c.path) << c.name;
        EXPECT_EQ(call.diff, c.diff) << c.name;
    }
    const auto bare = transcript::claude_tool_call(json::parse(R"({"id":"x","name":"Read","input":null})"), std::nullopt);
    EXPECT_FALSE(bare.input.has_value());
    EXPECT_EQ(bare.callId, "x");

    const auto big = transcript::claude_tool_call(
        json::value{{"name", "Write"}, {"input", {{"file_path", "f"}, {"content", repeat("line\n", 2000)}}}}, std::nullopt);
    ASSERT_TRUE(big.diff.has_value());
    EXPECT_NE(big.diff->find("\n\xE2\x80\xA6\n"), std::string::npos);
    EXPECT_EQ(wire::json_of(*big.input).at("content").as_string(), transcript::cut(repeat("line\n", 2000), 2000).first);
}

// ---------------------------------------------------------------------------------------------------
// Codex records.

TEST(CodexIds, ThePrefixIsTheConversationOnceLearnedAndNeverReplaced) {
    const auto events = parse_all(
        "codex", {R"({"type":"event_msg","payload":{"type":"task_started"}})",
                  R"({"type":"event_msg","payload":{"type":"thread_settings_applied","thread_id":"th-1"}})",
                  R"({"type":"event_msg","ordinal":7,"payload":{"type":"task_started"}})",
                  R"({"type":"session_meta","payload":{"id":"th-2"}})",
                  R"({"type":"event_msg","ordinal":-1,"payload":{"type":"task_started","id":"payload-id"}})",
                  R"({"type":"response_item","payload":{"type":"message","role":"assistant","id":"m-1","content":"ok"}})"});
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].at("id"), json::value(kSessionText + ":line:1"));
    EXPECT_EQ(events[1].at("id"), "th-1:7");
    EXPECT_EQ(events[2].at("id"), "th-1:line:5");
    EXPECT_EQ(events[3].at("id"), "m-1");
}

TEST(CodexIds, SessionMetaNamesTheConversationFromTheStart) {
    const auto events = parse_all("codex", {R"({"type":"session_meta","payload":{"id":"th-9","cwd":"/w"}})",
                                            R"({"type":"event_msg","payload":{"type":"task_started"}})"});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].at("id"), "th-9:line:2");
}

TEST(CodexTurns, TokenCountsAreSummedUntilTheTurnEnds) {
    const std::string count_100 = R"({"type":"event_msg","payload":{"type":"token_count","info":{"last_token_usage":{"input_tokens":100,"output_tokens":20}}}})";
    const std::string count_50 = R"({"type":"event_msg","payload":{"type":"token_count","info":{"last_token_usage":{"input_tokens":50,"output_tokens":10,"cache_write_input_tokens":4}}}})";
    const std::string started = R"({"type":"event_msg","payload":{"type":"task_started"}})";
    const std::string complete = R"({"type":"event_msg","payload":{"type":"task_complete","duration_ms":1234}})";
    const auto usage_of = [](const std::vector<json::value>& events) { return events.back().as_object().if_contains("usage"); };

    auto events = parse_all("codex", {count_100, count_50, complete});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(*usage_of(events), json::parse(R"({"inputTokens":150,"outputTokens":30,"cacheWriteTokens":4,"durationMs":1234})"));

    events = parse_all("codex", {count_100, started, count_50, complete});
    EXPECT_EQ(*usage_of(events), json::parse(R"({"inputTokens":50,"outputTokens":10,"cacheWriteTokens":4,"durationMs":1234})"));

    events = parse_all("codex", {complete});
    EXPECT_EQ(usage_of(events), nullptr);

    // Counts without info or last usage change nothing; an error keeps the count for the turn's end.
    events = parse_all("codex", {R"({"type":"event_msg","payload":{"type":"token_count","info":null}})",
                                 R"({"type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{}}}})",
                                 R"({"type":"event_msg","payload":{"type":"task_complete"}})"});
    EXPECT_EQ(usage_of(events), nullptr);
    events = parse_all("codex", {count_100, R"({"type":"event_msg","payload":{"type":"error","message":"boom"}})", complete});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].at("message"), "boom");
    EXPECT_EQ(usage_of(events)->at("inputTokens"), 100);

    events = parse_all("codex", {count_100, R"({"type":"event_msg","payload":{"type":"turn_aborted"}})", complete});
    EXPECT_FALSE(events[0].as_object().contains("message"));
    EXPECT_EQ(usage_of(events), nullptr);
}

TEST(CodexRecords, SkippedHandledAndOtherKinds) {
    struct Case {
        const char* line;
        std::vector<std::string> want;  // "type" or "other:<kind>"
    };
    const std::vector<Case> cases = {
        {R"({"type":"event_msg","payload":{"type":"agent_message","message":"hi"}})", {}},
        {R"({"type":"event_msg","payload":{"type":"exec_command_end"}})", {}},
        {R"({"type":"turn_context","payload":{}})", {}},
        {R"({"type":"event_msg","payload":{"type":"brand_new"}})", {"other:event_msg/brand_new"}},
        {R"({"type":"event_msg"})", {"other:event_msg/"}},
        {R"({"type":"response_item","payload":{"type":"ghost_snapshot"}})", {"other:response_item/ghost_snapshot"}},
        {R"({"type":"mystery"})", {"other:mystery"}},
        {R"({"payload":{}})", {"other:unknown"}},
        {R"({"type":"response_item","payload":{"type":"message","role":"user","content":"   <user_instructions>be kind"}})", {}},
        {R"({"type":"response_item","payload":{"type":"message","role":"user","content":"# AGENTS.md rules"}})", {}},
        {R"({"type":"response_item","payload":{"type":"message","role":"user","content":" \n "}})", {}},
        {R"({"type":"response_item","payload":{"type":"message","role":"user","content":"  do <environment_context>"}})", {"user"}},
        {R"({"type":"response_item","payload":{"type":"message","role":"developer","content":"x"}})", {}},
        {R"({"type":"response_item","payload":{"type":"message","content":"x"}})", {}},
        {R"({"type":"response_item","payload":{"type":"reasoning","summary":[{"text":" "}]}})", {}},
        {R"({"type":"response_item","payload":{"type":"reasoning","summary":"not a list"}})", {}},
        {R"({"type":"response_item","payload":{"type":"local_shell_call","call_id":"c"}})", {"tool.call"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& event : parse_one("codex", c.line)) {
            std::string type(event.at("type").as_string());
            if (type == "other") {
                type += ':';
                type += std::string_view(event.at("kind").as_string());
            }
            got.push_back(type);
        }
        EXPECT_EQ(got, c.want) << c.line;
    }
}

TEST(CodexToolCall, SummariesFromCommandsArgumentsAndPatches) {
    struct Case {
        const char* name;
        json::value payload;
        std::string summary;
        std::optional<std::string> path;
        bool has_diff;
    };
    const std::string patch = "*** Begin Patch\n*** Update File: src/a.rs\n@@\n-x\n+y\n*** End Patch";
    const std::vector<Case> cases = {
        {"bash -lc", {{"name", "shell"}, {"arguments", R"({"command":["bash","-lc","cargo test\ncargo fmt"]})"}}, "cargo test", std::nullopt, false},
        {"two words", {{"name", "shell"}, {"arguments", R"({"command":["ls","-la"]})"}}, "ls -la", std::nullopt, false},
        {"non-strings dropped", {{"name", "shell"}, {"arguments", R"({"command":["bash",1,"-lc","x"]})"}}, "x", std::nullopt, false},
        {"four words", {{"name", "shell"}, {"arguments", R"({"command":["bash","-lc","x","y"]})"}}, "bash -lc x y", std::nullopt, false},
        {"cmd string", {{"name", "exec_command"}, {"arguments", R"({"cmd":"git status","command":"ignored"})"}}, "git status", std::nullopt, false},
        {"cmd of another type", {{"name", "exec"}, {"arguments", R"({"cmd":5})"}}, "{\"cmd\":5}", std::nullopt, false},
        {"raw cmd", {{"name", "exec"}, {"arguments", R"(not json "cmd": 'echo \'hi\'\nls' tail)"}}, "echo 'hi'", std::nullopt, false},
        {"raw cmd backquote", {{"name", "exec"}, {"arguments", "{cmd\"\" :  `a\\tb` "}}, "a\tb", std::nullopt, false},
        {"raw cmd unterminated", {{"name", "exec"}, {"arguments", "{\"cmd\": \"abc"}}, "{\"cmd\": \"abc", std::nullopt, false},
        {"raw cmd trailing backslash", {{"name", "exec"}, {"arguments", "\n  \ncmd: 'ab\\"}}, "cmd: 'ab\\", std::nullopt, false},
        {"raw no cmd", {{"name", "exec"}, {"input", "\n\n   first real line  \nsecond"}}, "first real line", std::nullopt, false},
        {"nothing at all", {{"call_id", "c"}}, "tool", std::nullopt, false},
        {"custom patch", {{"name", "apply_patch"}, {"input", patch + "\ntrailing"}}, "src/a.rs", "src/a.rs", true},
        {"patch inside parsed input", {{"name", "apply_patch"}, {"arguments", json::serialize(json::value{{"input", patch}})}}, "src/a.rs", "src/a.rs", true},
        {"escaped patch", {{"name", "apply_patch"}, {"input", R"({"input":"*** Begin Patch\n*** Add File:  new.txt \n+\"q\"\n*** End Patch"})"}}, "new.txt", "new.txt", true},
    };
    for (const auto& c : cases) {
        const auto call = transcript::codex_tool_call(c.payload);
        EXPECT_EQ(call.summary, c.summary) << c.name;
        EXPECT_EQ(call.path, c.path) << c.name;
        EXPECT_EQ(call.diff.has_value(), c.has_diff) << c.name;
        EXPECT_TRUE(call.input.has_value()) << c.name;
    }
    const auto escaped = transcript::codex_tool_call(cases.back().payload);
    EXPECT_EQ(*escaped.diff, "*** Begin Patch\n*** Add File:  new.txt \n+\"q\"\n*** End Patch");
    EXPECT_TRUE(wire::json_of(*escaped.input).is_string());  // arguments that are not given as JSON stay raw
    const auto parsed = transcript::codex_tool_call(cases.front().payload);
    EXPECT_EQ(wire::json_of(*parsed.input), json::parse(R"({"command":["bash","-lc","cargo test\ncargo fmt"]})"));
}

TEST(PatchOf, FindsTheBlockAndUnescapesSingleLinePatches) {
    struct Case {
        std::string text;
        std::optional<std::string> want;
    };
    const std::vector<Case> cases = {
        {"no patch here", std::nullopt},
        {"pre *** Begin Patch\nbody\n*** End Patch post", "*** Begin Patch\nbody\n*** End Patch"},
        {"*** Begin Patch\nopen ended", "*** Begin Patch\nopen ended"},
        {R"(*** Begin Patch\n+say \"hi\" \\ bye\n*** End Patch)", "*** Begin Patch\n+say \"hi\" \\ bye\n*** End Patch"},
        {R"(*** Begin Patch "quoted" no newline)", R"(*** Begin Patch "quoted" no newline)"},
        {"*** Begin Patch\nreal newline and \\n kept", "*** Begin Patch\nreal newline and \\n kept"},
    };
    for (const auto& c : cases) EXPECT_EQ(transcript::patch_of(c.text), c.want) << c.text;
}

TEST(CodexOutput, TextAndSuccess) {
    struct Case {
        const char* name;
        json::value output;
        std::string text;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"exit 1", R"({"output":"failed\n","metadata":{"exit_code":1}})", "failed\n", false},
        {"exit 0", R"({"output":"fine","metadata":{"exit_code":0}})", "fine", true},
        {"exit float", R"({"output":"f","metadata":{"exit_code":1.0}})", "f", true},
        {"exit huge", R"({"output":"h","metadata":{"exit_code":18446744073709551615}})", "h", true},
        {"exit negative", R"({"output":"n","metadata":{"exit_code":-1}})", "n", false},
        {"no metadata", R"({"output":"o"})", "o", true},
        {"output not a string", R"({"output":5})", R"({"output":5})", true},
        {"plain text", "just text", "just text", true},
        {"array", json::array{"a", json::object{{"text", "b"}}}, "ab", true},
        {"object failed", json::object{{"content", "c"}, {"success", false}}, "c", false},
        {"object bare", json::object{{"success", "no"}}, "", true},
        {"null", nullptr, "", true},
    };
    for (const auto& c : cases) {
        const auto [text, ok] = transcript::codex_output(c.output);
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(ok, c.ok) << c.name;
    }
    // Long outputs are cut in the event.
    const std::string line = R"({"type":"response_item","payload":{"type":"function_call_output","call_id":"c9","output":")" + repeat("o", 4001) + R"("}})";
    const auto events = parse_one("codex", line);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].at("truncated").as_bool());
    EXPECT_EQ(events[0].at("callId"), "c9");
}

// Records the quick reader reads give the general parser's tree; the others it leaves to that parser.
TEST(QuickJson, TreesAreTheGeneralParsersOrLeftToIt) {
    struct Case {
        const char* name;
        std::string text;
        bool quick;
    };
    const std::vector<Case> cases = {
        {"codex record", R"({"timestamp":"2025-05-01T00:00:01.007Z","type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"output_text","text":"Done.\n\"ok\" \\ \u001b[0m"}]}})", true},
        {"numbers", R"({"a":0,"b":-12,"c":123456789012345678,"d":1.5,"e":2.5E-3,"f":-7e+2,"g":[0.25,1e0]})", true},
        {"literals and empties", R"([true,false,null,{},[],"",{"":""}])", true},
        {"repeated key", R"({"k":1,"k":{"x":[2]}})", true},
        {"utf-8 and escapes", "{\"t\":\"h\xC3\xA9llo \xF0\x9F\x98\x80 \\u00e9\\u20ac\\/\\b\\f\\r\\t\"}", true},
        {"white space", " \r\n\t{ \"a\" : [ 1 , 2 ] } \n", true},
        {"scalar", "42", true},
        {"nested 16 deep", std::string(16, '[') + std::string(16, ']'), true},
        {"nested 17 deep", std::string(17, '[') + std::string(17, ']'), false},
        {"long integer", R"({"n":9223372036854775807})", false},
        {"long exponent", R"({"n":1e100})", false},
        {"minus zero", R"({"n":-0})", false},
        {"surrogate pair", R"({"t":"\ud83d\ude00"})", false},
        {"raw control character", "{\"t\":\"a\tb\"}", false},
        {"bad utf-8", "{\"t\":\"\xC3\x28\"}", false},
        {"trailing comma", R"({"a":1,})", false},
        {"trailing text", R"({"a":1} x)", false},
        {"comment", R"({"a":1/*c*/})", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        json::value_stack stack;
        std::vector<char> buffer;
        const auto quick = transcript::quick_json::read_tree(c.text, stack, buffer);
        EXPECT_EQ(quick.has_value(), c.quick) << c.name;
        if (quick) {
            EXPECT_EQ(*quick, json::parse(c.text)) << c.name;
        }
    }
}

// A tool's output record read quickly where it can be, and by the general parser otherwise: both give the
// same for records of every kind, and a text that is not one JSON object with a string "output" gives none.
TEST(ToolOutput, QuickAndGeneralReadingsAgree) {
    using Output = std::optional<std::pair<std::string, bool>>;
    struct Case {
        const char* name;
        std::string record;
        Output want;
    };
    const std::string nested20 = "{\"a\":" + std::string(20, '[') + std::string(20, ']') + ",\"output\":\"x\"}";
    const std::string nested40 = "{\"a\":" + std::string(40, '[') + std::string(40, ']') + ",\"output\":\"x\"}";
    const std::vector<Case> cases = {
        {"exit 0", R"({"output":"a\nb","metadata":{"exit_code":0}})", Output({"a\nb", true})},
        {"exit 3", R"({"output":"x","metadata":{"exit_code":3}})", Output({"x", false})},
        {"escapes", R"({"output":"\"\\\/\b\f\n\r\t\u00e9\u20ac"})", Output({"\"\\/\b\f\n\r\t\xC3\xA9\xE2\x82\xAC", true})},
        {"escaped nul", R"({"output":"x\u0000y"})", Output({std::string("x\0y", 3), true})},
        {"surrogate pair", R"({"output":"\ud83d\ude00"})", Output({"\xF0\x9F\x98\x80", true})},
        {"lone high surrogate", R"({"output":"\ud800"})", std::nullopt},
        {"lone low surrogate", R"({"output":"\udc00"})", std::nullopt},
        {"runs across 8-byte steps", R"({"output":"abcdefg\"hijklmnopq\\rstuvwxyz01234567\n12345678\t"})",
         Output({"abcdefg\"hijklmnopq\\rstuvwxyz01234567\n12345678\t", true})},
        {"utf-8", "{\"output\":\"h\xC3\xA9llo \xE2\x80\x94 \xF0\x9F\x98\x80\"}", Output({"h\xC3\xA9llo \xE2\x80\x94 \xF0\x9F\x98\x80", true})},
        {"delete character", "{\"output\":\"a\x7F" "b\"}", Output({"a\x7F" "b", true})},
        {"bad utf-8", "{\"output\":\"\xC3\x28\"}", std::nullopt},
        {"overlong utf-8", "{\"output\":\"\xC0\xAF\"}", std::nullopt},
        {"utf-8 surrogate", "{\"output\":\"\xED\xA0\x80\"}", std::nullopt},
        {"beyond unicode", "{\"output\":\"\xF4\x90\x80\x80\"}", std::nullopt},
        {"raw tab", "{\"output\":\"a\tb\"}", std::nullopt},
        {"escaped key", R"({"out\u0070ut":"x"})", Output({"x", true})},
        {"repeated output", R"({"output":"first","output":"second"})", Output({"second", true})},
        {"repeated output not a string", R"({"output":"x","output":5})", std::nullopt},
        {"repeated metadata", R"({"output":"x","metadata":{"exit_code":1},"metadata":{}})", Output({"x", true})},
        {"repeated exit code", R"({"output":"x","metadata":{"exit_code":1,"exit_code":"1"}})", Output({"x", true})},
        {"exit code deeper", R"({"output":"x","metadata":{"inner":{"exit_code":1}}})", Output({"x", true})},
        {"metadata array", R"({"output":"x","metadata":[{"exit_code":1}]})", Output({"x", true})},
        {"output deeper", R"({"record":{"output":"x"}})", std::nullopt},
        {"exit fraction", R"({"output":"x","metadata":{"exit_code":1.5E0}})", Output({"x", true})},
        {"exit exponent", R"({"output":"x","metadata":{"exit_code":2e0}})", Output({"x", true})},
        {"exit minus zero", R"({"output":"x","metadata":{"exit_code":-0}})", Output({"x", true})},
        {"exit negative", R"({"output":"x","metadata":{"exit_code":-12}})", Output({"x", false})},
        {"exit largest signed", R"({"output":"x","metadata":{"exit_code":9223372036854775807}})", Output({"x", false})},
        {"exit past signed", R"({"output":"x","metadata":{"exit_code":9223372036854775808}})", Output({"x", true})},
        {"exit smallest signed", R"({"output":"x","metadata":{"exit_code":-9223372036854775808}})", Output({"x", false})},
        {"leading zero", R"({"output":"x","n":01})", std::nullopt},
        {"bare point", R"({"output":"x","n":1.})", std::nullopt},
        {"bare minus", R"({"output":"x","n":-})", std::nullopt},
        {"plus sign", R"({"output":"x","n":+1})", std::nullopt},
        {"exponent overflow", R"({"output":"x","n":1e9999999999})", std::nullopt},
        {"large exponent", R"({"output":"x","n":1e999})", Output({"x", true})},
        {"literals", R"({"output":"x","a":[true,false,null,{}],"b":[]})", Output({"x", true})},
        {"cut literal", R"({"output":"x","a":tru})", std::nullopt},
        {"white space", " \n{\"output\" : \"x\" }\r\n ", Output({"x", true})},
        {"trailing comma", R"({"output":"x",})", std::nullopt},
        {"trailing text", R"({"output":"x"} x)", std::nullopt},
        {"comment", R"({"output":"x"/*c*/})", std::nullopt},
        {"array", R"([{"output":"x"}])", std::nullopt},
        {"string", R"("output")", std::nullopt},
        {"empty", "", std::nullopt},
        {"nested 20 deep", nested20, Output({"x", true})},
        {"nested 40 deep", nested40, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(transcript::tool_output(c.record), c.want) << c.name;
        EXPECT_EQ(transcript::tool_output_parsed(c.record), c.want) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------------
// Pasted-content markers.

TEST(StripPasted, RemovesMarkersAndKeepsEverythingElse) {
    struct Case {
        const char* name;
        std::string text;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"no tags", "  plain words \n", "plain words"},
        {"with attributes", "<pasted_content id=\"1\" lines=\"2\">\nline one\nline two\n</pasted_content>", "line one\nline two"},
        {"words either side", "before<pasted_content>\nmiddle</pasted_content>after", "before middle after"},
        {"no space added next to one", "before <pasted_content>after", "before after"},
        {"spaces around stay as they were", "before <pasted_content> after", "before  after"},
        {"unterminated", "keep this <pasted_content and the rest", "keep this"},
        {"at the very end", "tail <pasted_content", "tail"},
        {"plural is not a marker", "a <pasted_contents> b", "a <pasted_contents> b"},
        {"underscore suffix", "a <pasted_content_x> b", "a <pasted_content_x> b"},
        {"escaped closing", "x<\\/pasted_content>y", "x y"},
        {"several slashes", "x<//\\pasted_content>\ny", "x y"},
        {"self closing stays", "a <pasted_content/> b", "a <pasted_content/> b"},
        {"capitals stay", "a <PASTED_CONTENT> b", "a <PASTED_CONTENT> b"},
        {"other tags stay", "<b>bold</b> <i", "<b>bold</b> <i"},
        {"only one newline eaten", "<pasted_content>\n\nz", "z"},
        {"unicode space after name", "a<pasted_content\xC2\xA0x=1>b", "a b"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(hooks::strip_pasted(c.text), c.want) << c.name;
    EXPECT_EQ(transcript::unpaste("  untouched <b> "), "  untouched <b> ");
}

// ---------------------------------------------------------------------------------------------------
// Codex session files.

TEST(ParseUtc, ReadsUtcTimestamps) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> want;
    };
    const std::vector<Case> cases = {
        {"1970-01-01T00:00:00Z", 0},
        {"1970-01-01T00:00:00.5Z", 500},
        {"1970-01-01T00:00:00.123456Z", 123},
        {"1970-01-01T00:00:00.Z", 0},  // a point with no digits after it adds nothing
        {"2025-05-01T10:00:01.Z", 1746093601000},
        {"2025-05-01T10:00:01.250Z", 1746093601250},
        {"2025-02-30T00:00:00Z", std::nullopt},  // February has no 30th
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2025-04-31T00:00:00Z", std::nullopt},
        {"2025-02-28T11:59:60Z", 1740744000000},  // second 60 is the next minute's first
        {"2025-02-28T+12:00:00Z", std::nullopt},
        {"2025-02-28T-1:00:00Z", std::nullopt},
        {"25-02-28T12:00:00Z", std::nullopt},
        {"2024-02-29T00:00:00Z", 1709164800000},
        {"2000-03-01T00:00:00Z", 951868800000},
        {"2025-05-01T10:00:00+00:00", std::nullopt},
        {"2025-05-01t10:00:00Z", std::nullopt},
        {"2025-05-01T10:00:00z", std::nullopt},
        {"1969-12-31T23:59:59Z", std::nullopt},
        {"2025-05-01T24:00:00Z", std::nullopt},
        {"2025-05-01T10:60:00Z", std::nullopt},
        {"2025-05-01T10:00:61Z", std::nullopt},
        {"2025-13-01T10:00:00Z", std::nullopt},
        {"2025-05-00T10:00:00Z", std::nullopt},
        {"2025-05-32T10:00:00Z", std::nullopt},
        {"2025-05-01-02T10:00:00Z", std::nullopt},
        {"2025-05T10:00:00Z", std::nullopt},
        {"2025-05-01T10:00Z", std::nullopt},
        {"2025-05-01T10:00:+Z", std::nullopt},
        {"2025-05-01T10:00:00.\xC3\xA9Z", std::nullopt},
        {"99999999999999999999-01-01T00:00:00Z", std::nullopt},
        {"9223372036854775807-01-01T00:00:00Z", std::nullopt},
        {"Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(usage::parse_utc(c.text), c.want) << c.text;
}

class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(CodexSessionsDir, FollowsCodexHomeThenHome) {
    {
        EnvVar codex("CODEX_HOME", "/opt/codex");
        EnvVar home("HOME", "/home/dev");
        EXPECT_EQ(usage::codex_sessions_dir(), fs::path("/opt/codex/sessions"));
    }
    {
        EnvVar codex("CODEX_HOME", "");
        EnvVar home("HOME", "/home/dev");
        EXPECT_EQ(usage::codex_sessions_dir(), fs::path("/home/dev/.codex/sessions"));
    }
    {
        EnvVar codex("CODEX_HOME", nullptr);
        EnvVar home("HOME", nullptr);
        EXPECT_EQ(usage::codex_sessions_dir(), fs::path(".codex/sessions"));
    }
}

class SessionFiles : public testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("transcript-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Writes a file with the given first line and modification time (ms since the epoch).
    fs::path write(const fs::path& relative, const std::string& first_line, std::uint64_t modified_ms) {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << first_line << "\n{\"type\":\"event_msg\"}\n";
        const auto since_epoch = std::chrono::milliseconds(modified_ms);
        fs::last_write_time(path, fs::file_time_type::clock::from_sys(std::chrono::system_clock::time_point(since_epoch)));
        return path;
    }

    static std::string meta(const std::string& cwd, const std::string& stamp, bool stamp_in_payload = true) {
        json::object payload{{"id", "t"}, {"cwd", cwd}};
        json::object record{{"type", "session_meta"}};
        if (stamp_in_payload)
            payload["timestamp"] = stamp;
        else
            record["timestamp"] = stamp;
        record["payload"] = payload;
        return json::serialize(record);
    }

    fs::path m_root;
};

TEST_F(SessionFiles, ListsTheSevenNewestDaysNewestFileFirst) {
    const std::uint64_t base = 1746093600000;
    for (int day = 1; day <= 10; ++day) {
        char folder[32];
        std::snprintf(folder, sizeof folder, "2025/05/%02d", day);
        write(fs::path(folder) / "rollout-a.jsonl", "{}", base + day * 1000);
    }
    write("2025/04/30/rollout-old-month.jsonl", "{}", base + 99'000);
    write("2025/05/10/rollout-b.jsonl", "{}", base + 500);
    write("2025/05/10/notes.jsonl", "{}", base + 50'000);
    write("2025/05/10/rollout-c.json", "{}", base + 50'000);
    std::ofstream(m_root / "2025" / "stray-file") << "x";

    const auto listed = usage::rollouts(m_root);
    std::vector<std::string> got;
    for (const auto& r : listed) got.push_back(fs::relative(r.path, m_root).string());
    EXPECT_EQ(got, (std::vector<std::string>{"2025/05/10/rollout-a.jsonl", "2025/05/09/rollout-a.jsonl", "2025/05/08/rollout-a.jsonl",
                                             "2025/05/07/rollout-a.jsonl", "2025/05/06/rollout-a.jsonl", "2025/05/05/rollout-a.jsonl",
                                             "2025/05/04/rollout-a.jsonl", "2025/05/10/rollout-b.jsonl"}));
    EXPECT_EQ(listed.front().modified, base + 10'000);

    const auto recent = usage::newest_rollouts_since(m_root, base + 8'000);
    EXPECT_EQ(recent.size(), 3u);
    EXPECT_TRUE(usage::rollouts(m_root / "missing").empty());
}

TEST_F(SessionFiles, FindsTheEarliestMatchingSessionSinceAMinuteBeforeTheStart) {
    const std::uint64_t start = 1746093600000;  // 2025-05-01T10:00:00Z
    const fs::path work = m_root / "work";
    fs::create_directories(work / "repo");
    const std::string repo = (work / "repo").string();

    // The second session in the same folder started at 10:05; the first one's file is older than its cut-off.
    write("s/2025/05/01/rollout-first.jsonl", meta(repo, "2025-05-01T10:00:05Z"), start + 10'000);
    const auto second = write("s/2025/05/01/rollout-second.jsonl", meta(repo, "2025-05-01T10:05:01.5Z"), start + 400'000);
    write("s/2025/05/01/rollout-other-folder.jsonl", meta(repo + "-two", "2025-05-01T10:05:00Z"), start + 400'000);
    write("s/2025/05/01/rollout-not-meta.jsonl", R"({"type":"event_msg","payload":{"cwd":")" + repo + "\"}}", start + 400'000);
    write("s/2025/05/01/rollout-broken.jsonl", "{not json", start + 400'000);
    const auto later = write("s/2025/05/01/rollout-later.jsonl", meta(repo + "/", "2025-05-01T10:06:00Z", false), start + 400'000);

    EXPECT_EQ(costs::find_rollout(m_root / "s", repo, start), m_root / "s/2025/05/01/rollout-first.jsonl");
    EXPECT_EQ(costs::find_rollout(m_root / "s", repo, start + 300'000), second);
    // A minute's grace before the start, measured on both the file's time and its stamp.
    EXPECT_EQ(costs::find_rollout(m_root / "s", repo, start + 362'000), later);
    EXPECT_EQ(costs::find_rollout(m_root / "s", repo, start + 500'000), std::nullopt);
    EXPECT_EQ(costs::find_rollout(m_root / "s", work / "elsewhere", start), std::nullopt);

    // The same folder through a link matches once both are made canonical.
    fs::create_directory_symlink(work / "repo", work / "link");
    EXPECT_EQ(costs::find_rollout(m_root / "s", work / "link", start + 300'000), second);
}

TEST_F(SessionFiles, EqualStampsGoToThePathThatSortsFirst) {
    const std::uint64_t start = 1746093600000;
    write("2025/05/01/rollout-b.jsonl", meta("/w", "2025-05-01T10:00:00Z"), start + 2000);
    write("2025/05/01/rollout-a.jsonl", meta("/w", "2025-05-01T10:00:00Z"), start + 1000);
    EXPECT_EQ(costs::find_rollout(m_root, "/w", start), m_root / "2025/05/01/rollout-a.jsonl");
}

}  // namespace
