#include <TarvoZezuzoz/Models/Inbox/Inbox.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

Agent personWithLogin(std::string name, std::optional<std::string> login = std::nullopt)
{
    Agent agent;
    agent.name = std::move(name);
    agent.isHuman = true;
    agent.github = std::move(login);
    return agent;
}

const Agent kInboxOwner = personWithLogin("Ada Lovelace", "ada");
const Agent mira = personWithLogin("Mira Okafor", "mira");

ZezuzozTask task(std::string id, TaskState state)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.state = state;
    task.owner = mira;
    task.updated = "5m";
    task.planVersion = 3;
    return task;
}

std::vector<std::string> ids(const std::vector<InboxItem>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.id());
    return result;
}

CICheck failed(std::string name)
{
    return CICheck{std::move(name), CICheck::Status::failed, "", true, std::nullopt};
}

TEST(LiveInbox, RequestedReviewsComeFirstThenTheRestInTaskOrder)
{
    auto plan = task("A", TaskState::awaitingApproval);
    auto asked = task("B", TaskState::awaitingApproval);
    asked.requested = {kInboxOwner};
    auto reviewing = task("C", TaskState::reviewing);
    reviewing.requested = {kInboxOwner};
    const auto items = Inbox::live({plan, asked, reviewing}, kInboxOwner, {});
    EXPECT_EQ(ids(items), (std::vector<std::string>{"approval-B", "review-C", "approval-A"}));
    EXPECT_EQ(items[0].message, "Your review is requested · plan v3");
    EXPECT_EQ(items[1].message, "Your review is requested");
    EXPECT_EQ(items[2].message, "Plan v3 is ready for your approval");
    EXPECT_EQ(items[2].when, "5m");
    EXPECT_EQ(items[2].assignee, kInboxOwner);
}

TEST(LiveInbox, AnEmptyListGivesNothing)
{
    EXPECT_TRUE(Inbox::live({}, kInboxOwner, {}).empty());
}

struct LiveRow {
    const char* name;
    std::function<void(ZezuzozTask&)> shape;
    std::vector<std::string> ids;
};

class LiveInboxRows : public ::testing::TestWithParam<LiveRow> {};

TEST_P(LiveInboxRows, ItemsPerTask)
{
    auto shaped = task("T", TaskState::building);
    GetParam().shape(shaped);
    EXPECT_EQ(ids(Inbox::live({shaped}, kInboxOwner, {"mention-c-dismissed"})), GetParam().ids);
}

INSTANTIATE_TEST_SUITE_P(Inbox, LiveInboxRows,
    ::testing::Values(
        LiveRow{"ApprovedByMeKeepsQuestionAndFailing",
                [](ZezuzozTask& t) {
                    t.state = TaskState::awaitingApproval;
                    t.approvals = {kInboxOwner};
                    t.question = "Which?";
                    t.pr = PullRequest{.checks = {failed("e2e")}};
                },
                {"question-T", "failing-T"}},
        LiveRow{"ReviewedAlready",
                [](ZezuzozTask& t) {
                    t.state = TaskState::reviewing;
                    t.requested = {kInboxOwner};
                    t.reviews = {kInboxOwner};
                },
                {}},
        LiveRow{"PassedAutoReview",
                [](ZezuzozTask& t) {
                    t.state = TaskState::reviewing;
                    t.autoReview = AutoReview{};
                    t.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::passed}};
                },
                {"review-T"}},
        LiveRow{"EscalatedAutoReview",
                [](ZezuzozTask& t) {
                    t.state = TaskState::reviewing;
                    t.autoReview = AutoReview{};
                    t.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::escalated}};
                },
                {}},
        LiveRow{"MergedWithFailures", [](ZezuzozTask& t) {
                    t.state = TaskState::merged;
                    t.pr = PullRequest{.checks = {failed("a")}};
                }, {}},
        LiveRow{"TwoFailuresOneItem", [](ZezuzozTask& t) { t.pr = PullRequest{.checks = {failed("a"), failed("b")}}; },
                {"failing-T"}},
        LiveRow{"MentionsAndDismissed",
                [](ZezuzozTask& t) {
                    t.comments = {Comment{mira, "@ada look", "1m", std::nullopt, std::nullopt, std::string("c-1")},
                                  Comment{mira, "@ada again", "1m", std::nullopt, std::nullopt, std::string("c-dismissed")}};
                },
                {"mention-c-1"}}),
    [](const auto& info) { return info.param.name; });

TEST(LiveInbox, APassedAutoReviewOfMyTaskWaitsOnMe)
{
    auto mine = task("T", TaskState::reviewing);
    mine.owner = kInboxOwner;
    mine.autoReview = AutoReview{};
    mine.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::passed}};
    const auto items = Inbox::live({mine}, kInboxOwner, {});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].assignee, kInboxOwner);
    EXPECT_EQ(items[0].message, "Passed automatic review; ready for yours");
}

