#include "usage/Claude.h"
#include "usage/CodexFiles.h"

#include "StandInShell.h"
#include "Support.h"

#include <boost/asio/io_context.hpp>
#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace {

namespace json = boost::json;
using runner_test::read_file;

std::string fixture(const std::string& name) { return read_file(std::string(TARVO_USAGE_FIXTURES) + "/" + name); }

std::uint64_t utc(const char* text) { return *usage::parse_utc(text); }

TEST(ClaudeReadings, TheUsageStreamGivesPlanWideWindowsFirstThenTheModelScopedOnes) {
    const auto got = usage::parse_usage_stream(fixture("claude-usage-stream.jsonl"), 777);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->agent, "claude");
    EXPECT_EQ(got->source, "usage-command");
    EXPECT_EQ(got->observedAt, 777u);
    ASSERT_EQ(got->windows.size(), 3u);
    EXPECT_EQ(got->windows[0].label, "5h");
    EXPECT_EQ(got->windows[0].windowMinutes, 300u);
    EXPECT_EQ(got->windows[0].resetsAt, utc("2025-06-01T10:00:00Z"));
    EXPECT_EQ(got->windows[1].label, "7d");
    EXPECT_EQ(got->windows[1].usedPercent, 41.5);
    EXPECT_EQ(got->windows[1].resetsAt, utc("2025-06-04T07:00:00Z"));
    EXPECT_EQ(got->windows[2].label, "7d:opus");
    EXPECT_EQ(got->windows[2].name, "Opus");
    EXPECT_FALSE(got->plan);
    EXPECT_FALSE(got->account);
}

TEST(ClaudeReadings, AStreamWithoutAUsableReportGivesNothing) {
    EXPECT_FALSE(usage::parse_usage_stream("not json\n{\"type\":\"result\"}\n", 1));
    EXPECT_FALSE(usage::parse_usage_stream(R"({"usage_report":{"rate_limits":{"limits":[{"kind":"other","percent":1}]}}})", 1));
}

TEST(ClaudeReadings, ScopedLabelsAreCutAndLowerCasedAndNamesKeepTheirCase) {
    const auto report = json::parse(R"({"rate_limits":{"limits":[
        {"kind":"weekly_scoped","percent":1,"scope":{"model":{"display_name":"Sonnet 4.5 Extended Thinking"}}},
        {"kind":"weekly_scoped","percent":2,"scope":{"model":{"display_name":"Ä model whose display name runs past forty characters"}}},
        {"kind":"weekly_scoped","percent":3,"scope":{"model":{}}}]}})");
    const auto got = usage::parse_usage_report(report, 1);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->windows.size(), 2u);
    EXPECT_EQ(got->windows[0].label, "7d:sonnet 4.5 ex");
    EXPECT_EQ(got->windows[0].name, "Sonnet 4.5 Extended Thinking");
    EXPECT_EQ(got->windows[1].label, "7d:ä model whose");
    EXPECT_EQ(got->windows[1].name, "Ä model whose display name runs past for");
}

