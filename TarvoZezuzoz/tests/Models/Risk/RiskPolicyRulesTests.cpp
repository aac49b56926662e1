// The risk policy editor's rules as tables: agent-time steps, the three fields' commits (a cost
// only saved when typed, huge and non-finite input refused), the adder's paths and readiness, the
// sign-off counters and the scripted demo's steps.

#include <TarvoZezuzoz/Models/Risk/RiskPolicyRules.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using RiskPolicyRules::CostCommit;

TEST(RiskPolicyRules, AgentTimeSteps)
{
    EXPECT_EQ(RiskPolicyRules::minuteSteps().size(), 36u);
    struct Row {
        int current;
        int next;
        int previous;
    };
    const std::vector<Row> rows{{0, 15, 0}, {15, 30, 0}, {50, 60, 45}, {240, 300, 225}, {300, 360, 240}, {1440, 1440, 1380}, {2000, 2000, 1440}};
    for (const Row& row : rows) {
        EXPECT_EQ(RiskPolicyRules::nextMinutes(row.current), row.next) << row.current;
        EXPECT_EQ(RiskPolicyRules::previousMinutes(row.current), row.previous) << row.current;
    }
    EXPECT_EQ(RiskPolicyRules::agentTime(0), "Off");
    EXPECT_EQ(RiskPolicyRules::minutes(45), "45 min");
    EXPECT_EQ(RiskPolicyRules::minutes(60), "1 h");
    EXPECT_EQ(RiskPolicyRules::minutes(90), "1 h 30 min");
    EXPECT_EQ(RiskPolicyRules::minutes(1440), "24 h");
}

