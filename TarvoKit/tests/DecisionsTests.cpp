#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Decisions.h>
#include <TarvoKit/Wire/Memories.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

const std::string decision = R"("id":"x","doc":"d","question":"q")";
const std::string proposal = R"("rationale":"r","status":"proposed","proposedBy":"p","proposedAt":1)";
const std::string memoryHead = R"("id":"m","scope":{"kind":"org"},"kind":"fact","text":"t")";
const std::string memoryTail = R"("status":"active","source":{"by":"b"},"createdAt":1,"updatedAt":2)";

TEST(Decisions, FixtureRoundTrips)
{
    const auto fixture = loadFixture("decisions.json");
    expectEachRoundTrips<Wire::Decision>(fixture, "Decision");
    expectEachRoundTrips<Wire::DecisionEvent>(fixture, "DecisionEvent");
    expectEachRoundTrips<Wire::Memory>(fixture, "Memory");
}

TEST(Decisions, ReadingRules)
{
    const RecodeCase cases[] = {
        {"decision without options or verdict", recode<Wire::Decision>, "{" + decision + "," + proposal + R"(,"chosen":null})",
         "{" + decision + R"(,"options":[],)" + proposal + "}"},
        {"decision without rationale", recode<Wire::Decision>,
         "{" + decision + R"(,"status":"proposed","proposedBy":"p","proposedAt":1})", "error: rationale: missing key"},
        {"decision without proposedAt", recode<Wire::Decision>,
         "{" + decision + R"(,"rationale":"r","status":"proposed","proposedBy":"p"})", "error: proposedAt: missing key"},
        {"chosen naming no option", recode<Wire::Decision>, "{" + decision + R"(,"chosen":"o9",)" + proposal + "}",
         "{" + decision + R"(,"options":[],"chosen":"o9",)" + proposal + "}"},
        {"one bad option fails the decision", recode<Wire::Decision>,
         "{" + decision + R"(,"options":[{"id":"o1"}],)" + proposal + "}", "error: options[0].label: missing key"},
        {"event with unknown action and no snapshots", recode<Wire::DecisionEvent>,
         R"({"seq":1,"decision":"x","at":1,"by":"b","action":"archived","before":null})",
         R"({"seq":1,"decision":"x","at":1,"by":"b","action":"archived"})"},
        {"snapshot without options still reads", recode<Wire::DecisionEvent>,
         R"({"seq":1,"decision":"x","at":1,"by":"b","action":"edited","after":{)" + decision + "," + proposal + "}}",
         R"({"seq":1,"decision":"x","at":1,"by":"b","action":"edited","after":{)" + decision + R"(,"options":[],)" + proposal + "}}"},
        {"malformed snapshot fails the event", recode<Wire::DecisionEvent>,
         R"({"seq":1,"decision":"x","at":1,"by":"b","action":"edited","before":{)" + decision + "}}",
         "error: before.rationale: missing key"},
        {"action not text", recode<Wire::DecisionEvent>, R"({"seq":1,"decision":"x","at":1,"by":"b","action":false})",
         "error: action: expected string"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Memories, ReadingRules)
{
    const RecodeCase cases[] = {
        {"memory without tags", recode<Wire::Memory>, "{" + memoryHead + "," + memoryTail + R"(,"uses":3})",
         "{" + memoryHead + R"(,"tags":[],)" + memoryTail + R"(,"uses":3})"},
        {"memory without uses", recode<Wire::Memory>, "{" + memoryHead + "," + memoryTail + "}", "error: uses: missing key"},
        {"memory uses beyond 32 bits", recode<Wire::Memory>, "{" + memoryHead + "," + memoryTail + R"(,"uses":4294967296})",
         "error: uses: number out of range"},
        {"memory kind outside the list", recode<Wire::Memory>,
         R"({"id":"m","scope":{"kind":"org"},"kind":"rumour","text":"t",)" + memoryTail + R"(,"uses":0})",
         R"({"id":"m","scope":{"kind":"org"},"kind":"rumour","text":"t","tags":[],)" + memoryTail + R"(,"uses":0})"},
        {"scope org without key", recode<Wire::MemoryScope>, R"({"kind":"org"})", R"({"kind":"org"})"},
        {"scope goal without key", recode<Wire::MemoryScope>, R"({"kind":"goal","key":null})", R"({"kind":"goal"})"},
        {"scope kind missing", recode<Wire::MemoryScope>, R"({"key":"g"})", "error: kind: missing key"},
        {"source with only by", recode<Wire::MemorySource>, R"({"by":"b"})", R"({"by":"b"})"},
        {"bad source fails the memory", recode<Wire::Memory>,
         "{" + memoryHead + R"(,"status":"active","source":{},"createdAt":1,"updatedAt":2,"uses":0})", "error: source.by: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

} // namespace
