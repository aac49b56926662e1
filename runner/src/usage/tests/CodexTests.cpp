#include "usage/Codex.h"
#include "usage/CodexFiles.h"

#include "Eventually.h"
#include "PrivateServer.h"
#include "StandInShell.h"
#include "Support.h"

#include <boost/asio/io_context.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/time.h>

namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using runner_test::read_file;
using runner_test::write_file;

std::string codex_fixture(const std::string& name) { return read_file(std::string(TARVO_USAGE_FIXTURES) + "/" + name); }

TEST(CodexReadings, WindowLabelsFollowTheirLength) {
    const std::pair<std::uint64_t, const char*> cases[] = {{10080, "7d"}, {300, "5h"}, {1440, "1d"}, {90, "90m"}, {0, "0m"}, {60, "1h"}};
    for (const auto& [minutes, label] : cases) EXPECT_EQ(usage::window_label(minutes), label) << minutes;
}

TEST(CodexReadings, TheAppServerAnswerPrefersTheCodexLimit) {
    const auto got = usage::parse_app_server(json::parse(codex_fixture("codex-app-server-rate-limits.json")), 42);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->source, "app-server");
    EXPECT_EQ(got->plan, "pro");
    EXPECT_EQ(got->resetCredits, 2u);
    EXPECT_EQ(got->observedAt, 42u);
    ASSERT_EQ(got->windows.size(), 2u);
    EXPECT_EQ(got->windows[0].label, "5h");
    EXPECT_EQ(got->windows[0].usedPercent, 61);
    EXPECT_EQ(got->windows[1].label, "7d");
    EXPECT_EQ(got->windows[1].resetsAt, 1749200000750u);
}

TEST(CodexReadings, AppServerEdgeCases) {
    const auto fallback = usage::parse_app_server(
        json::parse(R"({"rateLimitsByLimitId":{},"rateLimits":{"primary":{"usedPercent":5},"secondary":{"usedPercent":6,"windowDurationMins":45,"resetsAt":0}},"rateLimitResetCredits":{"availableCount":5000}})"),
        1);
    ASSERT_TRUE(fallback);
    ASSERT_EQ(fallback->windows.size(), 2u);
    EXPECT_EQ(fallback->windows[0].label, "45m");
    EXPECT_FALSE(fallback->windows[0].resetsAt);
    EXPECT_EQ(fallback->windows[1].label, "primary");
    EXPECT_FALSE(fallback->windows[1].windowMinutes);
    EXPECT_EQ(fallback->resetCredits, 999u);

    for (const char* credits : {"-1", "1.5", "\"3\""}) {
        const auto got = usage::parse_app_server(
            json::parse(std::string(R"({"rateLimits":{"primary":{"usedPercent":5}},"rateLimitResetCredits":{"availableCount":)") + credits + "}}"), 1);
        ASSERT_TRUE(got);
        EXPECT_FALSE(got->resetCredits) << credits;
    }
    EXPECT_FALSE(usage::parse_app_server(json::parse(R"({"other":{}})"), 1));
    EXPECT_FALSE(usage::parse_app_server(json::parse(R"({"rateLimits":{"primary":{"usedPercent":"5"}}})"), 1));
}

TEST(CodexReadings, TheAccountAnswer) {
    const auto account = usage::codex_account(json::parse(codex_fixture("codex-app-server-account.json")));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->id, "acct_91b0");
    EXPECT_EQ(account->email, "dev@example.com");
    EXPECT_FALSE(account->name);
    EXPECT_FALSE(usage::codex_account(json::parse(R"({"account":{"email":""}})")));
}

TEST(CodexReadings, TheMessagesAreCompactOneALineWithSortedKeys) {
    EXPECT_EQ(usage::initialize_message("0.114.0"),
              R"({"id":1,"method":"initialize","params":{"clientInfo":{"name":"tarvo-runner","title":"Tarvo Zezuzoz","version":"0.114.0"}}})" "\n");
    EXPECT_EQ(usage::initialized_message(), "{\"method\":\"initialized\"}\n");
    EXPECT_EQ(usage::rate_limits_message(), R"({"id":2,"method":"account/rateLimits/read","params":{}})" "\n");
    EXPECT_EQ(usage::account_message(), R"({"id":3,"method":"account/read","params":{"refreshToken":false}})" "\n");
}

