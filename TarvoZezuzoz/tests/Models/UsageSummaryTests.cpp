// The chrome's plan usage line: which account is the busiest and how its shares read.

#include <TarvoZezuzoz/Models/UsageSummary.h>

#include <gtest/gtest.h>

namespace {

UsageWindow window(std::string label, std::string span, double used)
{
    UsageWindow shown;
    shown.label = std::move(label);
    shown.span = std::move(span);
    shown.used = used;
    return shown;
}

UsageAccount account(std::string id, std::optional<std::string> login, std::vector<UsageWindow> windows)
{
    UsageAccount shown;
    shown.id = std::move(id);
    shown.plan = "max";
    if (login) {
        Agent owner;
        owner.name = *login;
        owner.github = login;
        shown.owner = owner;
    }
    shown.windows = std::move(windows);
    return shown;
}

struct TextRow {
    const char* name;
    std::vector<UsageWindow> windows;
    bool compact;
    std::optional<std::string> text;
};

TEST(UsageSummary, TextGivesTheSessionAndWeekShares)
{
    const std::vector<TextRow> rows{
        {"full", {window("Current session", "5h", 0.34), window("This week", "7d", 0.41)}, false, "34% session · 41% week"},
        {"compact", {window("Current session", "5h", 0.34), window("This week", "7d", 0.41)}, true, "34% · 41%"},
        {"no week", {window("Current session", "5h", 0.34)}, false, "34% session"},
        {"no week, compact", {window("Current session", "5h", 0.34)}, true, "34%"},
        {"halves round away from zero", {window("Current session", "5h", 0.125)}, true, "13%"},
        {"no session window", {window("This week", "7d", 0.41)}, false, std::nullopt},
        {"a week under another label is no week", {window("Current session", "5h", 0.5), window("Week · Opus", "7d", 0.9)}, false,
         "50% session"},
    };
    for (const TextRow& row : rows)
        EXPECT_EQ(UsageSummary::text(account("a", std::nullopt, row.windows), row.compact), row.text) << row.name;
}

struct BusiestRow {
    const char* name;
    std::vector<UsageAccount> accounts;
    std::optional<std::string> me;
    std::optional<std::string> picked;
};

TEST(UsageSummary, BusiestPrefersThePersonsOwnAccounts)
{
    const UsageWindow low = window("Current session", "5h", 0.2);
    const UsageWindow high = window("Current session", "5h", 0.8);
    const UsageWindow week = window("This week", "7d", 0.99);
    const std::vector<BusiestRow> rows{
        {"own account wins over a busier teammate's", {account("mine", "ana", {low}), account("theirs", "bo", {high})}, "ana", "mine"},
        {"no own account: the busiest of all", {account("a", "bo", {low}), account("b", "cy", {high})}, "ana", "b"},
        {"no login matches accounts without one", {account("owned", "bo", {high}), account("free", std::nullopt, {low})}, std::nullopt,
         "free"},
        {"ties go to the earlier", {account("first", "ana", {high}), account("second", "ana", {high})}, "ana", "first"},
        {"accounts without a session window are passed over", {account("weekly", "ana", {week}), account("b", "bo", {low})}, "ana", "b"},
        {"nothing with a session window", {account("weekly", "ana", {week})}, "ana", std::nullopt},
        {"no accounts", {}, "ana", std::nullopt},
    };
    for (const BusiestRow& row : rows) {
        const auto picked = UsageSummary::busiest(row.accounts, row.me);
        EXPECT_EQ(picked ? std::optional<std::string>(picked->id) : std::nullopt, row.picked) << row.name;
    }
}

TEST(UsageSummary, TitleNamesProductPlanAndAccount)
{
    UsageAccount claude = account("a", std::nullopt, {});
    claude.accountName = "Personal";
    EXPECT_EQ(UsageSummary::title(claude), "Claude Code · max · Personal");
    UsageAccount codex = account("b", std::nullopt, {});
    codex.product = UsageProduct::codex;
    codex.plan = "prolite";
    EXPECT_EQ(UsageSummary::title(codex), "Codex · prolite · unknown");
}

} // namespace
