#include "WireRecordTesting.h"

#include <TarvoKit/Wire/TaskEvents.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

TEST(TaskEvents, FixtureRoundTrips)
{
    const auto fixture = loadFixture("task-events.json");
    expectEachRoundTrips<Wire::TaskEvent>(fixture, "TaskEvent");
    expectEachRoundTrips<Wire::StageSpan>(fixture, "StageSpan");
    expectEachRoundTrips<Wire::Question>(fixture, "Question");
    expectEachRoundTrips<Wire::Hand>(fixture, "Hand");
}

TEST(TaskEvents, DefaultsOptionalsAndErrors)
{
    const RecodeCase cases[] = {
        {"event without ask", recode<Wire::TaskEvent>, R"({"who":"builder","text":"pushed","at":3,"ask":null})",
         R"({"who":"builder","text":"pushed","at":3})"},
        {"event without who", recode<Wire::TaskEvent>, R"({"text":"pushed","at":3})", "error: who: missing key"},
        {"ask option without title fails the event", recode<Wire::TaskEvent>,
         R"({"who":"b","text":"t","at":3,"ask":{"kind":"hand","text":"?","options":[{"title":"a"},{}]}})",
         "error: ask.options[1].title: missing key"},
        {"open span", recode<Wire::StageSpan>, R"({"stage":"building","from":10})", R"({"stage":"building","from":10})"},
        {"span without from", recode<Wire::StageSpan>, R"({"stage":"building","to":10})", "error: from: missing key"},
        {"inferred false is kept", recode<Wire::StageSpan>, R"({"stage":"building","from":1,"inferred":false})",
         R"({"stage":"building","from":1,"inferred":false})"},
        {"unknown stage and wait are kept", recode<Wire::StageSpan>, R"({"stage":"paused","wait":"lunch","from":1})",
         R"({"stage":"paused","wait":"lunch","from":1})"},
        {"span end as fraction", recode<Wire::StageSpan>, R"({"stage":"building","from":1,"to":2.5})",
         "error: to: expected a whole number"},
        {"question without options", recode<Wire::Question>, R"({"text":"?","role":"builder","at":1})",
         R"({"text":"?","options":[],"role":"builder","at":1})"},
        {"question without role", recode<Wire::Question>, R"({"text":"?","at":1})", "error: role: missing key"},
        {"hand without options", recode<Wire::Hand>, R"({"reason":"needsInput","summary":"s","at":1,"assignee":"mira"})",
         R"({"reason":"needsInput","summary":"s","at":1,"assignee":"mira","options":[]})"},
        {"hand option without recommended", recode<Wire::Hand>,
         R"({"reason":"needsInput","summary":"s","at":1,"assignee":"mira","options":[{"title":"t","detail":"d"}]})",
         "error: options[0].recommended: missing key"},
        {"hand option without detail", recode<Wire::Hand>,
         R"({"reason":"needsInput","summary":"s","at":1,"assignee":"mira","options":[{"title":"t","recommended":true}]})",
         "error: options[0].detail: missing key"},
        {"hand option written in full", recode<Wire::HandOption>, R"({"title":"t","detail":"","recommended":false})",
         R"({"title":"t","detail":"","recommended":false})"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(TaskEvents, AbsentAndFalseOrDifferentAsksAreUnequal)
{
    Wire::StageSpan open{Wire::TaskState::building, std::nullopt, 1, std::nullopt, std::nullopt};
    Wire::StageSpan recorded = open;
    recorded.inferred = false;
    EXPECT_NE(open, recorded);

    Wire::TaskEvent plain{"mira", "answered", 5, {}};
    Wire::TaskEvent asked = plain;
    asked.ask = Wire::AskSnapshot{Wire::AskKind::question, "?", std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_NE(plain, asked);
    Wire::TaskEvent answered = asked;
    answered.ask->picked = "yes";
    EXPECT_NE(asked, answered);
}

} // namespace
