#include "WireRecordTesting.h"

#include <TarvoKit/Wire/RiskPolicy.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace WireTesting;

TEST(RiskPolicy, FixtureRoundTrips)
{
    const auto fixture = loadFixture("risk-policy.json");
    expectEachRoundTrips<Wire::RiskPolicy>(fixture, "RiskPolicy");
    expectEachRoundTrips<Wire::RiskAcceptance>(fixture, "RiskAcceptance");
    expectEachRoundTrips<Wire::PromptAdditions>(fixture, "PromptAdditions");
}

TEST(RiskPolicy, DefaultsOptionalsAndErrors)
{
    const RecodeCase cases[] = {
        {"bare policy gets empty lists and maps, no optionals", recode<Wire::RiskPolicy>,
         R"({"maxFiles":10,"maxLines":300})",
         R"({"maxFiles":10,"maxLines":300,"areas":[],"planApprovals":{},"finalReviews":{},"autoMerge":{}})"},
        {"null lists and maps read as empty", recode<Wire::RiskPolicy>,
         R"({"maxFiles":1,"maxLines":2,"areas":null,"planApprovals":null,"finalReviews":null,"autoMerge":null,"classifier":null})",
         R"({"maxFiles":1,"maxLines":2,"areas":[],"planApprovals":{},"finalReviews":{},"autoMerge":{}})"},
        {"autoMerges false is kept", recode<Wire::RiskPolicy>, R"({"maxFiles":1,"maxLines":2,"autoMerges":false})",
         R"({"maxFiles":1,"maxLines":2,"areas":[],"planApprovals":{},"finalReviews":{},"autoMerge":{},"autoMerges":false})"},
        {"map keys that are not levels are carried", recode<Wire::RiskPolicy>,
         R"({"maxFiles":1,"maxLines":2,"planApprovals":{"urgent":4},"taskCostUsd":-1.5})",
         R"({"maxFiles":1,"maxLines":2,"areas":[],"planApprovals":{"urgent":4},"finalReviews":{},"autoMerge":{},"taskCostUsd":-1.5})"},
        {"missing maxLines", recode<Wire::RiskPolicy>, R"({"maxFiles":1})", "error: maxLines: missing key"},
        {"negative approval count", recode<Wire::RiskPolicy>, R"({"maxFiles":1,"maxLines":2,"planApprovals":{"high":-1}})",
         "error: planApprovals.high: number out of range"},
        {"fractional approval count", recode<Wire::RiskPolicy>, R"({"maxFiles":1,"maxLines":2,"finalReviews":{"low":0.5}})",
         "error: finalReviews.low: expected a whole number"},
        {"autoMerge value not a boolean", recode<Wire::RiskPolicy>, R"({"maxFiles":1,"maxLines":2,"autoMerge":{"low":1}})",
         "error: autoMerge.low: expected boolean"},
        {"bad area fails the policy", recode<Wire::RiskPolicy>,
         R"({"maxFiles":1,"maxLines":2,"areas":[{"name":"a","level":"low","enabled":true},{"name":"b","level":"low"}]})",
         "error: areas[1].enabled: missing key"},
        {"classifier without prompt", recode<Wire::RiskPolicy>, R"({"maxFiles":1,"maxLines":2,"classifier":{"enabled":false}})",
         "error: classifier.prompt: missing key"},
        {"area without paths reads none", recode<Wire::SensitiveArea>, R"({"name":"Auth","level":"high","enabled":true,"paths":null})",
         R"({"name":"Auth","paths":[],"level":"high","enabled":true})"},
        {"blank rule is still carried", recode<Wire::SensitiveArea>, R"({"name":"a","level":"low","enabled":true,"rule":"   "})",
         R"({"name":"a","paths":[],"level":"low","enabled":true,"rule":"   "})"},
        {"area level not a string", recode<Wire::SensitiveArea>, R"({"name":"a","level":2,"enabled":true})",
         "error: level: expected string"},
        {"acceptance without note", recode<Wire::RiskAcceptance>, R"({"goal":"g","upTo":"extreme","by":"mira","at":5})",
         R"({"goal":"g","upTo":"extreme","by":"mira","at":5})"},
        {"acceptance without at", recode<Wire::RiskAcceptance>, R"({"goal":"g","upTo":"low","by":"mira"})",
         "error: at: missing key"},
        {"prompt additions need all three roles", recode<Wire::PromptAdditions>, R"({"planner":"p","builder":"b"})",
         "error: reviewer: missing key"},
        {"prompt role null", recode<Wire::PromptAdditions>, R"({"planner":null,"builder":"b","reviewer":"r"})",
         "error: planner: null where a value is required"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(RiskPolicy, MapOrderDoesNotMatterButOptionalPresenceDoes)
{
    auto a = Wire::decodeJSON<Wire::RiskPolicy>(
        R"({"maxFiles":1,"maxLines":2,"planApprovals":{"low":0,"high":2},"autoMerge":{"high":false,"low":true}})");
    auto b = Wire::decodeJSON<Wire::RiskPolicy>(
        R"({"autoMerge":{"low":true,"high":false},"planApprovals":{"high":2,"low":0},"maxLines":2,"maxFiles":1})");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(Wire::hashValue(*a), Wire::hashValue(*b));

    Wire::RiskPolicy explicitOff = *a;
    explicitOff.autoMerges = false;
    EXPECT_NE(*a, explicitOff) << "an absent switch is not the same as one turned off";

    Wire::RiskAcceptance acceptance{"g", Wire::RiskLevel::other("extreme"), "mira", 5, std::nullopt};
    EXPECT_TRUE(acceptance.upTo.isOther());
    EXPECT_EQ(Wire::encodeJSON(acceptance).value(), R"({"goal":"g","upTo":"extreme","by":"mira","at":5})");
}

TEST(RiskPolicy, NonFiniteCostFailsEncoding)
{
    Wire::RiskPolicy policy{};
    policy.taskCostUsd = std::numeric_limits<double>::quiet_NaN();
    auto json = Wire::encode(policy);
    ASSERT_FALSE(json);
    EXPECT_EQ(json.error().message(), "taskCostUsd: number is not finite");
}

} // namespace
