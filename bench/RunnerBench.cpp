// Google Benchmark measurements of the runner on generated data; built, never run as tests.
#include "transcript/Parser.h"

#include <benchmark/benchmark.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace json = boost::json;

constexpr std::size_t kTranscriptBytes = 100 * 1024 * 1024;
const wire::Uuid kSession = *wire::Uuid::parse("123e4567-e89b-12d3-a456-426614174000");

// A transcript held in memory: the whole text and its lines.
struct Transcript {
    std::string text;
    std::vector<std::string_view> lines;
};

// Source-like filler of about `bytes` bytes, varied by `seed`.
std::string code(std::size_t seed, std::size_t bytes) {
    static const char* const kLines[] = {
        "export function total(items: Item[]): number {", "  return items.reduce((sum, i) => sum + i.price * i.qty, 0);",
        "}", "const cart = useCart(); // \"quoted\" and \\ escaped", "if (!user) throw new Error(`no user: ${id}`);",
        "    assert_eq!(parse(\"2025-05-01\"), Some(date));", "\tfmt.Println(\"héllo wörld — ok\")"};
    std::string out;
    for (std::size_t i = seed; out.size() < bytes; ++i) {
        out += kLines[i % std::size(kLines)];
        out += '\n';
    }
    return out;
}

std::string stamp(std::size_t i) {
    char text[40];
    std::snprintf(text, sizeof text, "2025-05-01T%02zu:%02zu:%02zu.%03zuZ", (i / 3600) % 24, (i / 60) % 60, i % 60, (i * 7) % 1000);
    return text;
}

void add(Transcript& t, const json::value& record) {
    t.text += json::serialize(record);
    t.text += '\n';
}

void split(Transcript& t) {
    std::string_view rest = t.text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        t.lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
}

// A Claude session's mix: prompts, thinking, text, tool calls with edits, long tool results, turn ends
// and the bookkeeping records that give no events.
const Transcript& claude_transcript() {
    static const Transcript transcript = [] {
        Transcript t;
        t.text.reserve(kTranscriptBytes + 64 * 1024);
        const std::string cwd = "/Users/dev/src/shop";
        for (std::size_t i = 0; t.text.size() < kTranscriptBytes; ++i) {
            const std::string uuid = "0000" + std::to_string(i);
            const std::string tool = "toolu_" + std::to_string(i);
            switch (i % 8) {
            case 0:
                add(t, {{"type", "user"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"cwd", cwd}, {"sessionId", "s"},
                        {"message", {{"role", "user"}, {"content", "Please make the cart total handle discounts " + std::to_string(i)}}}});
                break;
            case 1:
                add(t, {{"type", "assistant"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"cwd", cwd},
                        {"message", {{"model", "claude-opus-4-1"}, {"role", "assistant"},
                                     {"content", json::array{{{"type", "thinking"}, {"thinking", code(i, 600)}, {"signature", std::string(200, 'S')}},
                                                             {{"type", "text"}, {"text", "Let me look at the cart module first."}},
                                                             {{"type", "tool_use"}, {"id", tool}, {"name", "Read"}, {"input", {{"file_path", cwd + "/src/cart.ts"}}}}}},
                                     {"usage", {{"input_tokens", 1200}, {"output_tokens", 300}, {"cache_read_input_tokens", 40000}}}}}});
                break;
            case 2:
            case 4:
                add(t, {{"type", "user"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"cwd", cwd},
                        {"message", {{"role", "user"}, {"content", json::array{{{"type", "tool_result"}, {"tool_use_id", tool},
                                                                                 {"content", code(i, 6000)}}}}}}});
                break;
            case 3:
                add(t, {{"type", "assistant"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"cwd", cwd},
                        {"message", {{"model", "claude-opus-4-1"},
                                     {"content", json::array{{{"type", "tool_use"}, {"id", tool}, {"name", "Edit"},
                                                              {"input", {{"file_path", cwd + "/src/cart.ts"}, {"old_string", code(i, 800)},
                                                                         {"new_string", code(i + 3, 900)}}}}}}}}});
                break;
            case 5:
                add(t, {{"type", "assistant"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"cwd", cwd},
                        {"message", {{"model", "claude-opus-4-1"},
                                     {"content", json::array{{{"type", "tool_use"}, {"id", tool}, {"name", "Bash"},
                                                              {"input", {{"command", "npm test -- --run cart"}, {"description", "Run the cart tests"}}}}}}}}});
                break;
            case 6:
                add(t, {{"type", "progress"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"data", {{"output", code(i, 300)}}}});
                break;
            default:
                add(t, {{"type", "system"}, {"subtype", "turn_duration"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"durationMs", 5400 + i}});
            }
        }
        split(t);
        return t;
    }();
    return transcript;
}

