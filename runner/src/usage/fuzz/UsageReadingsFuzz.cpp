// The agents' answers the usage and cost readers take in: claude's account, usage report and status line,
// codex's app-server answers and session files, and the times written in them. Every reading they make
// has at least one window, and no text taken from an answer is longer than its limit.
#include "costs/Readings.h"
#include "usage/Claude.h"
#include "usage/Codex.h"
#include "usage/CodexFiles.h"

#include <boost/json/parse.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

void check(bool holds) {
    if (!holds) std::abort();
}

void check_reading(const std::optional<usage::AgentUsage>& reading) {
    if (!reading) return;
    check(!reading->windows.empty());
    for (const auto& window : reading->windows) {
        if (window.name) check(characters(*window.name) <= 40);
        if (window.name) check(characters(window.label) <= 16);
    }
    if (reading->resetCredits) check(*reading->resetCredits <= 999);
    if (reading->account && reading->account->email) check(characters(*reading->account->email) <= 200);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    check_reading(usage::parse_usage_stream(text, 1));
    check_reading(usage::parse_codex(text));
    if (const auto totals = costs::codex_totals(text, 1)) check(totals->agent == "codex");
    const auto reset = usage::parse_reset(text);
    if (text.ends_with('Z')) check(reset == usage::parse_utc(text));
    boost::system::error_code ec;
    const auto value = boost::json::parse(text, ec);
    if (ec) return 0;
    check_reading(usage::parse_usage_report(value, 1));
    check_reading(usage::parse_app_server(value, 1));
    if (const auto signed_in = usage::parse_claude_account(value)) check(signed_in->first.id || signed_in->first.email);
    if (const auto account = usage::codex_account(value)) check(account->id || account->email);
    if (const auto cost = costs::claude_reading(value, 1)) check(!cost->costUsd || *cost->costUsd >= 0);
    (void)costs::turn_model(value);
    return 0;
}
