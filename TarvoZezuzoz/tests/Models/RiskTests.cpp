#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <gtest/gtest.h>

namespace {

TEST(RiskLevels, OrderAndRawValues)
{
    EXPECT_EQ(std::max(RiskLevel::medium, RiskLevel::low), RiskLevel::medium);
    EXPECT_LT(RiskLevel::low, RiskLevel::high);
    EXPECT_EQ(riskLevelFromRaw(0), RiskLevel::low);
    EXPECT_EQ(riskLevelFromRaw(2), RiskLevel::high);
    EXPECT_EQ(riskLevelFromRaw(3), std::nullopt);
    EXPECT_EQ(riskLevelFromRaw(-1), std::nullopt);
}

TEST(RiskFactors, IdentityIsSourceAndLabel)
{
    const RiskFactor planner{RiskFactor::Source::planner, "X", RiskLevel::low};
    const RiskFactor check{RiskFactor::Source::check, "X", RiskLevel::low};
    const RiskFactor checkHigh{RiskFactor::Source::check, "X", RiskLevel::high};
    EXPECT_EQ(planner.id(), "planner/X");
    EXPECT_EQ(check.id(), "check/X");
    EXPECT_NE(planner.id(), check.id());
    EXPECT_EQ(check.id(), checkHigh.id());
    EXPECT_NE(check, checkHigh);
    EXPECT_EQ((RiskFactor{RiskFactor::Source::classifier, "Billing"}.id()), "classifier/Billing");
}

TEST(SensitiveAreas, RuleNeedsTextBesidesSpacesAndTabs)
{
    EXPECT_FALSE(SensitiveArea{}.isRule());
    EXPECT_FALSE((SensitiveArea{.rule = ""}.isRule()));
    EXPECT_FALSE((SensitiveArea{.rule = "   "}.isRule()));
    EXPECT_FALSE((SensitiveArea{.rule = " \t "}.isRule()));
    EXPECT_TRUE((SensitiveArea{.rule = "  a  "}.isRule()));
    EXPECT_TRUE((SensitiveArea{.rule = "\n"}.isRule()));
}

ZezuzozTask sized(int files, int lines, std::vector<std::string> areas = {}, RiskLevel planned = RiskLevel::low)
{
    ZezuzozTask task;
    task.footprint = Footprint{files, lines, false};
    task.areas = std::move(areas);
    task.plannedRisk = planned;
    return task;
}

struct AssessRow {
    const char* label;
    ZezuzozTask task;
    RiskLevel level;
    int approvals;
    int reviews;
    bool autoMerge;
    std::optional<int> split;
};

class DefaultPolicyAssessment : public testing::TestWithParam<AssessRow> {};

TEST_P(DefaultPolicyAssessment, LevelAndWhatItNeeds)
{
    const auto& row = GetParam();
    const auto result = RiskPolicy().assess(row.task, std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->level, row.level);
    EXPECT_EQ(result->approvals, row.approvals);
    EXPECT_EQ(result->reviews, row.reviews);
    EXPECT_EQ(result->autoMerge, row.autoMerge);
    EXPECT_EQ(result->suggestedSplit, row.split);
    EXPECT_FALSE(result->acceptance);
}

INSTANTIATE_TEST_SUITE_P(Rows, DefaultPolicyAssessment,
    testing::Values(AssessRow{"atTheLimits", sized(12, 500), RiskLevel::low, 1, 0, true, std::nullopt},
        AssessRow{"oneFileOver", sized(13, 500), RiskLevel::medium, 1, 1, false, 2},
        AssessRow{"bothQuotientsCount", sized(30, 200), RiskLevel::medium, 1, 1, false, 3},
        AssessRow{"linesDecideSplit", sized(13, 2600), RiskLevel::medium, 1, 1, false, 6},
        AssessRow{"migrations", sized(2, 10, {"Migrations"}), RiskLevel::medium, 1, 1, false, std::nullopt},
        AssessRow{"auth", sized(2, 10, {"Auth"}), RiskLevel::high, 2, 2, false, std::nullopt},
        AssessRow{"unknownArea", sized(2, 10, {"Payments"}), RiskLevel::low, 1, 0, true, std::nullopt},
        AssessRow{"areaNamesAreExact", sized(2, 10, {"auth"}), RiskLevel::low, 1, 0, true, std::nullopt},
        AssessRow{"plannedHigh", sized(1, 1, {}, RiskLevel::high), RiskLevel::high, 2, 2, false, std::nullopt}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(RiskAssessment, NoFootprintNoAssessment)
{
    ZezuzozTask task;
    task.areas = {"Auth"};
    task.plannedRisk = RiskLevel::high;
    EXPECT_FALSE(RiskPolicy().assess(task, std::nullopt));
}

TEST(RiskAssessment, CarriesFootprintAreasInPolicyOrderAndFactors)
{
    auto task = sized(3, 40, {"Migrations", "Auth"});
    task.footprint->estimated = true;
    task.riskFactors = {{RiskFactor::Source::planner, "Touches sessions", RiskLevel::high}};
    const auto result = RiskPolicy().assess(task, std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->files, 3);
    EXPECT_EQ(result->lines, 40);
    EXPECT_TRUE(result->estimated);
    ASSERT_EQ(result->areas.size(), 2u);
    EXPECT_EQ(result->areas[0].name, "Auth");
    EXPECT_EQ(result->areas[1].name, "Migrations");
    EXPECT_EQ(result->factors, task.riskFactors);
}

TEST(RiskAssessment, DisabledAreaNeverCounts)
{
    RiskPolicy policy;
    policy.sensitiveAreas[0].enabled = false;
    const auto result = policy.assess(sized(1, 1, {"Auth"}), std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->level, RiskLevel::low);
    EXPECT_TRUE(result->areas.empty());
}

RiskAcceptance acceptanceUpTo(RiskLevel level)
{
    return RiskAcceptance{level, Agent{"Oskar", {}, true, "oskarv"}, "Oct 20", std::nullopt};
}

TEST(RiskAcceptances, CoversAMediumChange)
{
    const auto acceptance = acceptanceUpTo(RiskLevel::medium);
    const auto result = RiskPolicy().assess(sized(2, 10, {"Migrations"}), acceptance);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->reviews, 0);
    EXPECT_EQ(result->approvals, 1);
    EXPECT_TRUE(result->autoMerge);
    EXPECT_EQ(result->acceptance, acceptance);
}

TEST(RiskAcceptances, WithAutoMergesOffStillWaivesReviewsButIsNotTheReason)
{
    RiskPolicy policy;
    policy.autoMerges = false;
    const auto result = policy.assess(sized(2, 10, {"Migrations"}), acceptanceUpTo(RiskLevel::medium));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->reviews, 0);
    EXPECT_FALSE(result->autoMerge);
    EXPECT_FALSE(result->acceptance);
}

TEST(RiskAcceptances, DoesNothingAboveItsLevel)
{
    const auto result = RiskPolicy().assess(sized(2, 10, {"Auth"}), acceptanceUpTo(RiskLevel::medium));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->reviews, 2);
    EXPECT_EQ(result->approvals, 2);
    EXPECT_FALSE(result->autoMerge);
    EXPECT_FALSE(result->acceptance);
}