// A Codex session's mix: messages, reasoning, shell calls and their outputs, patches, token counts and
// the event records that give no events.
const Transcript& codex_transcript() {
    static const Transcript transcript = [] {
        Transcript t;
        t.text.reserve(kTranscriptBytes + 64 * 1024);
        add(t, {{"timestamp", stamp(0)}, {"type", "session_meta"},
                {"payload", {{"id", "0196a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"}, {"cwd", "/Users/dev/src/shop"}}}});
        for (std::size_t i = 1; t.text.size() < kTranscriptBytes; ++i) {
            const std::string call = "call_" + std::to_string(i);
            switch (i % 8) {
            case 0:
                add(t, {{"timestamp", stamp(i)}, {"type", "event_msg"}, {"payload", {{"type", "task_started"}}}});
                break;
            case 1:
                add(t, {{"timestamp", stamp(i)}, {"type", "response_item"},
                        {"payload", {{"type", "reasoning"}, {"id", "rs_" + std::to_string(i)},
                                     {"summary", json::array{{{"type", "summary_text"}, {"text", code(i, 400)}}}},
                                     {"encrypted_content", std::string(1500, 'E')}}}});
                break;
            case 2: {
                const json::value arguments = {{"command", json::array{"bash", "-lc", "rg -n total src && npm test"}}, {"workdir", "/Users/dev/src/shop"}};
                add(t, {{"timestamp", stamp(i)}, {"type", "response_item"},
                        {"payload", {{"type", "function_call"}, {"name", "shell"}, {"arguments", json::serialize(arguments)}, {"call_id", call}}}});
                break;
            }
            case 3: {
                const json::value output = {{"output", code(i, 6000)}, {"metadata", {{"exit_code", 0}, {"duration_seconds", 1.5}}}};
                add(t, {{"timestamp", stamp(i)}, {"type", "response_item"},
                        {"payload", {{"type", "function_call_output"}, {"call_id", call}, {"output", json::serialize(output)}}}});
                break;
            }
            case 4:
                add(t, {{"timestamp", stamp(i)}, {"type", "response_item"},
                        {"payload", {{"type", "custom_tool_call"}, {"name", "apply_patch"}, {"call_id", call},
                                     {"input", "*** Begin Patch\n*** Update File: src/cart.ts\n@@\n" + code(i, 1500) + "*** End Patch\n"}}}});
                break;
            case 5:
                add(t, {{"timestamp", stamp(i)}, {"type", "event_msg"},
                        {"payload", {{"type", "token_count"},
                                     {"info", {{"last_token_usage", {{"input_tokens", 3000}, {"cached_input_tokens", 2000}, {"output_tokens", 400}}}}}}}});
                break;
            case 6:
                add(t, {{"timestamp", stamp(i)}, {"type", "event_msg"}, {"payload", {{"type", "agent_message"}, {"message", code(i, 500)}}}});
                break;
            default:
                add(t, {{"timestamp", stamp(i)}, {"type", "response_item"},
                        {"payload", {{"type", "message"}, {"role", "assistant"}, {"content", json::array{{{"type", "output_text"}, {"text", code(i, 500)}}}}}}});
                add(t, {{"timestamp", stamp(i)}, {"type", "event_msg"}, {"payload", {{"type", "task_complete"}, {"duration_ms", 7000}}}});
            }
        }
        split(t);
        return t;
    }();
    return transcript;
}

// Parsing a whole transcript into session events, and parsing the same lines with Boost.JSON alone:
// the ratio of the two is the cost of the transcript rules on top of reading JSON.
void parse_transcript(benchmark::State& state, const Transcript& transcript, std::string_view agent) {
    std::size_t events = 0;
    for (auto _ : state) {
        transcript::Parser parser(agent, kSession);
        for (const auto line : transcript.lines) events += parser.parse(line).size();
    }
    benchmark::DoNotOptimize(events);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * transcript.text.size()));
}

void parse_json_only(benchmark::State& state, const Transcript& transcript) {
    for (auto _ : state)
        for (const auto line : transcript.lines) benchmark::DoNotOptimize(json::parse(line));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * transcript.text.size()));
}

void claudeTranscriptEvents(benchmark::State& state) { parse_transcript(state, claude_transcript(), "claude"); }
void claudeTranscriptJSONOnly(benchmark::State& state) { parse_json_only(state, claude_transcript()); }
void codexTranscriptEvents(benchmark::State& state) { parse_transcript(state, codex_transcript(), "codex"); }
void codexTranscriptJSONOnly(benchmark::State& state) { parse_json_only(state, codex_transcript()); }
BENCHMARK(claudeTranscriptEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(claudeTranscriptJSONOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(codexTranscriptEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(codexTranscriptJSONOnly)->Unit(benchmark::kMillisecond);

}  // namespace
