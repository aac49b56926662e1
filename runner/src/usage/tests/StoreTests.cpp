#include "usage/Store.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace {

using usage::Account;
using usage::AgentUsage;
using usage::Window;

Window stored_window(std::string label, double used, std::optional<std::uint64_t> resets = std::nullopt,
              std::optional<std::string> name = std::nullopt) {
    return Window{std::move(label), used, std::nullopt, resets, std::move(name)};
}

AgentUsage stored_reading(std::string agent, std::vector<Window> windows, std::uint64_t observed, std::string source = "statusline") {
    return AgentUsage{std::move(agent), std::move(windows), std::nullopt, observed, std::move(source), std::nullopt, std::nullopt};
}

std::vector<std::string> labels(const AgentUsage& r) {
    std::vector<std::string> out;
    for (const auto& w : r.windows) out.push_back(w.label);
    return out;
}

class StoreTest : public ::testing::Test {
protected:
    boost::asio::io_context io;
    usage::Store store{io.get_executor()};
};

TEST_F(StoreTest, AStatusLineReadingKeepsTheModelScopedWindowsUntilTheyReset) {
    store.keep_claude(stored_reading("claude", {stored_window("5h", 10), stored_window("7d", 20), stored_window("7d:opus", 5, 5'000, "Opus"),
                                         stored_window("7d:gone", 5, 1'000, "Gone")},
                              100, "usage-command"),
                      2'000);
    store.keep_claude(stored_reading("claude", {stored_window("5h", 11), stored_window("7d", 21), stored_window("spend", 1)}, 200), 2'000);
    EXPECT_EQ(labels(*store.latest("claude")), (std::vector<std::string>{"5h", "7d", "spend", "7d:opus"}));

    store.keep_claude(stored_reading("claude", {stored_window("5h", 12)}, 300), 6'000);
    EXPECT_EQ(labels(*store.latest("claude")), (std::vector<std::string>{"5h"}));
}

TEST_F(StoreTest, AnOlderReadingChangesNothing) {
    store.keep_claude(stored_reading("claude", {stored_window("5h", 10)}, 500), 0);
    store.keep_claude(stored_reading("claude", {stored_window("5h", 90)}, 400), 0);
    EXPECT_EQ(store.latest("claude")->windows.at(0).usedPercent, 10);

    auto codex = stored_reading("codex", {stored_window("5h", 1)}, 500, "app-server");
    codex.resetCredits = 3;
    store.keep_codex(codex);
    store.keep_codex(stored_reading("codex", {stored_window("5h", 2)}, 499, "session-file"));
    EXPECT_EQ(store.latest("codex")->source, "app-server");
}

TEST_F(StoreTest, ReadingsTakeTheRememberedAccountsAndCodexKeepsItsResetCredits) {
    store.keep_claude(stored_reading("claude", {stored_window("5h", 10)}, 100), 0);
    EXPECT_FALSE(store.latest("claude")->account);
    store.remember_claude({Account{"org", "ann@example.com", std::nullopt}, std::string("max")});
    EXPECT_EQ(store.latest("claude")->plan, "max");
    store.keep_claude(stored_reading("claude", {stored_window("5h", 11)}, 200), 0);
    EXPECT_EQ(store.latest("claude")->account->email, "ann@example.com");
    EXPECT_EQ(store.latest("claude")->plan, "max");

    auto asked = stored_reading("codex", {stored_window("5h", 1)}, 100, "app-server");
    asked.resetCredits = 4;
    store.keep_codex(asked);
    store.remember_codex(Account{"acct", std::nullopt, std::nullopt});
    store.keep_codex(stored_reading("codex", {stored_window("5h", 2)}, 100, "session-file"));
    const auto codex = *store.latest("codex");
    EXPECT_EQ(codex.source, "session-file");
    EXPECT_EQ(codex.resetCredits, 4u);
    EXPECT_EQ(codex.account->id, "acct");
}

TEST_F(StoreTest, ARefreshOfAnUnknownAgentNeitherFlagsNorWakes) {
    store.refresh_now("gemini");
    EXPECT_FALSE(store.refresh_claude.load());
    EXPECT_FALSE(store.refresh_codex.load());
    store.refresh_now("codex");
    EXPECT_TRUE(store.refresh_codex.load());
    EXPECT_FALSE(store.refresh_claude.load());
}

}  // namespace