struct MentionRow {
    const char* name;
    std::string text;
    std::optional<std::vector<std::string>> mentions;
    Agent author;
    bool mentioned;
};

class Mentions : public ::testing::TestWithParam<MentionRow> {};

TEST_P(Mentions, FollowTheLoginRule)
{
    auto withComment = task("T", TaskState::building);
    withComment.comments = {Comment{GetParam().author, GetParam().text, "2m", std::nullopt, std::nullopt, std::nullopt,
                                    GetParam().mentions}};
    const auto items = Inbox::mentionItems(withComment, kInboxOwner);
    ASSERT_EQ(items.size(), GetParam().mentioned ? 1u : 0u);
    if (GetParam().mentioned) {
        EXPECT_EQ(items[0].message, GetParam().author.firstName() + ": " + GetParam().text);
        EXPECT_EQ(items[0].id(), "mention-T");
        EXPECT_EQ(items[0].when, "2m");
    }
}

INSTANTIATE_TEST_SUITE_P(Inbox, Mentions,
    ::testing::Values(MentionRow{"AtStart", "@ada please look", std::nullopt, mira, true},
                      MentionRow{"AfterSpace", "hey @ADA, look", std::nullopt, mira, true},
                      MentionRow{"AfterParenthesis", "(@ada).", std::nullopt, mira, true},
                      MentionRow{"Underscore", "@ada_ follows", std::nullopt, mira, true},
                      MentionRow{"EmailAddress", "mail x@ada", std::nullopt, mira, false},
                      MentionRow{"LongerLogin", "@adam or @ada-b or @ada1", std::nullopt, mira, false},
                      MentionRow{"EmptyList", "@ada", std::vector<std::string>{}, mira, false},
                      MentionRow{"ListIgnoresCase", "no at sign", std::vector<std::string>{"AdA"}, mira, true},
                      MentionRow{"RegexInLogin", "@a.a", std::nullopt, mira, false},
                      MentionRow{"AfterAnotherLogin", "@mira and @Ada", std::nullopt, mira, true},
                      MentionRow{"AfterAnotherAt", "@@ada", std::nullopt, mira, false},
                      MentionRow{"AtSignAlone", "ada, mail me @ home", std::nullopt, mira, false},
                      MentionRow{"CutAtTheEnd", "thanks @ad", std::nullopt, mira, false},
                      MentionRow{"BesideOtherScripts", "Grüße, @ADA — café?", std::nullopt, mira, true},
                      MentionRow{"AfterALetterOfAnotherScript", "é@ada", std::nullopt, mira, false},
                      MentionRow{"ByMeLogin", "@ada", std::nullopt, personWithLogin("Someone", "ada"), false},
                      // The person's display name without a login is someone else's comment.
                      MentionRow{"ByNamesakeWithoutLogin", "@ada", std::nullopt, personWithLogin("Ada Lovelace"), true}),
    [](const auto& info) { return info.param.name; });

// Case is ignored as Unicode ignores it: the Kelvin sign is a capital k, near the start of a short
// comment or deep in a long one.
TEST(Mentions, ALetterOutsideASCIIMayWriteTheLogin)
{
    for (const char* text : {"thanks @\u212Aai", "Looked at the retry path again and it drains first, thanks @\u212Aai for the log"}) {
        auto withComment = task("T", TaskState::building);
        withComment.comments = {Comment{mira, text, "2m"}};
        EXPECT_EQ(Inbox::mentionItems(withComment, personWithLogin("Kai Sato", "kai")).size(), 1u) << text;
    }
}

TEST(Mentions, APersonWithoutALoginIsNeverMentioned)
{
    auto withComment = task("T", TaskState::building);
    withComment.comments = {Comment{mira, "@ada", "2m"}};
    EXPECT_TRUE(Inbox::mentionItems(withComment, personWithLogin("Ada Lovelace")).empty());
}

TEST(DemoInbox, ARequestedApprovalReplacesTheSampleApproval)
{
    auto asked = task("A", TaskState::awaitingApproval);
    asked.requested = {kInboxOwner};
    const std::vector<ZezuzozTask> tasks{asked};
    const std::vector<InboxItem> samples{{InboxItem::Kind::approval, "A", kInboxOwner, "sample", "1m"},
                                         {InboxItem::Kind::mention, "gone", mira, "hi", "1m"},
                                         {InboxItem::Kind::failing, "gone", mira, "x", "1m"}};
    const auto lookup = [&](const std::string& id) -> const ZezuzozTask* { return id == "A" ? &tasks[0] : nullptr; };
    const auto items = Inbox::demo(tasks, samples, kInboxOwner, {}, {}, lookup);
    EXPECT_EQ(ids(items), (std::vector<std::string>{"approval-A", "mention-gone"}));
    EXPECT_EQ(items[0].message, "Your review is requested");
    EXPECT_EQ(ids(Inbox::demo(tasks, samples, kInboxOwner, {"mention-gone"}, {}, lookup)), (std::vector<std::string>{"approval-A"}));
    EXPECT_EQ(ids(Inbox::demo(tasks, samples, kInboxOwner, {}, {.empty = true}, lookup)), (std::vector<std::string>{"approval-A"}));
    EXPECT_EQ(ids(Inbox::demo(tasks, samples, kInboxOwner, {}, {.teamOnly = true}, lookup)), (std::vector<std::string>{"failing-gone"}));
}

