#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Goals.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

constexpr const char* goalHead = R"("id":"g1","name":"N","prefix":"N","color":"#000000","summary":"s","lead":"mira")";

std::string goal(std::string_view rest = "")
{
    return "{" + std::string(goalHead) + std::string(rest) + "}";
}

TEST(Goals, FixtureRoundTrips)
{
    const auto fixture = loadFixture("goals.json");
    expectEachRoundTrips<Wire::Goal>(fixture, "Goal");
    expectEachRoundTrips<Wire::PlanStep>(fixture, "PlanStep");
    expectEachRoundTrips<Wire::DoneItem>(fixture, "DoneItem");
}

TEST(Goals, DefaultsOptionalsAndErrors)
{
    const RecodeCase cases[] = {
        {"goal without repos or optionals", recode<Wire::Goal>, goal(), goal(R"(,"repos":[])")},
        {"null repos and optionals", recode<Wire::Goal>, goal(R"(,"repos":null,"due":null,"archived":null,"prompts":null)"),
         goal(R"(,"repos":[])")},
        {"archived false is kept", recode<Wire::Goal>, goal(R"(,"archived":false)"), goal(R"(,"repos":[],"archived":false)")},
        {"colour is carried as given", recode<Wire::Goal>,
         R"({"id":"g","name":"N","prefix":"lower","color":"blue-ish","summary":"","lead":""})",
         R"({"id":"g","name":"N","prefix":"lower","color":"blue-ish","summary":"","lead":"","repos":[]})"},
        {"goal without prefix", recode<Wire::Goal>, R"({"id":"g","name":"N","color":"#fff","summary":"","lead":""})",
         "error: prefix: missing key"},
        {"goal without colour", recode<Wire::Goal>, R"({"id":"g","name":"N","prefix":"N","summary":"","lead":""})",
         "error: color: missing key"},
        {"goal without lead", recode<Wire::Goal>, R"({"id":"g","name":"N","prefix":"N","color":"#fff","summary":""})",
         "error: lead: missing key"},
        {"repo entry not text", recode<Wire::Goal>, goal(R"(,"repos":["a/b",7])"), "error: repos[1]: expected string"},
        {"due before the epoch", recode<Wire::Goal>, goal(R"(,"due":-1)"), "error: due: number out of range"},
        {"prompts missing a role", recode<Wire::Goal>, goal(R"(,"prompts":{"planner":"p"})"),
         "error: prompts.builder: missing key"},
        {"step without added", recode<Wire::PlanStep>, R"({"text":"t","file":"f"})", "error: added: missing key"},
        {"step with added false and no from", recode<Wire::PlanStep>, R"({"text":"t","file":"f","added":false,"from":null})",
         R"({"text":"t","file":"f","added":false})"},
        {"step added as a number", recode<Wire::PlanStep>, R"({"text":"t","file":"f","added":0})",
         "error: added: expected boolean"},
        {"unknown progress is kept", recode<Wire::PlanStep>, R"({"text":"t","file":"f","added":true,"progress":"Done"})",
         R"({"text":"t","file":"f","added":true,"progress":"Done"})"},
        {"criterion without evidence", recode<Wire::DoneItem>, R"({"text":"t","proof":"video","status":"proving"})",
         R"({"text":"t","proof":"video","status":"proving"})"},
        {"criterion without proof", recode<Wire::DoneItem>, R"({"text":"t","status":"pending"})", "error: proof: missing key"},
        {"criterion status not text", recode<Wire::DoneItem>, R"({"text":"t","proof":"tests","status":1})",
         "error: status: expected string"},
        {"evidence without output, zero counts", recode<Wire::DoneItem>,
         R"({"text":"t","proof":"tests","status":"proven","evidence":{"kind":"tests","summary":"s","passed":0,"failed":0,"by":"builder","at":5}})",
         R"({"text":"t","proof":"tests","status":"proven","evidence":{"kind":"tests","summary":"s","output":[],"passed":0,"failed":0,"by":"builder","at":5}})"},
        {"evidence without by", recode<Wire::DoneItem>,
         R"({"text":"t","proof":"tests","status":"proven","evidence":{"kind":"tests","summary":"s","at":5}})",
         "error: evidence.by: missing key"},
        {"evidence without at", recode<Wire::DoneItem>,
         R"({"text":"t","proof":"tests","status":"proven","evidence":{"kind":"tests","summary":"s","by":"b"}})",
         "error: evidence.at: missing key"},
        {"negative test count", recode<Wire::Evidence>, R"({"kind":"tests","summary":"s","by":"b","at":1,"failed":-2})",
         "error: failed: number out of range"},
        {"attested screenshot stays a screenshot", recode<Wire::Evidence>,
         R"({"kind":"screenshot","summary":"s","by":"mira","at":1,"attested":true,"reason":"r"})",
         R"({"kind":"screenshot","summary":"s","output":[],"by":"mira","at":1,"attested":true,"reason":"r"})"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Goals, EqualityCoversNestedAndOrderedFields)
{
    auto base = Wire::decodeJSON<Wire::Goal>(goal()).value();
    Wire::Goal withPrompts = base;
    withPrompts.prompts = Wire::PromptAdditions{"", "", ""};
    EXPECT_NE(base, withPrompts);
    Wire::Goal notArchived = base;
    notArchived.archived = false;
    EXPECT_NE(base, notArchived) << "absent and false differ in the record";

    Wire::Evidence a{Wire::ProofKind::terminal, "s", "make", {"one", "two"}, {}, {}, {}, "builder", 1, {}, {}};
    Wire::Evidence b = a;
    std::swap(b.output[0], b.output[1]);
    EXPECT_NE(a, b);
}

} // namespace
