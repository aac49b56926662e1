#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Task.h>

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace WireTesting;

constexpr const char* requiredKeys[] = {"id", "goal", "title", "state", "owner", "brief", "createdAt", "updatedAt",
    "planVersion", "approvalsNeeded", "reviewsNeeded", "shareable", "agent"};
constexpr const char* defaultedLists[] = {"plan", "doneWhen", "approvals", "reviews", "requested", "comments",
    "changes", "events", "stages", "mockups", "diagrams", "artifacts", "tickets", "after", "followUps"};

boost::json::object minimalTask()
{
    return loadFixture("task-minimal.json").as_object();
}

// The minimal task with the members of the JSON object `members` set on it.
boost::json::object minimalMerged(std::string_view members)
{
    auto task = minimalTask();
    const boost::json::value extra = boost::json::parse(members);
    for (const auto& member : extra.as_object())
        task[member.key()] = member.value();
    return task;
}

// The minimal task with `key` set to the JSON `value` (or removed when `value` is empty).
std::string minimalWith(const char* key, std::string_view value)
{
    auto task = minimalTask();
    if (value.empty())
        task.erase(key);
    else
        task[key] = boost::json::parse(value);
    return boost::json::serialize(task);
}

// What a task decoded from the minimal fixture plus `members` writes: every list, and `members`.
std::string writtenWith(std::string_view members)
{
    auto task = minimalTask();
    for (const char* list : defaultedLists)
        task[list] = boost::json::array();
    const boost::json::value extra = boost::json::parse(members);
    for (const auto& member : extra.as_object())
        task[member.key()] = member.value();
    return boost::json::serialize(task);
}

TEST(Task, FullFixtureRoundTripsWithAllFields)
{
    const auto fixture = loadFixture("task-full.json");
    ASSERT_EQ(fixture.as_object().size(), 62u);
    expectRoundTrip<Wire::Task>(fixture);

    const auto task = Wire::decode<Wire::Task>(fixture).value();
    EXPECT_EQ(task.id, "CHK-12") << "fields of the first described part are read";
    EXPECT_EQ(task.tickets.at(0).key, "GRO-311");
    EXPECT_EQ(task.checksNotRun->at(0).status, Wire::NotRunStatus::waived) << "fields of the second part are read";
    EXPECT_EQ(task.requires_, std::vector<std::string>{"macos"});
    EXPECT_EQ(task.force, false);
}

TEST(Task, MinimalFixtureGetsEmptyListsAndNoOptionals)
{
    const auto minimal = minimalTask();
    auto task = Wire::decode<Wire::Task>(minimal);
    ASSERT_TRUE(task) << task.error().message();
    EXPECT_TRUE(task->plan.empty() && task->doneWhen.empty() && task->followUps.empty() && task->tickets.empty());
    EXPECT_FALSE(task->question || task->pr || task->risk || task->requires_ || task->checksNotRun || task->force);

    boost::json::object expected = minimal;
    for (const char* list : defaultedLists)
        expected[list] = boost::json::array();
    EXPECT_EQ(Wire::encode(*task).value(), expected) << "the 13 keys and 15 empty lists, nothing else";

    auto nulls = minimal;
    for (const char* list : defaultedLists)
        nulls[list] = nullptr;
    for (const char* optional : {"question", "pr", "requires", "checksNotRun", "force", "queueRank", "priority"})
        nulls[optional] = nullptr;
    EXPECT_EQ(Wire::decode<Wire::Task>(nulls).value(), *task) << "null reads like a missing key";
}

TEST(Task, EveryRequiredKeyMustBePresentAndNotNull)
{
    for (const char* key : requiredKeys) {
        SCOPED_TRACE(key);
        expectRecodes({"missing", recode<Wire::Task>, minimalWith(key, ""), "error: " + std::string(key) + ": missing key"});
        expectRecodes({"null", recode<Wire::Task>, minimalWith(key, "null"),
            "error: " + std::string(key) + ": null where a value is required"});
    }
}

