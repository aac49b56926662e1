#include <TarvoZezuzoz/Models/Inbox/InboxScreen.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = InboxItem::Kind;

struct InboxSentenceCase {
    int count;
    int goals;
    bool mine;
    const char* sentence;
};

TEST(InboxScreenTests, HeaderSentenceAgreesWithItsCounts)
{
    const InboxSentenceCase cases[] = {
        {0, 0, true, "Nothing is waiting on you."},
        {0, 4, false, "Nothing is waiting on the team."},
        {-1, 1, true, "Nothing is waiting on you."},
        {1, 1, true, "1 thing across 1 goal is waiting on you."},
        {2, 1, true, "2 things across 1 goal are waiting on you."},
        {3, 2, true, "3 things across 2 goals are waiting on you."},
        {3, 2, false, "3 things across 2 goals are waiting on the team."},
        {1, 0, false, "1 thing across 0 goals is waiting on the team."},
    };
    for (const InboxSentenceCase& each : cases)
        EXPECT_EQ(InboxScreen::headerLine(each.count, each.goals, each.mine), each.sentence) << each.count << " " << each.goals;
}

Agent screenPerson(std::string name)
{
    Agent agent;
    agent.name = std::move(name);
    agent.isHuman = true;
    return agent;
}

// A goal as an item carries it.
struct ItemGoal {
    const char* id;
    const char* name;
};

constexpr ItemGoal auth{"goal-auth", "Auth"};
constexpr ItemGoal billing{"goal-billing", "Billing"};
constexpr ItemGoal search{"goal-search", "Search"};

// An item about a task of the goal, or about a task no one knows without one.
InboxItem sampleItem(Kind kind, std::string task, std::string who, std::optional<ItemGoal> goal)
{
    InboxItem made;
    made.kind = kind;
    made.taskID = std::move(task);
    made.assignee = screenPerson(std::move(who));
    if (goal) {
        made.goalID = goal->id;
        made.goalName = goal->name;
    }
    return made;
}

struct InboxFixture {
    std::vector<InboxItem> inbox{
        sampleItem(Kind::review, "T-1", "Ada", auth),     sampleItem(Kind::mention, "T-2", "Ada", auth),
        sampleItem(Kind::approval, "T-2", "Ada", auth),   sampleItem(Kind::failing, "T-3", "Mira", billing),
        sampleItem(Kind::question, "T-4", "Ada", search), sampleItem(Kind::review, "T-5", "Mira", std::nullopt),
    };

    InboxScreen::Shown derive(const InboxScreen::Scope& scope, std::vector<InboxItem> items) const
    {
        return InboxScreen::derive(items, scope, [](const InboxItem& each) { return each.assignee.name == "Ada"; });
    }
    InboxScreen::Shown derive(const InboxScreen::Scope& scope) const { return derive(scope, inbox); }
};

std::vector<std::string> itemIDs(const std::vector<InboxItem>& items)
{
    std::vector<std::string> result;
    for (const InboxItem& each : items)
        result.push_back(each.id());
    return result;
}

TEST(InboxScreenTests, GroupsFollowKindOrderAndScope)
{
    const InboxFixture fixture;
    const InboxScreen::Shown mine = fixture.derive({});
    EXPECT_EQ(itemIDs(mine.shownItems()), (std::vector<std::string>{"mention-T-2", "approval-T-2", "question-T-4", "review-T-1"}));
    EXPECT_EQ(mine.shownKinds, (std::vector<Kind>{Kind::mention, Kind::approval, Kind::question, Kind::review}));
    // A task with two items is walked once by the keyboard, at its first row.
    EXPECT_EQ(mine.rowTasks, (std::vector<std::string>{"T-2", "T-4", "T-1"}));
    EXPECT_EQ(mine.goalCount, 2);
    EXPECT_EQ(mine.mineCount, 4);

    const InboxScreen::Shown team = fixture.derive({std::nullopt, false});
    EXPECT_EQ(team.items.size(), 6u);
    EXPECT_EQ(itemIDs(team.list(Kind::review)), (std::vector<std::string>{"review-T-1", "review-T-5"}));
    // An item about a task no one knows counts for no goal.
    EXPECT_EQ(team.goalCount, 3);
    EXPECT_EQ(team.mineCount, 4);

    const InboxScreen::Shown failing = fixture.derive({Kind::failing, false});
    EXPECT_EQ(itemIDs(failing.shownItems()), (std::vector<std::string>{"failing-T-3"}));
    // The header and the chips still count the whole scope.
    EXPECT_EQ(failing.items.size(), 6u);
}

