#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Reviews.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

TEST(Reviews, FixtureRoundTrips)
{
    expectEachRoundTrips<Wire::AutoReview>(loadFixture("reviews.json"), "AutoReview");
}

TEST(Reviews, DefaultsOptionalsAndErrors)
{
    const std::string emptyReview = R"({"maxRounds":3,"rounds":[],"summary":"s","ask":[],"proofs":[],"findings":[]})";
    const RecodeCase cases[] = {
        {"review with only maxRounds and summary", recode<Wire::AutoReview>, R"({"maxRounds":3,"summary":"s"})", emptyReview},
        {"null lists read as empty", recode<Wire::AutoReview>,
         R"({"maxRounds":3,"rounds":null,"summary":"s","ask":null,"proofs":null,"findings":null})", emptyReview},
        {"zero rounds allowed", recode<Wire::AutoReview>, R"({"maxRounds":0,"summary":""})",
         R"({"maxRounds":0,"rounds":[],"summary":"","ask":[],"proofs":[],"findings":[]})"},
        {"review without summary", recode<Wire::AutoReview>, R"({"maxRounds":3})", "error: summary: missing key"},
        {"negative maxRounds", recode<Wire::AutoReview>, R"({"maxRounds":-1,"summary":"s"})",
         "error: maxRounds: number out of range"},
        {"rounds not a list", recode<Wire::AutoReview>, R"({"maxRounds":1,"summary":"s","rounds":{}})",
         "error: rounds: expected array"},
        {"bad round fails the review", recode<Wire::AutoReview>,
         R"({"maxRounds":2,"summary":"s","rounds":[{"number":1,"verdict":"passed","found":0,"at":"yesterday"}]})",
         "error: rounds[0].at: expected number"},
        {"round found above 32 bits", recode<Wire::ReviewRound>,
         R"({"number":1,"verdict":"passed","found":4294967296,"at":0})", "error: found: number out of range"},
        {"bare round at the epoch", recode<Wire::ReviewRound>, R"({"number":1,"verdict":"passed","found":0,"at":0})",
         R"({"number":1,"verdict":"passed","found":0,"at":0})"},
        {"bad check fails the review", recode<Wire::AutoReview>,
         R"({"maxRounds":2,"summary":"s","proofs":[{"text":"t","verdict":"met"},{"verdict":"met"}]})",
         "error: proofs[1].text: missing key"},
        {"fixed finding without fixedIn", recode<Wire::Finding>,
         R"({"id":"f","kind":"code","severity":"minor","text":"t","raisedIn":1,"status":"fixed"})",
         R"({"id":"f","kind":"code","severity":"minor","text":"t","raisedIn":1,"status":"fixed"})"},
        {"finding without raisedIn", recode<Wire::Finding>,
         R"({"id":"f","kind":"code","severity":"minor","text":"t","status":"open"})", "error: raisedIn: missing key"},
        {"unknown verdict, kind, severity and status are kept", recode<Wire::AutoReview>,
         R"({"maxRounds":1,"summary":"s","rounds":[{"number":1,"verdict":"vetoed","found":1,"at":1}],"ask":[{"text":"t","verdict":"unsure"}],"findings":[{"id":"f","kind":"perf","severity":"nit","text":"t","raisedIn":1,"status":"wontfix"}]})",
         R"({"maxRounds":1,"rounds":[{"number":1,"verdict":"vetoed","found":1,"at":1}],"summary":"s","ask":[{"text":"t","verdict":"unsure"}],"proofs":[],"findings":[{"id":"f","kind":"perf","severity":"nit","text":"t","raisedIn":1,"status":"wontfix"}]})"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Reviews, FindingOrderAndUnknownStringsMatter)
{
    const auto review = Wire::decode<Wire::AutoReview>(loadFixture("reviews.json").at("AutoReview").at(0)).value();
    Wire::AutoReview reordered = review;
    std::swap(reordered.findings[0], reordered.findings[1]);
    EXPECT_NE(review, reordered);

    Wire::Finding a = review.findings[2];
    Wire::Finding b = a;
    b.status = Wire::FindingStatus::other("wontFix");
    EXPECT_TRUE(a.status.isOther());
    EXPECT_NE(a, b);
}

} // namespace