TEST(Task, DecodingDepartures)
{
    const RecodeCase cases[] = {
        {"empty requires and checksNotRun survive", recode<Wire::Task>,
         boost::json::serialize(minimalMerged(R"({"requires":[],"checksNotRun":[]})")),
         writtenWith(R"({"requires":[],"checksNotRun":[]})")},
        {"force false survives", recode<Wire::Task>, minimalWith("force", "false"), writtenWith(R"({"force":false})")},
        {"force true survives", recode<Wire::Task>, minimalWith("force", "true"), writtenWith(R"({"force":true})")},
        {"unknown state is kept", recode<Wire::Task>, minimalWith("state", R"("paused")"), writtenWith(R"({"state":"paused"})")},
        {"unknown key is dropped", recode<Wire::Task>, minimalWith("extra", "1"), writtenWith("{}")},
        {"queueRank zero is kept", recode<Wire::Task>, minimalWith("queueRank", "0.0"), writtenWith(R"({"queueRank":0.0})")},
        {"createdAt negative", recode<Wire::Task>, minimalWith("createdAt", "-1"), "error: createdAt: number out of range"},
        {"createdAt fractional", recode<Wire::Task>, minimalWith("createdAt", "1.5"),
         "error: createdAt: expected a whole number"},
        {"planVersion above 32 bits", recode<Wire::Task>, minimalWith("planVersion", "4294967296"),
         "error: planVersion: number out of range"},
        {"shareable as a number", recode<Wire::Task>, minimalWith("shareable", "0"), "error: shareable: expected boolean"},
        {"plan not a list", recode<Wire::Task>, minimalWith("plan", "{}"), "error: plan: expected array"},
        {"step without added", recode<Wire::Task>, minimalWith("plan", R"([{"text":"t","file":"f","added":true},{"text":"t","file":"f"}])"),
         "error: plan[1].added: missing key"},
        {"criterion status not text", recode<Wire::Task>, minimalWith("doneWhen", R"([{"text":"t","proof":"tests","status":2}])"),
         "error: doneWhen[0].status: expected string"},
        {"event ask option without title", recode<Wire::Task>,
         minimalWith("events", R"([{"who":"w","text":"t","at":1,"ask":{"kind":"hand","text":"?","options":[{}]}}])"),
         "error: events[0].ask.options[0].title: missing key"},
        {"hand option without recommended", recode<Wire::Task>,
         minimalWith("hand", R"({"reason":"needsInput","summary":"s","at":1,"assignee":"a","options":[{"title":"t","detail":"d"}]})"),
         "error: hand.options[0].recommended: missing key"},
        {"review round time as text", recode<Wire::Task>,
         minimalWith("autoReview", R"({"maxRounds":1,"summary":"s","rounds":[{"number":1,"verdict":"passed","found":0,"at":"now"}]})"),
         "error: autoReview.rounds[0].at: expected number"},
        {"not-run entry without kind", recode<Wire::Task>,
         minimalWith("checksNotRun", R"([{"command":"c","reason":"r","status":"open","at":1}])"),
         "error: checksNotRun[0].kind: missing key"},
        {"requires entry not text", recode<Wire::Task>, minimalWith("requires", "[true]"), "error: requires[0]: expected string"},
        {"ticket in the second part", recode<Wire::Task>,
         minimalWith("tickets", R"([{"system":"jira","key":"K","title":"t","status":"s"}])"),
         "error: tickets[0].asContext: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Task, FirstFailingKeyInDeclarationOrderIsReported)
{
    auto task = minimalMerged(R"({"force":"yes"})");
    task.erase("agent");
    task.erase("goal");
    auto result = Wire::decode<Wire::Task>(task);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "goal: missing key");
    task["goal"] = "g";
    EXPECT_EQ(Wire::decode<Wire::Task>(task).error().message(), "agent: missing key");
}

TEST(Task, EqualityAndHashCoverBothParts)
{
    const auto full = Wire::decode<Wire::Task>(loadFixture("task-full.json")).value();
    const std::size_t hash = Wire::hashValue(full);

    Wire::Task ranked = full;
    ranked.queueRank.reset();
    EXPECT_NE(full, ranked);
    Wire::Task zeroRank = ranked;
    zeroRank.queueRank = 0.0;
    EXPECT_NE(ranked, zeroRank) << "none and 0.0 differ";

    Wire::Task retitled = full;
    retitled.title += "!";
    EXPECT_NE(full, retitled);
    EXPECT_NE(hash, Wire::hashValue(retitled));

    Wire::Task noRequirements = full;
    noRequirements.requires_->clear();
    EXPECT_NE(full, noRequirements);
    Wire::Task absentRequirements = noRequirements;
    absentRequirements.requires_.reset();
    EXPECT_NE(noRequirements, absentRequirements);

    Wire::Task copy = full;
    copy.comments.front().text = "changed";
    EXPECT_EQ(full.comments.front().text, "Keep the coupon field collapsed, please.") << "copies share nothing";
}

TEST(Task, NonFiniteRankFailsEncodingWithItsPath)
{
    auto task = Wire::decode<Wire::Task>(loadFixture("task-full.json")).value();
    task.draftRank = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Wire::encode(task).error().message(), "draftRank: number is not finite");
    task.draftRank.reset();
    task.mockups.front().visualMatch = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Wire::encode(task).error().message(), "mockups[0].visualMatch: number is not finite");
}

} // namespace
