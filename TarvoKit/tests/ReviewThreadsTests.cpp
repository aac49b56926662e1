#include "WireRecordTesting.h"

#include <TarvoKit/Wire/ReviewThreads.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

TEST(ReviewThreads, FixtureRoundTrips)
{
    const auto fixture = loadFixture("review-threads.json");
    expectEachRoundTrips<Wire::ReviewNote>(fixture, "ReviewNote");
    expectEachRoundTrips<Wire::ReviewThread>(fixture, "ReviewThread");
}

TEST(ReviewThreads, DefaultsOptionalsAndErrors)
{
    const std::string bareThread = R"({"id":"t","path":"p","side":"new","resolved":false,"outdated":false,"comments":[]})";
    const RecodeCase cases[] = {
        {"thread with required keys only", recode<Wire::ReviewThread>,
         R"({"id":"t","path":"p","side":"new","resolved":false,"outdated":false})", bareThread},
        {"thread with null line", recode<Wire::ReviewThread>,
         R"({"id":"t","path":"p","line":null,"side":"new","resolved":false,"outdated":false,"comments":null})", bareThread},
        {"thread with unknown side", recode<Wire::ReviewThread>,
         R"({"id":"t","path":"p","side":"left","resolved":true,"outdated":false})",
         R"({"id":"t","path":"p","side":"left","resolved":true,"outdated":false,"comments":[]})"},
        {"thread without resolved", recode<Wire::ReviewThread>, R"({"id":"t","path":"p","side":"new","outdated":false})",
         "error: resolved: missing key"},
        {"fractional line", recode<Wire::ReviewThread>,
         R"({"id":"t","path":"p","line":3.5,"side":"new","resolved":false,"outdated":false})",
         "error: line: expected a whole number"},
        {"bad comment fails the thread", recode<Wire::ReviewThread>,
         R"({"id":"t","path":"p","side":"new","resolved":false,"outdated":false,"comments":[{"author":"a","body":"b"}]})",
         "error: comments[0].at: missing key"},
        {"note without snippet", recode<Wire::ReviewNote>, R"({"path":"p","start":1,"end":2,"side":"new","text":"t"})",
         "error: snippet: missing key"},
        {"single-line note, start above end allowed", recode<Wire::ReviewNote>,
         R"({"path":"p","start":12,"end":3,"side":"old","snippet":"","text":"t"})",
         R"({"path":"p","start":12,"end":3,"side":"old","snippet":"","text":"t"})"},
        {"negative start", recode<Wire::ReviewNote>, R"({"path":"p","start":-1,"end":2,"side":"new","snippet":"","text":"t"})",
         "error: start: number out of range"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(ReviewThreads, ThreadListDecodesAsOneAnswer)
{
    auto threads = Wire::decodeJSON<std::vector<Wire::ReviewThread>>(
        R"([{"id":"a","path":"p","side":"new","resolved":false,"outdated":false},
            {"id":"b","path":"p","side":"old","resolved":false,"outdated":"no"}])");
    ASSERT_FALSE(threads);
    EXPECT_EQ(threads.error().message(), "[1].outdated: expected boolean");
}

} // namespace