TEST(RiskPolicyRules, CostCommits)
{
    const std::optional<double> none;
    struct Row {
        const char* name;
        std::string text;
        std::optional<double> cost;
        CostCommit commit;
    };
    const std::vector<Row> rows{
        {"a dollar sign and a number", "$12", none, {std::optional<double>{12.0}, std::nullopt}},
        {"spaces around", "  12.5\t", 5.0, {std::optional<double>{12.5}, std::nullopt}},
        {"negative is zero", "-4", 5.0, {std::optional<double>{0.0}, std::nullopt}},
        {"same value typed otherwise", "5.00", 5.0, {std::nullopt, "5"}},
        {"emptied clears the limit", "$", 5.0, {std::optional<double>{none}, std::nullopt}},
        {"emptied without a limit", "", none, {std::nullopt, ""}},
        {"an exponent", "1e3", none, {std::optional<double>{1000.0}, std::nullopt}},
        {"a space left after the dollar", "$ 5", 2.0, {std::nullopt, "2"}},
        {"a comma", "2,5", 2.0, {std::nullopt, "2"}},
        {"two points", "1.2.3", none, {std::nullopt, ""}},
        {"letters", "ten", 0.333, {std::nullopt, "0.33"}},
        {"too large for a double", "1e400", 3.0, {std::nullopt, "3"}},
        {"huge but finite is refused", "1e20", 3.0, {std::nullopt, "3"}},
        {"infinity is refused", "inf", 3.0, {std::nullopt, "3"}},
        {"not a number is refused", "nan", 3.0, {std::nullopt, "3"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RiskPolicyRules::commitCost(row.text, row.cost, true), row.commit) << row.name;
    EXPECT_EQ(RiskPolicyRules::commitCost("0.33", 0.333, false), CostCommit{}) << "opening and closing saves nothing";
    EXPECT_EQ(RiskPolicyRules::formatCost(none), "");
    EXPECT_EQ(RiskPolicyRules::formatCost(120.0), "120");
    EXPECT_EQ(RiskPolicyRules::formatCost(2.5), "2.50");
    EXPECT_EQ(RiskPolicyRules::formatCost(std::numeric_limits<double>::infinity()), "");
    EXPECT_TRUE(RiskPolicyRules::formatCost(1e300).starts_with("1000000000000000052")) << "no integer conversion overflows";
}

TEST(RiskPolicyRules, RuleAndPromptCommits)
{
    EXPECT_EQ(RiskPolicyRules::commitRule("  \n Payments code \n\n", "Old"), "Payments code");
    EXPECT_EQ(RiskPolicyRules::commitRule("  Old  ", "Old"), std::nullopt);
    EXPECT_EQ(RiskPolicyRules::commitRule(" \t ", "Old"), std::nullopt) << "an empty rule is never saved";
    EXPECT_EQ(RiskPolicyRules::commitPrompt("", "Review payments"), "") << "the prompt may be cleared";
    EXPECT_EQ(RiskPolicyRules::commitPrompt(" Review payments\n", "Review payments"), std::nullopt);
}

TEST(RiskPolicyRules, AdderPathsAndReadiness)
{
    EXPECT_EQ(RiskPolicyRules::paths("db/migrations/**, lib/auth/**"), (std::vector<std::string>{"db/migrations/**", "lib/auth/**"}));
    EXPECT_EQ(RiskPolicyRules::paths(" ,a,,b ,\n c, "), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(RiskPolicyRules::paths(", , ,").empty());
    RiskPolicy policy;
    policy.sensitiveAreas = {SensitiveArea{"Payments", {"pay/**"}, RiskLevel::high, true, std::nullopt},
                             SensitiveArea{" Spaced ", {"s/**"}, RiskLevel::low, true, std::nullopt}};
    struct Row {
        const char* name;
        RiskPolicyRules::AdderInput input;
        bool ready;
    };
    const std::vector<Row> rows{
        {"a new rule", {"Public API", true, "Changes the public HTTP API", RiskLevel::medium}, true},
        {"no name", {" \t", true, "x", RiskLevel::medium}, false},
        {"a name in use in another case", {"payments", true, "x", RiskLevel::medium}, false},
        {"a name in use with spaces typed", {"  Payments ", true, "x", RiskLevel::medium}, false},
        {"a stored name with spaces is compared with them", {"Spaced", true, "x", RiskLevel::medium}, true},
        {"paths made of separators only", {"Db", false, ", ,", RiskLevel::medium}, false},
        {"paths", {"Db", false, "db/**", RiskLevel::medium}, true},
        {"an empty rule", {"Db", true, "  ", RiskLevel::medium}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RiskPolicyRules::ready(row.input, policy), row.ready) << row.name;
    const SensitiveArea rule = RiskPolicyRules::newArea({" API ", true, " Changes the API ", RiskLevel::high});
    EXPECT_EQ(rule, (SensitiveArea{"API", {}, RiskLevel::high, true, "Changes the API"}));
    const SensitiveArea pathArea = RiskPolicyRules::newArea({"Db", false, "db/**, lib/**", RiskLevel::low});
    EXPECT_EQ(pathArea, (SensitiveArea{"Db", {"db/**", "lib/**"}, RiskLevel::low, true, std::nullopt}));
    policy.sensitiveAreas.push_back(policy.sensitiveAreas.front());
    EXPECT_EQ(RiskPolicyRules::withoutArea(policy.sensitiveAreas, "Payments").size(), 1u) << "every area of that name goes";
}

TEST(RiskPolicyRules, CountersAndDemoSteps)
{
    EXPECT_EQ(RiskPolicyRules::stepCount(4, true), 4);
    EXPECT_EQ(RiskPolicyRules::stepCount(0, false), 0);
    EXPECT_EQ(RiskPolicyRules::stepCount(6, true), 4);
    EXPECT_EQ(RiskPolicyRules::stepCount(6, false), 5);
    using RiskPolicyRules::CountRow;
    using RiskPolicyRules::DemoStep;
    struct Row {
        std::vector<std::string> words;
        std::optional<DemoStep> step;
    };
    const std::vector<Row> rows{
        {{"approvals", "high", "+"}, DemoStep{CountRow::approvals, RiskLevel::high, true}},
        {{"reviews", "low", "-"}, DemoStep{CountRow::reviews, RiskLevel::low, false}},
        {{"reviews", "low", "anything"}, DemoStep{CountRow::reviews, RiskLevel::low, true}},
        {{"approvals", "High", "+"}, std::nullopt},
        {{"approvals", "high"}, std::nullopt},
        {{"approvals", "high", "+", "x"}, std::nullopt},
        {{"merges", "high", "+"}, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RiskPolicyRules::demoStep(row.words), row.step);
    RiskPolicy policy;
    policy.planApprovals.erase(RiskLevel::medium);
    policy = RiskPolicyRules::applied(policy, {CountRow::approvals, RiskLevel::medium, true});
    EXPECT_EQ(policy.planApprovals.at(RiskLevel::medium), 1) << "a missing level counts as 0";
}

TEST(RiskPolicyRules, AcceptanceTexts)
{
    EXPECT_EQ(RiskPolicyRules::acceptanceChoice(RiskLevel::medium), "Up to medium");
    EXPECT_EQ(RiskPolicyRules::acceptedToast(RiskLevel::high, "Login revamp"), "You accepted high risk for Login revamp");
    const RiskAcceptance accepted{RiskLevel::low, Agent{"Mira Okafor", {}, true, "mira", false}, "just now", std::nullopt};
    EXPECT_EQ(RiskPolicyRules::acceptedTooltip(accepted), "Accepted by Mira \u00B7 just now");
}

} // namespace
