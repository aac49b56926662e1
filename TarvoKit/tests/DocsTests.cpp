#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Docs.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

const std::string kThreadMembers = R"("id":"t","doc":"d")";
const std::string kOpenedMembers = R"("createdBy":"m","createdAt":1)";

TEST(Docs, FixtureRoundTrips)
{
    const auto fixture = loadFixture("docs.json");
    expectEachRoundTrips<Wire::Doc>(fixture, "Doc");
    expectEachRoundTrips<Wire::DocThread>(fixture, "DocThread");
}

TEST(Docs, ReadingRules)
{
    const std::string doc = R"("id":"d","title":"t","createdBy":"m","createdAt":1,"updatedAt":2)";
    const RecodeCase cases[] = {
        {"thread without comments or parts", recode<Wire::DocThread>, "{" + kThreadMembers + "," + kOpenedMembers + R"(,"anchor":null})",
         "{" + kThreadMembers + R"(,"comments":[],)" + kOpenedMembers + "}"},
        {"thread with null comments", recode<Wire::DocThread>, "{" + kThreadMembers + "," + kOpenedMembers + R"(,"comments":null})",
         "{" + kThreadMembers + R"(,"comments":[],)" + kOpenedMembers + "}"},
        {"thread without createdAt", recode<Wire::DocThread>, "{" + kThreadMembers + R"(,"createdBy":"m"})", "error: createdAt: missing key"},
        {"thread without doc", recode<Wire::DocThread>, R"({"id":"t",)" + kOpenedMembers + "}", "error: doc: missing key"},
        {"one bad comment fails the thread", recode<Wire::DocThread>,
         "{" + kThreadMembers + "," + kOpenedMembers + R"(,"comments":[{"id":"c","author":"a","text":"x"}]})", "error: comments[0].at: missing key"},
        {"comment with null mentions", recode<Wire::DocComment>, R"({"id":"c","author":"a","text":"x","at":1,"mentions":null})",
         R"({"id":"c","author":"a","text":"x","at":1})"},
        {"comment with empty mentions", recode<Wire::DocComment>, R"({"id":"c","author":"a","text":"x","at":1,"mentions":[]})",
         R"({"id":"c","author":"a","text":"x","at":1,"mentions":[]})"},
        {"doc with false and zeros", recode<Wire::Doc>, "{" + doc + R"(,"archived":false,"openThreads":0,"openDecisions":0})",
         "{" + doc + R"(,"archived":false,"openThreads":0,"openDecisions":0})"},
        {"doc without flags and counts", recode<Wire::Doc>, "{" + doc + "}", "{" + doc + "}"},
        {"suggestion with unknown status", recode<Wire::DocSuggestion>, R"({"replacement":"r","status":"withdrawn"})",
         R"({"replacement":"r","status":"withdrawn"})"},
        {"suggestion status not text", recode<Wire::DocSuggestion>, R"({"replacement":"r","status":1})",
         "error: status: expected string"},
        {"run without endedAt", recode<Wire::DocAgentRun>,
         R"({"session":"s","role":"r","machine":"m","by":"b","status":"working","startedAt":1})",
         R"({"session":"s","role":"r","machine":"m","by":"b","status":"working","startedAt":1})"},
        {"run without startedAt", recode<Wire::DocAgentRun>, R"({"session":"s","role":"r","machine":"m","by":"b","status":"working"})",
         "error: startedAt: missing key"},
        {"collapsed anchor", recode<Wire::DocAnchor>, R"({"from":"a","to":"a","quote":""})", R"({"from":"a","to":"a","quote":""})"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Docs, AbsentDiffersFromFalseAndEmpty)
{
    const std::string doc = R"({"id":"d","title":"t","createdBy":"m","createdAt":1,"updatedAt":2)";
    EXPECT_NE(Wire::decodeJSON<Wire::Doc>(doc + "}").value(),
        Wire::decodeJSON<Wire::Doc>(doc + R"(,"archived":false,"openThreads":0,"openDecisions":0})").value());
    const std::string comment = R"({"id":"c","author":"a","text":"x","at":1)";
    EXPECT_NE(Wire::decodeJSON<Wire::DocComment>(comment + "}").value(),
        Wire::decodeJSON<Wire::DocComment>(comment + R"(,"mentions":[]})").value());
}

} // namespace
