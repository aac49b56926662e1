#include "usage/Reporter.h"

#include "StandInShell.h"
#include "Support.h"

#include <boost/asio/io_context.hpp>
#include <boost/json/serialize.hpp>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using usage::AgentUsage;
using usage::Window;

AgentUsage reading(std::vector<Window> windows, std::uint64_t observed = 1'000'000) {
    return AgentUsage{"claude", std::move(windows), std::string("max"), observed, "statusline", std::nullopt, std::nullopt};
}

Window window(std::string label, double used, std::optional<std::uint64_t> resets = std::nullopt) {
    return Window{std::move(label), used, 300, resets, std::nullopt};
}

TEST(UsageSendTest, OnlyWhatTheFactoryWouldSeeChangedGoesOutAtOnce) {
    const auto last = reading({window("5h", 50.0, 60'000 * 10)});
    struct Case {
        const char* name;
        AgentUsage fresh;
        bool want;
    };
    auto renamed = last;
    renamed.windows[0].name = "Opus";
    renamed.windows[0].windowMinutes = 10080;
    auto replanned = last;
    replanned.plan = "pro";
    auto accounted = last;
    accounted.account = usage::Account{};
    auto credited = last;
    credited.resetCredits = 1;
    const std::vector<Case> cases = {
        {"the same", last, false},
        {"name and length only", renamed, false},
        {"50.04 against 50.0", reading({window("5h", 50.04, 60'000 * 10)}), false},
        {"50.1 against 50.0", reading({window("5h", 50.1, 60'000 * 10)}), true},
        {"reset within the minute", reading({window("5h", 50.0, 60'000 * 10 + 59'999)}), false},
        {"reset in the next minute", reading({window("5h", 50.0, 60'000 * 11)}), true},
        {"reset gone", reading({window("5h", 50.0)}), true},
        {"another label", reading({window("7d", 50.0, 60'000 * 10)}), true},
        {"one more window", reading({window("5h", 50.0, 60'000 * 10), window("7d", 1)}), true},
        {"plan", replanned, true},
        {"account", accounted, true},
        {"reset credits", credited, true},
        {"unchanged just short of five minutes", reading({window("5h", 50.0, 60'000 * 10)}, 1'000'000 + 299'999), false},
        {"unchanged five minutes later", reading({window("5h", 50.0, 60'000 * 10)}, 1'000'000 + 300'000), true},
    };
    for (const auto& c : cases) EXPECT_EQ(usage::worth_sending(c.fresh, &last, false, false), c.want) << c.name;
    EXPECT_TRUE(usage::worth_sending(last, nullptr, false, false));
    EXPECT_TRUE(usage::worth_sending(last, &last, true, false));
    EXPECT_TRUE(usage::worth_sending(last, &last, false, true));
}

TEST(UsageSendTest, TenthsRoundHalvesAwayFromZero) {
    // 12.25 counts as 123 tenths, like 12.3, and unlike 12.2.
    const auto last = reading({window("5h", 12.3)});
    EXPECT_FALSE(usage::worth_sending(reading({window("5h", 12.25)}), &last, false, false));
    const auto lower = reading({window("5h", 12.2)});
    EXPECT_TRUE(usage::worth_sending(reading({window("5h", 12.25)}), &lower, false, false));
}

class UsageReporterTest : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        runner_test::use_plain_login_shell(bin);
    }

    std::vector<protocol::Outbound> sent;
    boost::asio::io_context io;
    usage::Store store{io.get_executor()};
    usage::Reporter reporter{store, [this](protocol::Outbound m) { sent.push_back(std::move(m)); }};
};

std::vector<std::string> agents_of(const protocol::Outbound& message) {
    std::vector<std::string> out;
    for (const auto& r : std::get<protocol::outbound::Usage>(message.kind).agents) out.push_back(r.agent);
    return out;
}

TEST_F(UsageReporterTest, TheFirstCycleProbesBothAgentsAndSendsClaudeBeforeCodex) {
    stand_in("claude", "case \"$1\" in auth) echo '{\"loggedIn\":true,\"email\":\"ann@example.com\",\"subscriptionType\":\"pro\"}';; "
                       "-p) echo '{\"usage_report\":{\"rate_limits\":{\"limits\":[{\"kind\":\"session\",\"percent\":5}]}}}';; esac");
    runner_test::write_file(home / ".codex/sessions/2025/05/01/rollout-a.jsonl",
                            R"({"timestamp":"2025-05-01T10:00:00Z","payload":{"type":"token_count","rate_limits":{"primary":{"used_percent":9,"window_minutes":300}}}})" "\n");
    store.resend = true;
    runner_test::run_async(reporter.cycle(false));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(agents_of(sent[0]), (std::vector<std::string>{"claude", "codex"}));
    const auto claude = store.latest("claude");
    EXPECT_EQ(claude->plan, "pro");
    EXPECT_EQ(claude->account->email, "ann@example.com");
    EXPECT_EQ(store.latest("codex")->source, "session-file");

    // Nothing changed and nothing is asked for: nothing goes out.
    runner_test::run_async(reporter.cycle(true));
    EXPECT_EQ(sent.size(), 1u);

    // The factory asks for claude: both probes run again, and its reading goes out even unchanged.
    store.claude_check = false;
    store.refresh_now("claude");
    runner_test::run_async(reporter.cycle(false));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(agents_of(sent[1]), (std::vector<std::string>{"claude"}));
    const std::string called = calls();
    EXPECT_EQ(std::count(called.begin(), called.end(), '\n'), 4);
}

TEST_F(UsageReporterTest, WithoutAgentsNothingIsSent) {
    runner_test::run_async(reporter.cycle(false));
    EXPECT_TRUE(sent.empty());
}

}  // namespace
