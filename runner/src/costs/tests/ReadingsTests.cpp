#include "costs/Readings.h"
#include "usage/CodexFiles.h"

#include "Support.h"

#include <boost/asio/io_context.hpp>
#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using runner_test::read_file;
using runner_test::write_file;

std::string fixture(const std::string& name) { return read_file(std::string(TARVO_USAGE_FIXTURES) + "/" + name); }

const char* kSession = "6f1c2a9e-4b7d-4e0a-9a51-3c2d8e7f1b20";

std::optional<Wire::SessionCost> claude(const std::string& members) {
    return costs::claude_reading(json::parse(std::string("{\"session\":\"") + kSession + "\"" + members + "}"), 77);
}

TEST(ClaudeCosts, TheStatusLinePayloadGivesTotalsCostAndModel) {
    const auto got = costs::claude_reading(json::parse(fixture("claude-statusline.json")).at("usage"), 77);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->session, kSession);
    EXPECT_EQ(got->agent, "claude");
    EXPECT_EQ(got->model, "claude-opus-4-1");
    EXPECT_EQ(got->costUsd, 0.4213);
    EXPECT_EQ(got->inputTokens, 15230u);
    EXPECT_EQ(got->outputTokens, 2210u);
    EXPECT_EQ(got->cacheReadTokens, 0u);
    EXPECT_EQ(got->durationMs, 81234u);
    EXPECT_EQ(got->observedAt, 77u);
}

TEST(ClaudeCosts, PayloadEdgeCases) {
    EXPECT_FALSE(costs::claude_reading(json::parse(R"({"cost":{"total_cost_usd":1}})"), 1));
    EXPECT_FALSE(costs::claude_reading(json::parse(R"({"session":"not-a-uuid","cost":{"total_cost_usd":1}})"), 1));
    EXPECT_FALSE(claude(R"(,"model":{"id":"opus"})"));
    const auto only_cost = claude(R"(,"cost":{"total_cost_usd":2})");
    ASSERT_TRUE(only_cost);
    EXPECT_EQ(only_cost->costUsd, 2.0);
    EXPECT_EQ(only_cost->inputTokens, 0u);
    const auto negative = claude(R"(,"cost":{"total_cost_usd":-1},"context_window":{"total_input_tokens":5,"total_output_tokens":-2})");
    ASSERT_TRUE(negative);
    EXPECT_FALSE(negative->costUsd);
    EXPECT_EQ(negative->inputTokens, 5u);
    EXPECT_EQ(negative->outputTokens, 0u);
    EXPECT_FALSE(claude(R"(,"cost":{"total_cost_usd":"1"})"));
    EXPECT_FALSE(claude(R"(,"model":{"id":"","display_name":"Opus"},"cost":{"total_cost_usd":1})")->model);
    EXPECT_EQ(claude(R"(,"model":{"id":5,"display_name":"Opus"},"cost":{"total_cost_usd":1})")->model, "Opus");
    EXPECT_FALSE(claude(R"(,"cost":{"total_cost_usd":1,"total_duration_ms":1.5})")->durationMs);
}

TEST(CodexCosts, TheNewestTotalsAndModelOfTheFileEnd) {
    const auto got = costs::codex_totals(fixture("codex-rollout.jsonl"), 5);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->agent, "codex");
    EXPECT_EQ(got->inputTokens, 1000u);
    EXPECT_EQ(got->cacheReadTokens, 200u);
    EXPECT_EQ(got->outputTokens, 300u);
    EXPECT_EQ(got->model, "gpt-5-codex");
    EXPECT_FALSE(got->costUsd);
    EXPECT_EQ(got->observedAt, *usage::parse_utc("2025-05-01T10:00:05.120Z"));

    const auto cached_more = costs::codex_totals(
        R"({"payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":5,"cached_input_tokens":9,"output_tokens":1}}}})", 5);
    ASSERT_TRUE(cached_more);
    EXPECT_EQ(cached_more->inputTokens, 0u);
    EXPECT_EQ(cached_more->cacheReadTokens, 9u);
    EXPECT_EQ(cached_more->observedAt, 5u);
    EXPECT_FALSE(cached_more->model);
    EXPECT_FALSE(costs::codex_totals(R"({"payload":{"type":"token_count","info":null},"x":"\"total_token_usage\""})", 5));
}

class CodexCostFiles : public runner_test::TempHome {};

TEST_F(CodexCostFiles, TheModelComesFromTheFileStartWhenTheTailHasNone) {
    const fs::path file = root / "rollout.jsonl";
    std::string text = R"({"type":"turn_context","payload":{"model":"gpt-5"}})" "\n";
    text += std::string(600 * 1024, ' ') + "\n";
    text += R"({"payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":5,"output_tokens":1}}}})" "\n";
    write_file(file, text);
    EXPECT_EQ(costs::first_model(file), "gpt-5");
    EXPECT_FALSE(costs::first_model(root / "missing"));

    write_file(home / ".codex/sessions/2030/01/01/rollout-x.jsonl",
               std::string(R"({"type":"session_meta","timestamp":"2030-01-01T00:00:00Z","payload":{"cwd":")") +
                   root.string() + "\"}}\n" + text);
    boost::asio::io_context io;
    costs::Ledger ledger(io.get_executor());
    const protocol::SessionInfo session{"codex", root.string(), std::nullopt, *wire::Uuid::parse(kSession), 0};
    const auto last = costs::flush(ledger, session);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->model, "gpt-5");
    EXPECT_EQ(last->inputTokens, 5u);
    EXPECT_FALSE(ledger.latest(session.id));
    const protocol::SessionInfo quiet{"claude", root.string(), std::nullopt, session.id, 0};
    EXPECT_FALSE(costs::flush(ledger, quiet));
}

}  // namespace
