#include <TarvoZezuzoz/Models/Compose/ComposeDraft.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/Goal/GoalLayout.h>
#include <TarvoZezuzoz/Models/CheckLog/CheckLog.h>
#include <TarvoZezuzoz/Models/InboxItem.h>
#include <TarvoZezuzoz/Models/TicketLink.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using Kind = Destination::Kind;

struct PageRow {
    Kind kind;
    const char* word;
};

class DestinationPages : public testing::TestWithParam<PageRow> {};

TEST_P(DestinationPages, WordRoundTrip)
{
    const Destination page(GetParam().kind);
    EXPECT_EQ(page.encoded(), GetParam().word);
    EXPECT_EQ(Destination::fromEncoded(GetParam().word), page);
    EXPECT_EQ(Destination::fromArgument(GetParam().word), page);
}

INSTANTIATE_TEST_SUITE_P(EveryPage, DestinationPages,
    testing::Values(PageRow{Kind::inbox, "inbox"}, PageRow{Kind::myTasks, "mytasks"},
        PageRow{Kind::dayReport, "report"}, PageRow{Kind::activity, "activity"},
        PageRow{Kind::scratchpad, "scratchpad"}, PageRow{Kind::usage, "usage"},
        PageRow{Kind::statistics, "statistics"}, PageRow{Kind::needsHand, "hands"},
        PageRow{Kind::machines, "machines"}, PageRow{Kind::intake, "requests"}, PageRow{Kind::allGoals, "goals"},
        PageRow{Kind::docs, "docs"}, PageRow{Kind::decisions, "decisions"}),
    [](const auto& row) { return std::string(row.param.word); });

struct EncodedRow {
    const char* label;
    std::string text;
    std::optional<Destination> decoded;
};

class DestinationDecoding : public testing::TestWithParam<EncodedRow> {};