TEST(CodexSessionFiles, TheNewestTokenCountOfTheCodexLimitWins) {
    const auto got = usage::parse_codex(codex_fixture("codex-rollout.jsonl"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->source, "session-file");
    EXPECT_EQ(got->plan, "plus");
    EXPECT_EQ(got->observedAt, *usage::parse_utc("2025-05-01T10:00:05.120Z"));
    ASSERT_EQ(got->windows.size(), 2u);
    EXPECT_EQ(got->windows[0].label, "5h");
    EXPECT_EQ(got->windows[1].label, "7d");

    const std::string other =
        R"({"payload":{"type":"token_count","rate_limits":{"limit_id":"a","primary":{"used_percent":1,"window_minutes":60}}}})" "\n"
        R"({"payload":{"type":"token_count","rate_limits":{"limit_id":"b","primary":{"used_percent":2,"window_minutes":60}}}})" "\n";
    const auto newest_other = usage::parse_codex(other);
    ASSERT_TRUE(newest_other);
    EXPECT_EQ(newest_other->windows[0].usedPercent, 2);
    EXPECT_EQ(newest_other->observedAt, 0u);

    const std::string unreadable = codex_fixture("codex-rollout.jsonl") + R"({"rate_limits":"no payload"})" "\n";
    EXPECT_FALSE(usage::parse_codex(unreadable));
}

class CodexFolder : public runner_test::TempHome {
protected:
    fs::path add(const std::string& day, const std::string& name, const std::string& text, std::time_t modified) {
        const fs::path file = home / ".codex/sessions" / day / name;
        write_file(file, text);
        const timeval times[2] = {{modified, 0}, {modified, 0}};
        ::utimes(file.c_str(), times);
        return file;
    }
};

TEST_F(CodexFolder, TheScanReadsTheNewestFilesThatHoldAReading) {
    add("2025/05/01", "rollout-a.jsonl", codex_fixture("codex-rollout.jsonl"), 1'000);
    add("2025/05/02", "rollout-b.jsonl", "{\"payload\":{\"type\":\"token_count\"}}\n", 3'000);
    add("2025/05/02", "notes.jsonl", codex_fixture("codex-rollout.jsonl"), 4'000);
    const auto got = usage::scan_codex(usage::codex_sessions_dir());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->plan, "plus");

    add("2025/05/03", "rollout-c.jsonl",
        R"({"payload":{"type":"token_count","rate_limits":{"primary":{"used_percent":9,"window_minutes":300}}}})" "\n", 5'000);
    const auto stamped = usage::scan_codex(usage::codex_sessions_dir());
    ASSERT_TRUE(stamped);
    EXPECT_EQ(stamped->windows[0].usedPercent, 9);
    EXPECT_EQ(stamped->observedAt, 5'000'000u);
}

TEST_F(CodexFolder, ATailCutInsideALineStartsAtTheNextWholeLine) {
    const fs::path file = root / "long.jsonl";
    write_file(file, std::string(100, 'x') + "\nsecond\nthird\n");
    EXPECT_EQ(usage::read_tail(file, 12), "third\n");
    EXPECT_EQ(usage::read_tail(file, 1'000), std::string(100, 'x') + "\nsecond\nthird\n");
    EXPECT_EQ(usage::read_tail(file, 3), "");
    write_file(root / "one-line", "abcdef");
    EXPECT_EQ(usage::read_tail(root / "one-line", 3), "def");
    EXPECT_FALSE(usage::read_tail(root / "missing", 10));
}

class CodexAppServer : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        runner_test::use_plain_login_shell(bin);
    }
};

TEST_F(CodexAppServer, TheConversationGivesTheReadingAndRemembersTheAccount) {
    const auto answer = [](int id, const std::string& result) {
        return "{\"id\":" + std::to_string(id) + ",\"result\":" + json::serialize(json::parse(result)) + "}";
    };
    write_file(root / "rate.line", answer(2, codex_fixture("codex-app-server-rate-limits.json")) + "\n");
    write_file(root / "account.line", answer(3, codex_fixture("codex-app-server-account.json")) + "\n");
    const std::string log = (root / "messages.log").string();
    stand_in("codex", "[ \"$1\" = app-server ] || exit 2\n"
                      "while IFS= read -r line; do\n"
                      "  printf '%s\\n' \"$line\" >> '" + log + "'\n"
                      "  case \"$line\" in\n"
                      "    *'\"id\":1'*) echo 'starting up'; echo '{\"method\":\"note\"}'; echo '{\"id\":1,\"error\":{}}';;\n"
                      "    *'\"id\":2'*) cat '" + (root / "rate.line").string() + "';;\n"
                      "    *'\"id\":3'*) cat '" + (root / "account.line").string() + "';;\n"
                      "  esac\n"
                      "done\n");
    boost::asio::io_context io;
    usage::Store store(io.get_executor());
    const auto got = runner_test::run_async(usage::ask_codex("codex", store));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->account->email, "dev@example.com");
    EXPECT_EQ(got->resetCredits, 2u);
    EXPECT_EQ(read_file(log), usage::initialize_message("0.114.0") + usage::initialized_message() +
                                  usage::rate_limits_message() + usage::account_message());
    store.keep_codex(usage::AgentUsage{"codex", got->windows, std::nullopt, 1, "session-file", std::nullopt, std::nullopt});
    EXPECT_EQ(store.latest("codex")->account->id, "acct_91b0");
}

TEST_F(CodexAppServer, AnAppServerThatEndsEarlyGivesNothing) {
    stand_in("codex", "read line; echo '{\"id\":1,\"result\":{}}'; read line; read line; echo '{\"id\":2,\"error\":{\"message\":\"signed out\"}}'");
    boost::asio::io_context io;
    usage::Store store(io.get_executor());
    EXPECT_FALSE(runner_test::run_async(usage::ask_codex("codex", store)));
    EXPECT_FALSE(runner_test::run_async(usage::ask_codex("no-such-codex", store)));
}

// An app-server that leaves a program behind (out of its session, its environment cleared, orphaned) and
// ends: the program ends with the ask.
TEST_F(CodexAppServer, WhatTheAppServerStartedEndsWithTheAsk) {
    const auto pid_file = root / "left.pid";
    stand_in("codex", runner_test::leave_a_program(pid_file));
    boost::asio::io_context io;
    usage::Store store(io.get_executor());
    EXPECT_FALSE(runner_test::run_async(usage::ask_codex("codex", store)));
    const auto left = static_cast<pid_t>(std::stol(read_file(pid_file)));
    EXPECT_TRUE(runner_test::eventually("the program the app-server left to end", [left] { return runner_test::process_gone(left); }));
    if (!runner_test::process_gone(left)) ::kill(left, SIGKILL);
}

}  // namespace
