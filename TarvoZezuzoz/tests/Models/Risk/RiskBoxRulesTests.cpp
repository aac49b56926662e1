// The risk box's rules: each level's look, a budget meter's state against its limit (a limit of 0
// included), the requirement rows, area details, when the split offer stands and its sentences.

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Risk/RiskBoxRules.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <gtest/gtest.h>

namespace {

using RiskBoxRules::BudgetTone;

TEST(RiskBoxRules, EachLevelHasItsTitleColourAndShield)
{
    struct Row {
        RiskLevel level;
        std::string_view title;
        ColorPair color;
        std::string_view symbol;
        std::string badge;
    };
    const std::vector<Row> rows{
        {RiskLevel::low, "Low", Palette::merged, "checkmark.shield", "Low risk"},
        {RiskLevel::medium, "Medium", Palette::awaitingApproval, "exclamationmark.shield", "Medium risk"},
        {RiskLevel::high, "High", Palette::cancelled, "exclamationmark.shield.fill", "High risk"},
    };
    for (const Row& row : rows) {
        const auto look = RiskBoxRules::look(row.level);
        EXPECT_EQ(look.title, row.title);
        EXPECT_EQ(look.color, row.color) << row.title;
        EXPECT_EQ(look.symbol, row.symbol) << row.title;
        EXPECT_EQ(RiskBoxRules::badgeText(row.level), row.badge);
    }
}

TEST(RiskBoxRules, BudgetMeterToneAndFill)
{
    struct Row {
        const char* name;
        long long value;
        long long limit;
        BudgetTone tone;
        double fill;
    };
    const std::vector<Row> rows{
        {"exactly 80 % stays within", 32, 40, BudgetTone::within, 0.8},
        {"above 80 % is close", 33, 40, BudgetTone::close, 33.0 / 40},
        {"at the limit is close, not over, with a full bar", 40, 40, BudgetTone::close, 1},
        {"one over is over, the bar stays full", 41, 40, BudgetTone::over, 1},
        {"nothing yet", 0, 40, BudgetTone::within, 0},
        {"a zero limit with nothing is within and empty", 0, 0, BudgetTone::within, 0},
        {"a zero limit with anything is over and full", 1, 0, BudgetTone::over, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(RiskBoxRules::budgetTone(row.value, row.limit), row.tone) << row.name;
        EXPECT_DOUBLE_EQ(RiskBoxRules::budgetFill(row.value, row.limit), row.fill) << row.name;
    }
    EXPECT_EQ(RiskBoxRules::toneColor(BudgetTone::within), Palette::merged);
    EXPECT_EQ(RiskBoxRules::toneColor(BudgetTone::close), Palette::awaitingApproval);
    EXPECT_EQ(RiskBoxRules::toneColor(BudgetTone::over), Palette::cancelled);
    EXPECT_EQ(RiskBoxRules::budgetValueText("12", true), "~12");
    EXPECT_EQ(RiskBoxRules::budgetValueText("1,200", false), "1,200");
}

TEST(RiskBoxRules, RequirementRows)
{
    struct Row {
        const char* name;
        int approvals;
        int reviews;
        bool autoMerge;
        bool factoryMerges;
        std::vector<std::string> values;
        bool highlighted;
    };
    const std::vector<Row> rows{
        {"nothing asked, merging on its own", 0, 0, true, true, {"0", "None", "On when proofs pass"}, true},
        {"off at this level", 1, 2, false, true, {"1", "2", "Off"}, false},
        {"off for the whole factory", 2, 1, false, false, {"2", "1", "Off for the factory"}, false},
    };
    for (const Row& row : rows) {
        RiskAssessment risk;
        risk.approvals = row.approvals;
        risk.reviews = row.reviews;
        risk.autoMerge = row.autoMerge;
        RiskPolicy policy;
        policy.autoMerges = row.factoryMerges;
        const auto shown = RiskBoxRules::requirements(risk, policy);
        ASSERT_EQ(shown.size(), 3u) << row.name;
        std::vector<std::string> values;
        for (const auto& each : shown)
            values.push_back(each.value);
        EXPECT_EQ(values, row.values) << row.name;
        EXPECT_EQ(shown[0].label, "Plan approvals");
        EXPECT_EQ(shown[1].label, "Reviews of the final change");
        EXPECT_EQ(shown[2].label, "Auto-merge");
        EXPECT_EQ(shown[2].symbol, row.autoMerge ? "bolt.fill" : "bolt.slash") << row.name;
        EXPECT_EQ(shown[2].highlight.has_value(), row.highlighted) << row.name;
    }
}

TEST(RiskBoxRules, AreaDetailPrefersTheRuleEvenBlank)
{
    struct Row {
        const char* name;
        std::vector<std::string> paths;
        std::optional<std::string> rule;
        RiskBoxRules::AreaDetail detail;
    };
    const std::vector<Row> rows{
        {"a rule in words", {"lib/auth/**"}, "Anything that changes who may sign in", {"Anything that changes who may sign in", false}},
        {"a blank rule wins but is monospaced", {"lib/auth/**"}, " \t", {" \t", true}},
        {"the first path", {"db/migrations/**", "db/seeds/**"}, std::nullopt, {"db/migrations/**", true}},
        {"neither", {}, std::nullopt, {"", true}},
    };
    for (const Row& row : rows) {
        SensitiveArea area{"Area", row.paths, RiskLevel::high, true, row.rule};
        EXPECT_EQ(RiskBoxRules::areaDetail(area), row.detail) << row.name;
    }
}

ZezuzozTask taskWithSteps(std::size_t steps, TaskState state)
{
    ZezuzozTask task;
    task.id = "ATL-9";
    task.state = state;
    for (std::size_t i = 0; i < steps; ++i)
        task.plan.push_back(PlanStep{"Step " + std::to_string(i + 1), "", std::nullopt, std::nullopt});
    return task;
}

TEST(RiskBoxRules, SplitOfferStandsOnlyWhileItCanBeDealtOut)
{
    struct Row {
        const char* name;
        std::optional<int> suggested;
        std::size_t steps;
        TaskState state;
        bool keptWhole;
        std::optional<int> offer;
    };
    const std::vector<Row> rows{
        {"three parts, three steps", 3, 3, TaskState::building, false, 3},
        {"three parts, two steps", 3, 2, TaskState::building, false, std::nullopt},
        {"within budget", std::nullopt, 5, TaskState::building, false, std::nullopt},
        {"merged never offers", 2, 5, TaskState::merged, false, std::nullopt},
        {"kept as one", 2, 5, TaskState::planning, true, std::nullopt},
    };
    for (const Row& row : rows) {
        RiskAssessment risk;
        risk.suggestedSplit = row.suggested;
        std::set<std::string> kept;
        if (row.keptWhole)
            kept.insert("ATL-9");
        EXPECT_EQ(RiskBoxRules::splitOffer(taskWithSteps(row.steps, row.state), risk, kept), row.offer) << row.name;
    }
}

TEST(RiskBoxRules, SplitSentenceNamesTheAgentAndPlainNumbers)
{
    RiskPolicy policy;
    policy.maxFiles = 1200;
    policy.maxLines = 5000;
    ZezuzozTask task = taskWithSteps(3, TaskState::building);
    EXPECT_EQ(RiskBoxRules::splitSentence(task, 3, policy),
              "Over the PR budget. The agent can split this into 3 PRs that each stay under 1200 files and 5000 lines.");
    task.agent = Agent{"Builder", {}, false, std::nullopt, false};
    EXPECT_EQ(RiskBoxRules::splitSentence(task, 2, policy),
              "Over the PR budget. Builder can split this into 2 PRs that each stay under 1200 files and 5000 lines.");
    EXPECT_EQ(RiskBoxRules::splitButtonText(3), "Split into 3 tasks");
}

TEST(RiskBoxRules, AcceptanceSentenceUsesTheFirstNameAndALowerCaseLevel)
{
    const RiskAcceptance accepted{RiskLevel::medium, Agent{"Mira Okafor", {}, true, "mira", false}, "Mar 3", "Low blast radius"};
    EXPECT_EQ(RiskBoxRules::acceptanceSentence(accepted, "Login revamp"), "Mira accepted risk up to medium for Login revamp on Mar 3.");
    EXPECT_EQ(RiskBoxRules::quotedNote("Low blast radius"), "\u201CLow blast radius\u201D");
}

} // namespace