TEST_P(DestinationDecoding, Result)
{
    EXPECT_EQ(Destination::fromEncoded(GetParam().text), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(Rows, DestinationDecoding,
    testing::Values(EncodedRow{"goal", "goal:Auth overhaul", Destination::goal("Auth overhaul")},
        EncodedRow{"emptyGoal", "goal:", Destination::goal("")},
        EncodedRow{"emptyDoc", "doc:", Destination::doc("")},
        EncodedRow{"doc", "doc:d-12", Destination::doc("d-12")},
        EncodedRow{"goalPrefixFirst", "goal:doc:x", Destination::goal("doc:x")},
        EncodedRow{"capitalised", "Inbox", std::nullopt}, EncodedRow{"empty", "", std::nullopt},
        EncodedRow{"unknown", "nowhere", std::nullopt}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(DestinationRoundTrip, PayloadsSurviveEncoding)
{
    for (const auto& destination : {Destination::goal("doc:tricky"), Destination::goal("inbox"),
             Destination::doc("goal:odd"), Destination::goal("")}) {
        const auto decoded = Destination::fromEncoded(destination.encoded());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, destination);
        EXPECT_EQ(decoded->encoded(), destination.encoded());
    }
}

TEST(DestinationArgument, LooseWordsBecomeGoals)
{
    EXPECT_EQ(Destination::fromArgument("Inbox"), Destination::goal("Inbox"));
    EXPECT_EQ(Destination::fromArgument("doc:abc"), Destination::doc("abc"));
    EXPECT_EQ(Destination::fromArgument("Billing v2"), Destination::goal("Billing v2"));
}

TEST(DestinationIdentity, CaseAndPayloadCompareAndHash)
{
    EXPECT_NE(Destination::goal("x"), Destination::doc("x"));
    EXPECT_EQ(Destination(Kind::inbox, "ignored"), Destination(Kind::inbox));
    const std::unordered_set<Destination> set{Destination::goal("a"), Destination::goal("a"), Destination(Kind::usage)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(GoalLayouts, RawValuesExactly)
{
    for (const auto layout : allGoalLayouts)
        EXPECT_EQ(goalLayoutFromRaw(rawValue(layout)), layout);
    EXPECT_EQ(rawValue(GoalLayout::timeline), "Timeline");
    EXPECT_EQ(goalLayoutFromRaw("board"), std::nullopt);
    EXPECT_EQ(goalLayoutFromRaw(""), std::nullopt);
}

TEST(InboxItems, IdsFromKindAndCommentOrTask)
{
    InboxItem item{InboxItem::Kind::failing, "BIL-91", {}, "failing", "8m"};
    EXPECT_EQ(item.id(), "failing-BIL-91");
    item.commentID = "gh-1";
    EXPECT_EQ(item.id(), "failing-gh-1");
    EXPECT_EQ((CheckLogRequest{"ATL-1", "e2e"}.id()), "ATL-1/e2e");
}

TEST(CheckLogLoads, EqualByCaseAndPayload)
{
    EXPECT_EQ(CheckLogLoad(CheckLogLoading{}), CheckLogLoad(CheckLogLoading{}));
    EXPECT_NE(CheckLogLoad(CheckLogFailed{"a"}), CheckLogLoad(CheckLogFailed{"b"}));
    EXPECT_NE(CheckLogLoad(CheckLog{"log"}), CheckLogLoad(CheckLog{"log", true}));
}

TicketLink ticket()
{
    return TicketLink{TicketLink::System::jira, "OPS-4", "Flaky deploys", "In Progress", 3, true};
}

TEST(ComposeDrafts, NewDraftDefaults)
{
    const ComposeDraft draft;
    EXPECT_EQ(draft.goal, "goal-auth");
    EXPECT_TRUE(draft.isEmpty());
    EXPECT_FALSE(draft.goalChosen);
}

TEST(ComposeDrafts, EmptinessIgnoresChoices)
{
    ComposeDraft draft;
    draft.title = "  \n\t";
    draft.body = "\r\n ";
    draft.agent = "codex";
    draft.repo = "web-app";
    EXPECT_TRUE(draft.isEmpty());
    draft.tickets = {ticket()};
    EXPECT_FALSE(draft.isEmpty());
    draft.tickets.clear();
    draft.body = " x ";
    EXPECT_FALSE(draft.isEmpty());
}

TEST(ComposeDraftJSON, FullDraftRoundTrips)
{
    ComposeDraft draft;
    draft.title = "Ship \"it\"";
    draft.body = "Line one\nline two \u2014 done";
    draft.goal = "Billing v2";
    draft.agent = "codex";
    draft.repo = "web-app";
    draft.fromNote = QUuid::createUuid();
    draft.shareable = true;
    draft.tickets = {ticket(), TicketLink{TicketLink::System::linear, "ENG-1", "t", "Todo", 0, false}};
    draft.intakeID = "in-7";
    draft.goalChosen = true;
    const auto text = encodedJSON(draft);
    const auto read = composeDraftFromJSON(text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, draft);
    EXPECT_EQ(encodedJSON(*read), text);
}

TEST(TicketLinkJSON, TheSystemIsWrittenAndReadByItsRawValue)
{
    const std::string ticketJSON = R"({"system":"jira","key":"OPS-4","title":"Flaky deploys","status":"In Progress","comments":3,"asContext":true})";
    EXPECT_EQ(boost::json::serialize(toJSON(ticket())), ticketJSON);
    const auto withSystem = [](const char* system) {
        return ticketLinkFromJSON(boost::json::parse(std::string(R"({"system":")") + system
                                                     + R"(","key":"K-1","title":"t","status":"s","comments":0,"asContext":false})"));
    };
    const std::vector<std::pair<const char*, std::optional<TicketLink::System>>> rows{
        {"linear", TicketLink::System::linear}, {"jira", TicketLink::System::jira},
        // As earlier versions kept drafts.
        {"Linear", TicketLink::System::linear}, {"Jira", TicketLink::System::jira},
        {"LINEAR", std::nullopt}, {"github", std::nullopt}, {"", std::nullopt}};
    for (const auto& [system, read] : rows) {
        const auto made = withSystem(system);
        EXPECT_EQ(made ? std::optional(made->system) : std::nullopt, read) << system;
    }
}

TEST(ComposeDraftJSON, AbsentOptionalsAreLeftOut)
{
    const auto text = encodedJSON(ComposeDraft{});
    for (const char* key : {"\"agent\"", "\"repo\"", "\"fromNote\"", "\"intakeID\""})
        EXPECT_EQ(text.find(key), std::string::npos) << key;
    const auto read = composeDraftFromJSON(text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, ComposeDraft{});
}

TEST(ComposeDraftJSON, KeysAnOlderVersionLeftOutTakeANewDraftsValues)
{
    const auto read = composeDraftFromJSON(R"({"title":"Fix login","body":"Steps","goal":"Billing v2"})");
    ASSERT_TRUE(read) << read.error();
    ComposeDraft expected;
    expected.title = "Fix login";
    expected.body = "Steps";
    expected.goal = "Billing v2";
    EXPECT_EQ(*read, expected);
    const auto noGoal = composeDraftFromJSON(R"({"title":"t","body":"b","shareable":true})");
    ASSERT_TRUE(noGoal) << noGoal.error();
    EXPECT_EQ(noGoal->goal, ComposeDraft{}.goal);
    EXPECT_TRUE(noGoal->shareable);
    EXPECT_FALSE(noGoal->goalChosen);
}

struct BadDraftRow {
    const char* label;
    std::string json;
    std::string problem;
};

class ComposeDraftBadJSON : public testing::TestWithParam<BadDraftRow> {};

TEST_P(ComposeDraftBadJSON, FailsWholeWithItsKey)
{
    const auto read = composeDraftFromJSON(GetParam().json);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().find(GetParam().problem), std::string::npos) << read.error();
}

const std::string validTail = R"("shareable":false,"tickets":[],"goalChosen":false})";

INSTANTIATE_TEST_SUITE_P(Rows, ComposeDraftBadJSON,
    testing::Values(
        BadDraftRow{"noTitle", R"({"body":"","goal":"g",)" + validTail, "title is missing"},
        BadDraftRow{"noBody", R"({"title":"","goal":"g",)" + validTail, "body is missing"},
        BadDraftRow{"goalChosenNotFlag", R"({"title":"","body":"","goal":"g","shareable":false,"tickets":[],"goalChosen":1})",
            "goalChosen is not true or false"},
        BadDraftRow{"titleNotText", R"({"title":3,"body":"","goal":"g",)" + validTail, "title is not a text"},
        BadDraftRow{"ticketsNotList", R"({"title":"","body":"","goal":"g","shareable":false,"tickets":{},"goalChosen":false})",
            "tickets is not a list"},
        BadDraftRow{"badTicketSystem",
            R"({"title":"","body":"","goal":"g","shareable":false,"goalChosen":false,"tickets":[{"system":"GitHub","key":"k","title":"t","status":"s","comments":0,"asContext":false}]})",
            "tickets[0] is not a ticket link"},
        BadDraftRow{"ticketMissingKey",
            R"({"title":"","body":"","goal":"g","shareable":false,"goalChosen":false,"tickets":[{"system":"Jira","title":"t","status":"s","comments":0,"asContext":false}]})",
            "tickets[0]"},
        BadDraftRow{"agentNotText", R"({"title":"","body":"","goal":"g","agent":false,)" + validTail,
            "agent is not a text"},
        BadDraftRow{"badUuid", R"({"title":"","body":"","goal":"g","fromNote":"nope",)" + validTail,
            "fromNote is not a UUID"},
        BadDraftRow{"shareableNotFlag", R"({"title":"","body":"","goal":"g","shareable":1,"tickets":[],"goalChosen":false})",
            "shareable is not true or false"},
        BadDraftRow{"notAnObject", "[]", "not a JSON object"},
        BadDraftRow{"notJSON", "{\"title\":", "reading the unsent draft"}),
    [](const auto& row) { return std::string(row.param.label); });

} // namespace
