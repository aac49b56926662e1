// Arbitrary transcript lines through both parser forms, and the text helpers they lean on: nothing may
// throw or crash, every event carries the form's agent, cut texts stay within their limits, and records
// and a tool's output read alike the quick way and by the general parser.
#include "hooks/Pasted.h"
#include "transcript/Codex.h"
#include "transcript/Parser.h"
#include "transcript/QuickJson.h"
#include "transcript/ToolOutput.h"
#include "usage/CodexFiles.h"

#include <boost/json/parse.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

const wire::Uuid kSession = *wire::Uuid::parse("123e4567-e89b-12d3-a456-426614174000");

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

void check(transcript::Parser& parser, std::string_view line, std::string_view agent) {
    for (const auto& event : parser.parse(line)) {
        if (wire::header_of(event).agent != agent) std::abort();
        if (const auto* result = event.get<wire::event::ToolResult>(); result && characters(result->text) > 4000)
            std::abort();
        if (const auto* call = event.get<wire::event::ToolCall>(); call && characters(call->call.summary) > 200)
            std::abort();
        if (const auto* other = event.get<wire::event::Other>(); other && characters(other->summary) > 201)
            std::abort();
    }
}

// A line's tree read the quick way is the general parser's tree.
void check_tree(std::string_view line) {
    boost::json::value_stack stack;
    std::vector<char> buffer;
    const auto quick = transcript::quick_json::read_tree(line, stack, buffer);
    if (!quick) return;
    boost::json::error_code ec;
    const boost::json::value general = boost::json::parse(line, ec);
    if (ec || general != *quick) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    transcript::Parser claude("claude", kSession);
    transcript::Parser codex("codex", kSession);
    std::size_t at = 0;
    while (at <= input.size()) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        const std::string_view line = input.substr(at, end - at);
        check(claude, line, "claude");
        check(codex, line, "codex");
        const std::string stripped = hooks::strip_pasted(line);
        if (!stripped.empty() && (stripped.front() == ' ' || stripped.back() == ' ')) std::abort();
        (void)usage::parse_utc(line);
        (void)transcript::patch_of(line);
        (void)transcript::slash_command(line);
        // A tool's output record reads the same the quick way and by the general parser.
        if (transcript::tool_output(line) != transcript::tool_output_parsed(line)) std::abort();
        check_tree(line);
        at = end + 1;
    }
    return 0;
}