TEST(ClaudeReadings, ResetTimesWithOffsetsAreHoursAndMinutes) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> want;
    };
    const std::uint64_t ten = utc("2025-06-01T10:00:00Z");
    const std::vector<Case> cases = {
        {"2025-06-01T10:00:00Z", ten},
        {"2025-06-01T12:00:00+02:00", ten},
        {"2025-06-01T12:00:00+0200", ten},
        {"2025-06-01T12:00:00+02", ten},
        {"2025-06-01T05:30:00-04:30", ten},
        {"2025-06-01T10:00:00+00:00", ten},
        {"2025-06-01T10:00:00+2400", std::nullopt},
        {"2025-06-01T10:00:00+02:60", std::nullopt},
        {"2025-06-01T10:00:00+02:", std::nullopt},
        {"2025-06-01T10:00:00+2", ten - 2 * 3'600'000},
        {"2025-06-01T10:00:00+ab", std::nullopt},
        {"2025-06-01", std::nullopt},
        {"2025-06-01T10:00:00", std::nullopt},
        {"2025-02-30T10:00:00+01:00", std::nullopt},
        {"1970-01-01T00:30:00+01:00", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(usage::parse_reset(c.text), c.want) << c.text;
}

TEST(ClaudeReadings, TheAccountComesFromTheJsonAnswer) {
    const auto signed_in = usage::parse_claude_account(json::parse(fixture("claude-auth-status.json")));
    ASSERT_TRUE(signed_in);
    EXPECT_EQ(signed_in->first.id, "org_7f2c");
    EXPECT_EQ(signed_in->first.email, "ann@example.com");
    EXPECT_EQ(signed_in->first.name, "Ann's Team");
    EXPECT_EQ(signed_in->second, "max");

    EXPECT_FALSE(usage::parse_claude_account(json::parse(fixture("claude-auth-status-signed-out.json"))));
    EXPECT_FALSE(usage::parse_claude_account(json::parse(R"({"orgName":"Only a name"})")));
    const auto email_only = usage::parse_claude_account(json::parse(R"({"loggedIn":true,"email":"e@x.io","orgId":""})"));
    ASSERT_TRUE(email_only);
    EXPECT_FALSE(email_only->first.id);
    EXPECT_FALSE(email_only->second);
    const auto long_email = usage::parse_claude_account(json::parse("{\"email\":\"" + std::string(250, 'e') + "\"}"));
    EXPECT_EQ(long_email->first.email->size(), 200u);
}

TEST(ClaudeReadings, AStatusLineReadingIsStoredAndWakesTheReporter) {
    boost::asio::io_context io;
    usage::Store store(io.get_executor());
    usage::observe_claude(store, json::parse(R"({"rateLimits":{"seven_day":{"used_percentage":"high"}}})"));
    EXPECT_FALSE(store.latest("claude"));

    usage::observe_claude(store, json::parse(fixture("claude-statusline.json")).at("usage"));
    const auto stored = store.latest("claude");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->source, "statusline");
    ASSERT_EQ(stored->windows.size(), 3u);
    EXPECT_EQ(stored->windows[0].resetsAt, 1748779200000u);
    EXPECT_FALSE(stored->windows[1].resetsAt);
    EXPECT_FALSE(stored->windows[2].windowMinutes);
    EXPECT_TRUE(runner_test::run_async(store.wake.wait(std::chrono::seconds(30))));
}

class ClaudeProbes : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        runner_test::use_plain_login_shell(bin);
    }
};

TEST_F(ClaudeProbes, TheProbesRunClaudeThroughTheLoginShellAndReadItsAnswers) {
    std::filesystem::create_directories(home / ".config/tarvo");
    runner_test::write_file(root / "auth.json", fixture("claude-auth-status.json"));
    runner_test::write_file(root / "usage.jsonl", fixture("claude-usage-stream.jsonl"));
    stand_in("claude", "case \"$1\" in auth) cat '" + (root / "auth.json").string() + "';; -p) pwd > '" +
                           (root / "cwd").string() + "'; cat '" + (root / "usage.jsonl").string() + "';; esac");
    const auto account = runner_test::run_async(usage::claude_account());
    ASSERT_TRUE(account);
    EXPECT_EQ(account->second, "max");
    const auto reading = runner_test::run_async(usage::claude_usage());
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->windows.size(), 3u);
    EXPECT_NE(calls().find("claude auth status"), std::string::npos);
    EXPECT_NE(calls().find("claude -p /usage --model claude-haiku-5-5 --output-format stream-json --verbose "
                           "--no-session-persistence --strict-mcp-config --setting-sources user"),
              std::string::npos);
    EXPECT_EQ(runner_test::read_file(root / "cwd"), (home / ".config/tarvo").string() + "\n");
}

TEST_F(ClaudeProbes, AMissingOrBrokenClaudeGivesNothing) {
    EXPECT_FALSE(runner_test::run_async(usage::claude_account()));
    stand_in("claude", "echo 'not json'");
    EXPECT_FALSE(runner_test::run_async(usage::claude_account()));
    EXPECT_FALSE(runner_test::run_async(usage::claude_usage()));
}

}  // namespace