struct GoalCountCase {
    const char* name;
    std::vector<std::optional<ItemGoal>> goals;
    int count;
};

// The header's goals are told apart by id, as everywhere: a name is only what a goal shows.
TEST(InboxScreenTests, TheHeaderCountsGoalsByTheirIds)
{
    const GoalCountCase cases[] = {
        {"two goals with one name count as two", {auth, ItemGoal{"goal-auth-2", "Auth"}}, 2},
        {"one goal under a name it had before counts once", {auth, ItemGoal{"goal-auth", "Sign-in"}}, 1},
        {"items of one goal count once", {auth, billing, auth}, 2},
        {"an item about a task no one knows counts for no goal", {std::nullopt, auth}, 1},
    };
    const InboxFixture fixture;
    for (const GoalCountCase& each : cases) {
        std::vector<InboxItem> items;
        for (const std::optional<ItemGoal>& goal : each.goals)
            items.push_back(sampleItem(Kind::review, "T-" + std::to_string(items.size() + 1), "Mira", goal));
        EXPECT_EQ(fixture.derive({std::nullopt, false}, items).goalCount, each.count) << each.name;
    }
}

TEST(InboxScreenTests, ScopeMovesAsTheScreenSays)
{
    const InboxFixture fixture;
    InboxScreen::Scope scope;
    scope = InboxScreen::choosingKind(scope, Kind::approval);
    EXPECT_EQ(scope, (InboxScreen::Scope{Kind::approval, true}));
    // Chips never toggle.
    scope = InboxScreen::choosingKind(scope, Kind::approval);
    EXPECT_EQ(scope.filter, Kind::approval);
    // Any scope click clears the filter, also on the scope already chosen.
    EXPECT_EQ(InboxScreen::choosingScope(scope, true), (InboxScreen::Scope{std::nullopt, true}));
    EXPECT_EQ(InboxScreen::choosingScope(scope, false), (InboxScreen::Scope{std::nullopt, false}));
    EXPECT_EQ(InboxScreen::fromDemoWord(scope, "team"), (InboxScreen::Scope{std::nullopt, false}));
    EXPECT_EQ(InboxScreen::fromDemoWord({Kind::review, false}, "Team"), (InboxScreen::Scope{std::nullopt, true}));

    // The last failing item gone: the screen falls back to All by itself.
    std::vector<InboxItem> without = fixture.inbox;
    std::erase_if(without, [](const InboxItem& each) { return each.kind == Kind::failing; });
    const InboxScreen::Scope failing{Kind::failing, false};
    EXPECT_EQ(InboxScreen::settled(failing, fixture.derive(failing)), failing);
    EXPECT_EQ(InboxScreen::settled(failing, fixture.derive(failing, without)), (InboxScreen::Scope{std::nullopt, false}));
}

TEST(InboxScreenTests, PrimaryActionTakesTheFirstShownItemOfTheTask)
{
    const InboxFixture fixture;
    const InboxScreen::Shown mine = fixture.derive({});
    EXPECT_EQ(InboxScreen::primaryItem(mine, "T-2")->id(), "mention-T-2");
    EXPECT_FALSE(InboxScreen::primaryItem(mine, "T-3"));
    const InboxScreen::Shown approvals = fixture.derive({Kind::approval, true});
    EXPECT_EQ(InboxScreen::primaryItem(approvals, "T-2")->id(), "approval-T-2");
    EXPECT_FALSE(InboxScreen::primaryItem(approvals, "T-1"));
}

TEST(InboxScreenTests, CaughtUpOffersTheTeamOnlyFromForYou)
{
    EXPECT_EQ(InboxScreen::caughtUpDetail(true), "Nothing needs your review, approval or answer right now.");
    EXPECT_EQ(InboxScreen::caughtUpDetail(false), "Nothing across the team is waiting on a person right now.");
    EXPECT_EQ(InboxScreen::caughtUpAction(true, 4), "4 waiting on the team");
    EXPECT_FALSE(InboxScreen::caughtUpAction(true, 0));
    EXPECT_FALSE(InboxScreen::caughtUpAction(false, 4));
}

} // namespace