struct MinutesRow {
    std::string label;
    std::int64_t minutes;
};

class MinutesAgo : public ::testing::TestWithParam<MinutesRow> {};

TEST_P(MinutesAgo, ReadsTheLeadingNumberAndTheUnit)
{
    EXPECT_EQ(Inbox::minutesAgo(GetParam().label), GetParam().minutes);
}

INSTANTIATE_TEST_SUITE_P(Inbox, MinutesAgo,
    ::testing::Values(MinutesRow{"now", 0}, MinutesRow{"45", 45}, MinutesRow{"45m", 45}, MinutesRow{"3h", 180},
                      MinutesRow{"2d", 2880}, MinutesRow{"1.5h", 60}, MinutesRow{"", 0},
                      MinutesRow{"99999999999999999999m", 0},
                      // A number that other digits or a fraction continue is no decimal count.
                      MinutesRow{"5\u0663m", 0}, MinutesRow{"5\u00bdh", 0},
                      MinutesRow{"9000000000000000000d", std::numeric_limits<std::int64_t>::max()}));

TEST(UnseenChanges, CountsFromTheMarkAndLeavesOutMyOwnByLogin)
{
    auto seen = task("T", TaskState::building);
    for (int i = 0; i < 7; ++i)
        seen.activity.push_back(ActivityItem{"Mira", "old", "1h", "mira"});
    const auto add = [&](std::string who, std::optional<std::string> login) {
        seen.activity.insert(seen.activity.begin(), ActivityItem{std::move(who), "new", "now", std::move(login)});
    };
    add("Mira Okafor", "mira");
    add("A. Lovelace", kInboxOwner.github);
    add(kInboxOwner.name, "ada-namesake");
    add("Tarvo-1", std::nullopt);
    EXPECT_EQ(Inbox::unseenChanges(seen, 7, std::nullopt, kInboxOwner).size(), 3u);
    EXPECT_TRUE(Inbox::unseenChanges(seen, 40, std::nullopt, kInboxOwner).empty());
    EXPECT_EQ(Inbox::unseenChanges(seen, std::nullopt, 30, kInboxOwner).size(), 3u);
    EXPECT_TRUE(Inbox::unseenChanges(seen, std::nullopt, std::nullopt, kInboxOwner).empty());
    // Without a login nothing is the person's own: every new line counts.
    EXPECT_EQ(Inbox::unseenChanges(seen, 7, std::nullopt, personWithLogin(kInboxOwner.name)).size(), 4u);
}

TEST(DemoInbox, TwoItemsOfOneKindOnOneTaskHaveIdsOfTheirOwn)
{
    auto plan = task("P", TaskState::awaitingApproval);
    const std::vector<InboxItem> samples{{InboxItem::Kind::approval, "P", kInboxOwner, "for me", "1m"},
        {InboxItem::Kind::approval, "P", mira, "for Mira", "2m"}};
    const auto lookup = [&](const std::string& id) { return id == "P" ? &plan : nullptr; };
    const auto items = Inbox::demo({plan}, samples, kInboxOwner, {}, {}, lookup);
    EXPECT_EQ(ids(items), (std::vector<std::string>{"approval-P", "approval-P-2"}));
    EXPECT_EQ(ids(Inbox::demo({plan}, samples, kInboxOwner, {}, {}, lookup)), ids(items));
}

TEST(LiveInbox, ANamesakeIsNotThePerson)
{
    const Agent namesake = personWithLogin(kInboxOwner.name, "ada-namesake");
    auto plan = task("P", TaskState::awaitingApproval);
    plan.approvals = {namesake};
    auto asked = task("R", TaskState::reviewing);
    asked.requested = {namesake};
    const auto items = Inbox::live({plan, asked}, kInboxOwner, {});
    // The namesake's approval is not the person's, and the review was asked of the namesake.
    EXPECT_EQ(ids(items), (std::vector<std::string>{"approval-P"}));
    const auto mine = Inbox::live({plan}, personWithLogin(kInboxOwner.name), {});
    for (const auto& item : mine)
        EXPECT_FALSE(isSameMember(item.assignee, namesake));
}

} // namespace