TEST(RiskClassifier, GateIgnoresAcceptanceAndAsksForAReview)
{
    RiskPolicy policy;
    policy.classifierEnabled = true;
    auto task = sized(1, 1);
    task.classifierReview = true;
    const auto result = policy.assess(task, acceptanceUpTo(RiskLevel::high));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->level, RiskLevel::low);
    EXPECT_EQ(result->reviews, 1);
    EXPECT_FALSE(result->autoMerge);
    EXPECT_FALSE(result->acceptance);

    task.classifierReview = false;
    const auto ungated = policy.assess(task, std::nullopt);
    ASSERT_TRUE(ungated);
    EXPECT_EQ(ungated->reviews, 0);
    EXPECT_TRUE(ungated->autoMerge);
}

TEST(RiskPolicyMaps, MissingEntriesFallBack)
{
    RiskPolicy policy;
    policy.finalReviews.erase(RiskLevel::low);
    policy.autoMerge.erase(RiskLevel::low);
    policy.planApprovals.erase(RiskLevel::low);
    const auto result = policy.assess(sized(1, 1), std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->reviews, 1);
    EXPECT_EQ(result->approvals, 1);
    EXPECT_FALSE(result->autoMerge);
}

TEST(RiskPolicyMaps, ZeroLimitSuggestsNoSplit)
{
    RiskPolicy policy;
    policy.maxFiles = 0;
    const auto result = policy.assess(sized(3, 10), std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->overFiles);
    EXPECT_EQ(result->level, RiskLevel::medium);
    EXPECT_FALSE(result->suggestedSplit);
}

TEST(RiskPolicyDefaults, BuiltInPolicy)
{
    const RiskPolicy policy;
    EXPECT_EQ(policy.maxFiles, 12);
    EXPECT_EQ(policy.maxLines, 500);
    ASSERT_EQ(policy.sensitiveAreas.size(), 3u);
    EXPECT_EQ(policy.sensitiveAreas[0].paths, (std::vector<std::string>{"lib/auth/**", "app/api/auth/**"}));
    EXPECT_EQ(policy.sensitiveAreas[2].name, "Migrations");
    EXPECT_EQ(policy.sensitiveAreas[2].level, RiskLevel::medium);
    EXPECT_EQ(policy.scoutItems, 3);
    EXPECT_EQ(policy.taskMinutes, 60);
    EXPECT_FALSE(policy.taskCostUsd);
    EXPECT_FALSE(policy.handOffOverBudget);
    EXPECT_FALSE(policy.classifierEnabled);
}

} // namespace
