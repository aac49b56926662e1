#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Intake.h>

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using namespace WireTesting;

const std::string request = R"("id":"in","source":"linear","requester":"r","title":"t","at":1)";

TEST(Intake, FixtureRoundTrips)
{
    const auto fixture = loadFixture("intake.json");
    expectEachRoundTrips<Wire::IntakeRequest>(fixture, "IntakeRequest");
    expectEachRoundTrips<Wire::Note>(fixture, "Note");
}

TEST(Intake, ReadingRules)
{
    const RecodeCase cases[] = {
        {"request without lists", recode<Wire::IntakeRequest>, "{" + request + R"(,"status":"new"})",
         "{" + request + R"(,"thread":[],"tickets":[],"status":"new","gaps":[]})"},
        {"request with null lists", recode<Wire::IntakeRequest>,
         "{" + request + R"(,"thread":null,"tickets":null,"gaps":null,"status":"accepted","taskId":null})",
         "{" + request + R"(,"thread":[],"tickets":[],"status":"accepted","gaps":[]})"},
        {"request without status", recode<Wire::IntakeRequest>, "{" + request + "}", "error: status: missing key"},
        {"one bad message fails the request", recode<Wire::IntakeRequest>,
         "{" + request + R"(,"status":"new","thread":[{"author":"a","text":"x","at":1}]})", "error: thread[0].bot: missing key"},
        {"bad ticket fails the request", recode<Wire::IntakeRequest>,
         "{" + request + R"(,"status":"new","tickets":[{"system":"Jira","key":"K-1","title":"t","status":"s"}]})",
         "error: tickets[0].asContext: missing key"},
        {"message without bot", recode<Wire::IntakeMessage>, R"({"author":"a","text":"x","at":1})", "error: bot: missing key"},
        {"message without relayedFrom", recode<Wire::IntakeMessage>, R"({"author":"a","text":"x","at":1,"bot":false})",
         R"({"author":"a","text":"x","at":1,"bot":false})"},
        {"note without taskId", recode<Wire::Note>, R"({"id":"n","owner":"o","title":"t","body":"b","updatedAt":1})",
         R"({"id":"n","owner":"o","title":"t","body":"b","updatedAt":1})"},
        {"note without updatedAt", recode<Wire::Note>, R"({"id":"n","owner":"o","title":"t","body":"b"})",
         "error: updatedAt: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);

    Wire::Note a{"n", "o", "t", "one", 1};
    Wire::Note b = a;
    b.body = "two";
    EXPECT_NE(a, b);
}

TEST(Intake, StatusFromTheWire)
{
    const struct {
        const char* wire;
        std::optional<std::string> taskId;
        IntakeStatus expected;
    } cases[] = {
        {"clarifying", "T-1", IntakeStatus::clarifying()},
        {"accepted", "T-1", IntakeStatus::accepted("T-1")},
        {"accepted", std::nullopt, IntakeStatus::accepted("")},
        {"declined", std::nullopt, IntakeStatus::declined()},
        {"new", std::nullopt, IntakeStatus::newRequest()},
        {"Accepted", "T-1", IntakeStatus::newRequest()},
        {"accepted ", "T-1", IntakeStatus::newRequest()},
        {"", std::nullopt, IntakeStatus::newRequest()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.wire + "\"");
        EXPECT_EQ(IntakeStatus(c.wire, c.taskId), c.expected);
    }
    EXPECT_EQ(IntakeStatus::declined().taskID(), nullptr);
    EXPECT_NE(IntakeStatus::accepted("A"), IntakeStatus::accepted("B"));
    std::unordered_set<IntakeStatus> seen{IntakeStatus::accepted("A"), IntakeStatus::accepted("A"), IntakeStatus::declined()};
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Intake, RequestIsTriageable)
{
    auto accepted = Wire::decodeJSON<Wire::IntakeRequest>("{" + request + R"(,"status":"accepted"})").value();
    EXPECT_EQ(accepted.intakeStatus(), IntakeStatus::accepted(""));
    EXPECT_EQ(Wire::encodeJSON(accepted).value().find("taskId"), std::string::npos);
    accepted.taskId = "WEB-9";
    EXPECT_EQ(*accepted.intakeStatus().taskID(), "WEB-9") << "computed afresh from the stored fields";
    accepted.status = "clarifying";
    EXPECT_EQ(accepted.intakeStatus(), IntakeStatus::clarifying());
}

} // namespace
