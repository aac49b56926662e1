#include "WireRecordTesting.h"

#include <TarvoKit/Wire/TaskRisk.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

TEST(TaskRisk, FixtureRoundTrips)
{
    const auto fixture = loadFixture("task-risk.json");
    expectEachRoundTrips<Wire::TaskDocSource>(fixture, "TaskDocSource");
    expectEachRoundTrips<Wire::MakeTaskItem>(fixture, "MakeTaskItem");
    expectEachRoundTrips<Wire::FollowUpItem>(fixture, "FollowUpItem");
    expectEachRoundTrips<Wire::FollowUp>(fixture, "FollowUp");
    expectEachRoundTrips<Wire::Findings>(fixture, "Findings");
    expectEachRoundTrips<Wire::Risk>(fixture, "Risk");
    expectEachRoundTrips<Wire::Classification>(fixture, "Classification");
    expectEachRoundTrips<Wire::Worker>(fixture, "Worker");
    expectEachRoundTrips<Wire::Diff>(fixture, "Diff");
    expectEachRoundTrips<Wire::MergeForecast>(fixture, "MergeForecast");
}

TEST(TaskRisk, DefaultsOptionalsAndErrors)
{
    const RecodeCase cases[] = {
        {"empty merge forecast", recode<Wire::MergeForecast>, "{}", R"({"overlaps":[],"conflicts":[]})"},
        {"overlap without files", recode<Wire::MergeOverlap>, R"({"task":"T-1"})", R"({"task":"T-1","files":[]})"},
        {"overlap without task", recode<Wire::MergeForecast>, R"({"overlaps":[{"files":[]}]})",
         "error: overlaps[0].task: missing key"},
        {"risk with only level", recode<Wire::Risk>, R"({"level":"low"})", R"({"level":"low","reasons":[],"areas":[]})"},
        {"risk with empty factors keeps them", recode<Wire::Risk>, R"({"level":"low","factors":[]})",
         R"({"level":"low","reasons":[],"areas":[],"factors":[]})"},
        {"risk with null factors", recode<Wire::Risk>, R"({"level":"low","factors":null})",
         R"({"level":"low","reasons":[],"areas":[]})"},
        {"factor with unknown source and no files", recode<Wire::RiskFactor>, R"({"source":"hunch","label":"l","level":"high"})",
         R"({"source":"hunch","label":"l","level":"high"})"},
        {"factor files hold text", recode<Wire::Risk>,
         R"({"level":"low","factors":[{"source":"size","label":"l","level":"low","files":[1]}]})",
         "error: factors[0].files[0]: expected string"},
        {"classification without humanReview", recode<Wire::Classification>, R"({"level":"low","round":1,"at":1})",
         "error: humanReview: missing key"},
        {"classification without reasons", recode<Wire::Classification>,
         R"({"level":"low","humanReview":false,"round":1,"at":1})",
         R"({"level":"low","humanReview":false,"reasons":[],"round":1,"at":1})"},
        {"worker without startedAt", recode<Wire::Worker>, R"({"role":"builder","agent":"claude","machine":"m","session":"s"})",
         "error: startedAt: missing key"},
        {"diff without files", recode<Wire::Diff>, R"({"added":1,"removed":2})", R"({"added":1,"removed":2,"files":[]})"},
        {"negative diff", recode<Wire::Diff>, R"({"added":-1,"removed":2})", "error: added: number out of range"},
        {"findings without followUps", recode<Wire::Findings>, R"({"answer":"a","by":"b","at":1})",
         R"({"answer":"a","followUps":[],"by":"b","at":1})"},
        {"findings without by", recode<Wire::Findings>, R"({"answer":"a","at":1})", "error: by: missing key"},
        {"follow-up without task", recode<Wire::FollowUp>, R"({"repo":"r","title":"t","brief":"b"})",
         R"({"repo":"r","title":"t","brief":"b"})"},
        {"follow-up item with null priority", recode<Wire::FollowUpItem>, R"({"title":"t","brief":"b","priority":null})",
         R"({"title":"t","brief":"b"})"},
        {"follow-up item with unknown priority", recode<Wire::FollowUpItem>, R"({"title":"t","brief":"b","priority":"P1"})",
         R"({"title":"t","brief":"b","priority":"P1"})"},
        {"doc source without excerpt", recode<Wire::TaskDocSource>, R"({"doc":"d","docTitle":"t"})",
         "error: excerpt: missing key"},
        {"make-task item without brief", recode<Wire::MakeTaskItem>, R"({"title":"t"})", "error: brief: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(TaskRisk, AbsentListsDifferFromEmptyOnes)
{
    Wire::Risk risk{Wire::RiskLevel::medium, {"big"}, {}, std::nullopt};
    Wire::Risk withEmptyFactors = risk;
    withEmptyFactors.factors.emplace();
    EXPECT_NE(risk, withEmptyFactors);

    Wire::RiskFactor factor{Wire::RiskFactorSource::size, "l", Wire::RiskLevel::low, std::nullopt, std::nullopt};
    Wire::RiskFactor withEmptyFiles = factor;
    withEmptyFiles.files.emplace();
    EXPECT_NE(factor, withEmptyFiles);
    EXPECT_EQ(Wire::encodeJSON(withEmptyFiles).value(), R"({"source":"size","label":"l","level":"low","files":[]})");
}

} // namespace
