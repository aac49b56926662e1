#include "LiveAdapterTesting.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using LiveAdapterTesting::PrintTo;

using WireShape = std::function<void(Wire::RiskPolicy&)>;
using PolicyCheck = std::function<void(const RiskPolicy&)>;

Wire::RiskPolicy sentPolicy()
{
    Wire::RiskPolicy sent;
    sent.maxFiles = 20;
    sent.maxLines = 800;
    return sent;
}

struct PolicyRow {
    const char* label;
    WireShape shape;
    PolicyCheck check;
};

class LiveAdapterPolicy : public testing::TestWithParam<PolicyRow> {};

TEST_P(LiveAdapterPolicy, CompletesTheFactoryPolicyFromTheBuiltInOne)
{
    auto sent = sentPolicy();
    GetParam().shape(sent);
    GetParam().check(LiveAdapter::policy(sent));
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterPolicy,
    testing::Values(PolicyRow{"bareUsesDefaults", [](Wire::RiskPolicy&) {},
                        [](const RiskPolicy& p) {
                            EXPECT_EQ(p.maxFiles, 20);
                            EXPECT_EQ(p.maxLines, 800);
                            EXPECT_TRUE(p.sensitiveAreas.empty());
                            EXPECT_EQ(p.planApprovals, RiskPolicy().planApprovals);
                            EXPECT_EQ(p.finalReviews, RiskPolicy().finalReviews);
                            EXPECT_EQ(p.autoMerge, RiskPolicy().autoMerge);
                            EXPECT_TRUE(p.autoFixMerges);
                            EXPECT_TRUE(p.autoFixChecks);
                            EXPECT_TRUE(p.autoMerges);
                            EXPECT_EQ(p.scoutItems, 3);
                            EXPECT_EQ(p.taskMinutes, 60);
                            EXPECT_EQ(p.taskCostUsd, std::nullopt);
                            EXPECT_FALSE(p.handOffOverBudget);
                            EXPECT_FALSE(p.classifierEnabled);
                            EXPECT_EQ(p.classifierPrompt, "");
                        }},
        PolicyRow{"onlyHighApprovals",
            [](Wire::RiskPolicy& w) {
                w.planApprovals = {{"high", 3}};
            },
            [](const RiskPolicy& p) {
                EXPECT_EQ(p.planApprovals,
                    (std::map<RiskLevel, int>{{RiskLevel::low, 1}, {RiskLevel::medium, 1}, {RiskLevel::high, 3}}));
            }},
        PolicyRow{"capitalKeyIgnored",
            [](Wire::RiskPolicy& w) {
                w.finalReviews = {{"Medium", 7}, {"low", 2}};
            },
            [](const RiskPolicy& p) {
                EXPECT_EQ(p.finalReviews,
                    (std::map<RiskLevel, int>{{RiskLevel::low, 2}, {RiskLevel::medium, 1}, {RiskLevel::high, 2}}));
            }},
        PolicyRow{"autoMergeMap",
            [](Wire::RiskPolicy& w) {
                w.autoMerge = {{"medium", true}, {"critical", true}};
            },
            [](const RiskPolicy& p) {
                EXPECT_EQ(p.autoMerge,
                    (std::map<RiskLevel, bool>{
                        {RiskLevel::low, true}, {RiskLevel::medium, true}, {RiskLevel::high, false}}));
            }},
        PolicyRow{"areasWithLevels",
            [](Wire::RiskPolicy& w) {
                w.areas = {Wire::SensitiveArea{"Auth", {"lib/auth/**"}, Wire::RiskLevel::high, true, std::nullopt},
                    Wire::SensitiveArea{"Money", {}, Wire::RiskLevel::fromRaw("critical"), false, "  pays out  "},
                    Wire::SensitiveArea{"Docs", {"docs/**"}, Wire::RiskLevel::low, true, std::nullopt}};
            },
            [](const RiskPolicy& p) {
                ASSERT_EQ(p.sensitiveAreas.size(), 3u);
                EXPECT_EQ(
                    p.sensitiveAreas[0], (SensitiveArea{"Auth", {"lib/auth/**"}, RiskLevel::high, true, std::nullopt}));
                EXPECT_EQ(p.sensitiveAreas[1], (SensitiveArea{"Money", {}, RiskLevel::medium, false, "  pays out  "}));
                EXPECT_EQ(p.sensitiveAreas[2].level, RiskLevel::low);
            }},
        PolicyRow{"flagsAndBudgets",
            [](Wire::RiskPolicy& w) {
                w.autoFixMerges = false;
                w.autoFixChecks = false;
                w.autoMerges = false;
                w.scoutItems = 0;
                w.taskMinutes = 15;
                w.taskCostUsd = 2.5;
                w.overBudget = "handOff";
                w.classifier = Wire::RiskClassifier{true, "Be careful"};
            },
            [](const RiskPolicy& p) {
                EXPECT_FALSE(p.autoFixMerges);
                EXPECT_FALSE(p.autoFixChecks);
                EXPECT_FALSE(p.autoMerges);
                EXPECT_EQ(p.scoutItems, 0);
                EXPECT_EQ(p.taskMinutes, 15);
                EXPECT_EQ(p.taskCostUsd, 2.5);
                EXPECT_TRUE(p.handOffOverBudget);
                EXPECT_TRUE(p.classifierEnabled);
                EXPECT_EQ(p.classifierPrompt, "Be careful");
            }},
        PolicyRow{"askIsNoHandOff", [](Wire::RiskPolicy& w) { w.overBudget = "ask"; },
            [](const RiskPolicy& p) { EXPECT_FALSE(p.handOffOverBudget); }},
        PolicyRow{"handOffComparesExactly", [](Wire::RiskPolicy& w) { w.overBudget = "handoff"; },
            [](const RiskPolicy& p) { EXPECT_FALSE(p.handOffOverBudget); }},
        PolicyRow{"hugeCountsStayPositive",
            [](Wire::RiskPolicy& w) {
                w.maxFiles = 4'000'000'000u;
                w.planApprovals = {{"low", 4'000'000'000u}};
            },
            [](const RiskPolicy& p) {
                EXPECT_EQ(p.maxFiles, std::numeric_limits<int>::max());
                EXPECT_EQ(p.planApprovals.at(RiskLevel::low), std::numeric_limits<int>::max());
            }}),
    [](const auto& row) { return std::string(row.param.label); });

using PolicyShape = std::function<void(RiskPolicy&)>;
using WireCheck = std::function<void(const Wire::RiskPolicy&)>;

struct WireRow {
    const char* label;
    PolicyShape shape;
    WireCheck check;
};

class LiveAdapterWirePolicy : public testing::TestWithParam<WireRow> {};

TEST_P(LiveAdapterWirePolicy, WritesThePolicyForTheFactory)
{
    RiskPolicy policy;
    GetParam().shape(policy);
    GetParam().check(LiveAdapter::wire(policy));
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterWirePolicy,
    testing::Values(WireRow{"builtInPolicy", [](RiskPolicy&) {},
                        [](const Wire::RiskPolicy& w) {
                            EXPECT_EQ(w.maxFiles, 12u);
                            EXPECT_EQ(w.maxLines, 500u);
                            EXPECT_EQ(w.planApprovals,
                                (std::map<std::string, std::uint32_t>{{"low", 1}, {"medium", 1}, {"high", 2}}));
                            EXPECT_EQ(w.finalReviews,
                                (std::map<std::string, std::uint32_t>{{"low", 0}, {"medium", 1}, {"high", 2}}));
                            EXPECT_EQ(w.autoMerge,
                                (std::map<std::string, bool>{{"low", true}, {"medium", false}, {"high", false}}));
                            EXPECT_EQ(w.autoFixMerges, true);
                            EXPECT_EQ(w.autoFixChecks, true);
                            EXPECT_EQ(w.autoMerges, true);
                            EXPECT_EQ(w.scoutItems, 3u);
                            EXPECT_EQ(w.taskMinutes, 60u);
                            EXPECT_EQ(w.overBudget, "ask");
                            EXPECT_FALSE(w.classifier);
                            EXPECT_EQ(w.areas.size(), RiskPolicy().sensitiveAreas.size());
                        }},
        WireRow{"blankRuleIsLeftOut",
            [](RiskPolicy& p) {
                p.sensitiveAreas = {SensitiveArea{"Auth", {}, RiskLevel::high, true, " \t "}};
            },
            [](const Wire::RiskPolicy& w) {
                ASSERT_EQ(w.areas.size(), 1u);
                EXPECT_EQ(w.areas[0].rule, std::nullopt);
                EXPECT_EQ(w.areas[0].level, Wire::RiskLevel::high);
                EXPECT_EQ(w.areas[0].name, "Auth");
            }},
        WireRow{"ruleKeepsItsSpaces",
            [](RiskPolicy& p) {
                p.sensitiveAreas = {SensitiveArea{"Pay", {"p/**"}, RiskLevel::medium, false, " x "}};
            },
            [](const Wire::RiskPolicy& w) {
                EXPECT_EQ(w.areas.at(0).rule, " x ");
                EXPECT_EQ(w.areas.at(0).level, Wire::RiskLevel::medium);
                EXPECT_FALSE(w.areas.at(0).enabled);
                EXPECT_EQ(w.areas.at(0).paths, std::vector<std::string>{"p/**"});
            }},
        WireRow{"classifierDisabledWithPrompt", [](RiskPolicy& p) { p.classifierPrompt = "Look at auth"; },
            [](const Wire::RiskPolicy& w) {
                ASSERT_TRUE(w.classifier);
                EXPECT_FALSE(w.classifier->enabled);
                EXPECT_EQ(w.classifier->prompt, "Look at auth");
            }},
        WireRow{"classifierEnabledWithoutPrompt", [](RiskPolicy& p) { p.classifierEnabled = true; },
            [](const Wire::RiskPolicy& w) {
                ASSERT_TRUE(w.classifier);
                EXPECT_TRUE(w.classifier->enabled);
            }},
        WireRow{"handOffAndFlags",
            [](RiskPolicy& p) {
                p.handOffOverBudget = true;
                p.autoMerges = false;
                p.taskCostUsd = 4.0;
            },
            [](const Wire::RiskPolicy& w) {
                EXPECT_EQ(w.overBudget, "handOff");
                EXPECT_EQ(w.autoMerges, false);
                EXPECT_EQ(w.taskCostUsd, 4.0);
            }},
        WireRow{"negativeMinutesSendZero", [](RiskPolicy& p) { p.taskMinutes = -5; },
            [](const Wire::RiskPolicy& w) { EXPECT_EQ(w.taskMinutes, 0u); }},
        WireRow{"negativeCountsNeverWrap",
            [](RiskPolicy& p) {
                p.maxFiles = -1;
                p.planApprovals[RiskLevel::high] = -2;
            },
            [](const Wire::RiskPolicy& w) {
                EXPECT_EQ(w.maxFiles, 0u);
                EXPECT_EQ(w.planApprovals.at("high"), 0u);
            }}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LiveAdapterPolicyRoundTrip, ThereAndBackKeepsThePolicy)
{
    RiskPolicy policy;
    policy.maxFiles = 30;
    policy.planApprovals[RiskLevel::medium] = 2;
    policy.autoMerge[RiskLevel::high] = true;
    policy.scoutItems = 5;
    policy.taskCostUsd = 1.25;
    policy.handOffOverBudget = true;
    policy.classifierEnabled = true;
    policy.classifierPrompt = "p";
    policy.sensitiveAreas.push_back(SensitiveArea{"Rule", {}, RiskLevel::low, true, " r "});
    EXPECT_EQ(LiveAdapter::policy(LiveAdapter::wire(policy)), policy);

    RiskPolicy lossy = policy;
    lossy.sensitiveAreas.back().rule = "  ";
    lossy.taskMinutes = -3;
    RiskPolicy expected = lossy;
    expected.sensitiveAreas.back().rule = std::nullopt;
    expected.taskMinutes = 0;
    EXPECT_EQ(LiveAdapter::policy(LiveAdapter::wire(lossy)), expected);
}

} // namespace
