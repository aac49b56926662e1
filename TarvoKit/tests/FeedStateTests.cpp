#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Client/GoalOverview.h>
#include <TarvoKit/Wire/ClientMessageTasks.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <gtest/gtest.h>

namespace {

using namespace Wire;

Task task(std::string id, std::string goal = "g", TaskState state = TaskState::building, std::uint64_t updatedAt = 0)
{
    Task t;
    t.id = std::move(id);
    t.goal = std::move(goal);
    t.state = state;
    t.updatedAt = updatedAt;
    return t;
}

template <class Tasks>
std::vector<std::string> ids(const Tasks& tasks)
{
    std::vector<std::string> out;
    for (const auto& t : tasks)
        out.push_back(t.id);
    return out;
}

ServerToClientSnapshot snapshot(std::vector<Task> tasks, std::optional<std::vector<GoalTally>> tallies = std::nullopt)
{
    ServerToClientSnapshot s;
    s.org = "acme";
    s.me.login = "ada";
    s.tasks = std::move(tasks);
    s.tallies = std::move(tallies);
    return s;
}

struct ReducerCase {
    const char* name;
    std::vector<std::string> before;
    ServerToClient message;
    std::vector<std::string> after;
};

class Reducer : public ::testing::TestWithParam<ReducerCase> {};

TEST_P(Reducer, TaskPositions)
{
    FeedState state;
    std::vector<Task> before;
    for (const auto& id : GetParam().before)
        before.push_back(task(id));
    state.apply(snapshot(std::move(before)));
    EXPECT_EQ(state.apply(GetParam().message).notice, std::nullopt);
    EXPECT_EQ(ids(state.tasks()), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, Reducer,
    ::testing::Values(ReducerCase{"newTaskGoesFirst", {"a", "b"}, ServerToClientTaskUpdated{task("c")}, {"c", "a", "b"}},
                      ReducerCase{"updateStaysInPlace", {"a", "b", "c"}, ServerToClientTaskUpdated{task("b")}, {"a", "b", "c"}},
                      ReducerCase{"removeEveryCopy", {"a", "b", "a"}, ServerToClientTaskRemoved{"a"}, {"b"}},
                      ReducerCase{"removeUnknownIsNothing", {"a"}, ServerToClientTaskRemoved{"x"}, {"a"}},
                      ReducerCase{"pageAppends", {"a"}, ServerToClientTasksPage{"g", {task("a"), task("p")}, true}, {"a", "p"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FeedState, OtherListsInsertWhereTheirRuleSays)
{
    FeedState state;
    Machine m1;
    m1.id = "m1";
    Machine m2;
    m2.id = "m2";
    state.apply(ServerToClientMachineUpdated{m1});
    state.apply(ServerToClientMachineUpdated{m2});
    state.apply(ServerToClientMachineUpdated{m1});
    ASSERT_EQ(state.machines().size(), 2u);
    EXPECT_EQ(state.machines()[1].id, "m2");
    Doc d1;
    d1.id = "d1";
    Doc d2;
    d2.id = "d2";
    state.apply(ServerToClientDocUpdated{d1});
    state.apply(ServerToClientDocUpdated{d2});
    EXPECT_EQ(state.docs().front().id, "d2");
    DocThread thread;
    thread.id = "t1";
    thread.doc = "d1";
    state.apply(ServerToClientDocThreadUpdated{thread});
    state.apply(ServerToClientDocRemoved{"d1"});
    EXPECT_EQ(state.docs().size(), 1u);
    EXPECT_EQ(state.docThreads().at("d1").size(), 1u);
}

// A page brings older tasks; a later update of one of them must replace it, not be dropped.
TEST(FeedState, UpdateOfAPagedTaskIsApplied)
{
    FeedState state;
    state.apply(snapshot({task("a")}, std::vector<GoalTally>{{"g", 3, 0, 0, 3}}));
    ASSERT_TRUE(state.olderRequest("g", 20));
    state.apply(ServerToClientTasksPage{"g", {task("old", "g", TaskState::merged, 50)}, true});
    ASSERT_TRUE(state.fetchRequest("old") == std::nullopt);
    ASSERT_TRUE(state.fetchRequest("x"));
    ASSERT_TRUE(state.fetchRequest("late"));
    state.apply(ServerToClientTasksPage{"g", {task("late", "g", TaskState::merged, 40)}, true});
    Task renamed = task("old", "g", TaskState::merged, 60);
    renamed.title = "Renamed";
    state.apply(ServerToClientTaskUpdated{renamed});
    ASSERT_NE(state.task("old"), nullptr);
    EXPECT_EQ(state.task("old")->title, "Renamed");
    EXPECT_EQ(ids(state.tasks()), (std::vector<std::string>{"a", "old", "late"}));

    // A fetched task that was already brought by a page is updated too, and the fetch ends.
    Task late = task("late", "g", TaskState::merged, 70);
    late.title = "Again";
    state.apply(ServerToClientTaskUpdated{late});
    EXPECT_EQ(state.task("late")->title, "Again");
    EXPECT_FALSE(state.fetching().contains("late"));
    EXPECT_EQ(ids(state.tasks()), (std::vector<std::string>{"a", "old", "late"}));
}

TEST(FeedState, OlderCountsAndPaging)
{
    auto counts = FeedState::olderCounts(std::vector<GoalTally>{{"g", 5, 2, 1, 8}, {"h", 0, 0, 0, 0}},
                                         {task("1", "g", TaskState::merged), task("2", "g", TaskState::merged),
                                          task("3", "g", TaskState::cancelled), task("4", "h", TaskState::closed)});
    EXPECT_EQ(counts["g"], (OlderTasks{3, 5}));
    EXPECT_EQ(counts["h"], (OlderTasks{0, 0}));
    EXPECT_TRUE(FeedState::olderCounts(std::nullopt, {task("1")}).empty());

    FeedState state;
    EXPECT_EQ(state.fetchRequest("x"), std::nullopt);
    state.apply(snapshot({}, std::vector<GoalTally>{{"g", 2, 1, 1, 4}}));
    auto first = state.olderRequest("g", 10);
    ASSERT_TRUE(first);
    const ClientMessageTasksOlder* request = &*first;
    EXPECT_EQ(request->goal, "g");
    EXPECT_EQ(request->before, std::nullopt);
    EXPECT_EQ(request->limit, 10u);
    EXPECT_EQ(state.olderRequest("g", 10), std::nullopt);

    state.apply(ServerToClientTasksPage{"g", {task("m", "g", TaskState::merged, 90), task("c", "g", TaskState::closed, 80)}, true});
    EXPECT_EQ(state.older().at("g"), (OlderTasks{1, 2}));
    const auto next = state.olderRequest("g", 10);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->before, 80u);
    EXPECT_EQ(next->beforeId, "c");

    // Repeated tasks are not added again and change no count; "more": false ends paging.
    state.apply(ServerToClientTasksPage{"g", {task("m", "g", TaskState::merged, 90)}, false});
    EXPECT_EQ(ids(state.tasks()), (std::vector<std::string>{"m", "c"}));
    EXPECT_FALSE(state.hasOlder("g"));

    ASSERT_TRUE(state.fetchRequest("zz"));
    EXPECT_EQ(state.apply(ServerToClientError{"No such task", "task.get:zz"}).notice, FeedState::Notice(FeedState::Error{"No such task"}));
    EXPECT_FALSE(state.fetching().contains("zz"));

    state.apply(snapshot({}, std::vector<GoalTally>{{"g", 2, 1, 1, 4}}));
    ASSERT_TRUE(state.fetchRequest("q"));
    ASSERT_TRUE(state.olderRequest("g", 10));
    state.apply(ServerToClientTasksPage{"g", {task("m", "g", TaskState::merged, 90)}, true});
    ASSERT_TRUE(state.olderRequest("g", 10));
    state.apply(ServerToClientDocThreads{"gone", {}});
    ASSERT_FALSE(state.fetching().empty());
    ASSERT_FALSE(state.loadingOlder().empty());
    ASSERT_FALSE(state.olderCursor().empty());
    state.apply(snapshot({}));
    EXPECT_TRUE(state.fetching().empty());
    EXPECT_TRUE(state.loadingOlder().empty());
    EXPECT_TRUE(state.olderCursor().empty());
    EXPECT_TRUE(state.older().empty());
    EXPECT_TRUE(state.docThreads().contains("gone"));
}

// A snapshot whose tasks were put in a list beforehand leaves the state a plain snapshot leaves, and
// hands back the tasks it replaced. The message keeps no storage of the tasks taken out of it: the
// thread that lets go of it is not the one that took them.
TEST(FeedState, ASnapshotWithItsTasksPreparedEqualsAPlainOne)
{
    const std::vector<GoalTally> tallies{{"g", 4, 1, 1, 6}};
    FeedState plain;
    FeedState prepared;
    for (FeedState* state : {&plain, &prepared}) {
        state->apply(snapshot({task("old1"), task("old2")}));
        ASSERT_TRUE(state->fetchRequest("q"));
    }
    const ServerToClientSnapshot next =
        snapshot({task("a", "g", TaskState::merged), task("b", "g", TaskState::closed), task("c", "h")}, tallies);
    const FeedChange plainChange = plain.apply(ServerToClient(next));

    ServerToClientSnapshot message = next;
    FeedState::SnapshotTasks tasks = FeedState::takeSnapshotTasks(message);
    EXPECT_TRUE(message.tasks.empty());
    EXPECT_EQ(message.tasks.capacity(), 0u);
    const FeedChange preparedChange = prepared.applySnapshot(std::move(message), tasks);

    EXPECT_EQ(ids(prepared.tasks()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ids(prepared.tasks()), ids(plain.tasks()));
    ASSERT_TRUE(prepared.task("b"));
    EXPECT_EQ(prepared.older(), plain.older());
    EXPECT_FALSE(prepared.older().empty());
    EXPECT_TRUE(prepared.fetching().empty());
    EXPECT_EQ(prepared.org(), "acme");
    EXPECT_TRUE(preparedChange.reset);
    EXPECT_EQ(preparedChange.reset, plainChange.reset);
    EXPECT_EQ(preparedChange.collections, plainChange.collections);
    EXPECT_EQ(ids(tasks.tasks), (std::vector<std::string>{"old1", "old2"}));
}

TEST(FeedState, SettingsAndNotices)
{
    FeedState state;
    state.apply(snapshot({}));
    state.apply(ServerToClientFollowsUpdated{{{"g", true}, {"g", false}}});
    EXPECT_EQ(state.follows().at("g"), false);
    GitHubStatus fine;
    state.apply(ServerToClientGithubStatus{fine});
    EXPECT_EQ(state.githubStatus(), std::nullopt);
    fine.incidents.push_back({"Outage", "investigating", std::nullopt});
    state.apply(ServerToClientGithubStatus{fine});
    EXPECT_TRUE(state.githubStatus());
    Member ada;
    ada.login = "ada";
    ada.role = "admin";
    state.apply(ServerToClientMembersUpdated{{ada}});
    EXPECT_EQ(state.me()->role, "admin");
    state.apply(ServerToClientMembersUpdated{{}});
    EXPECT_EQ(state.me()->role, "admin");
    EXPECT_EQ(state.apply(ServerToClientToast{"Merged", "t1"}).notice, FeedState::Notice(FeedState::Toast{"Merged", "t1"}));
}

struct VersionCase {
    const char* a;
    const char* b;
    bool older;
};

TEST(FeedState, VersionOrder)
{
    for (const VersionCase& c : {VersionCase{"1.2", "1.2.0", false}, VersionCase{"1.2.0", "1.2", false},
                                 VersionCase{"1.9", "1.10", true}, VersionCase{"1.10", "1.9", false},
                                 VersionCase{"1.2.3-beta", "1.2.3", false}, VersionCase{"1.2.3", "1.2.3-beta", false},
                                 VersionCase{"v2.0", "2.0", false}, VersionCase{"v2", "0.1", false},
                                 VersionCase{"v1.9", "v1.10", true}, VersionCase{"1..2", "1.3", true},
                                 VersionCase{"x.1", "0.2", true}, VersionCase{"", "0.0.1", true},
                                 VersionCase{"+3", "2", false}})
        EXPECT_EQ(FeedState::version(c.a, c.b), c.older) << c.a << " < " << c.b;
}

TEST(FeedState, InboxAndActivity)
{
    FeedState state;
    Task approval = task("t1", "g", TaskState::awaitingApproval, 10);
    approval.planVersion = 3;
    Task cancelled = task("t2", "g", TaskState::cancelled, 20);
    cancelled.question = Question{"Which?", {}, Role::planner, 20};
    Task closed = task("t3", "g", TaskState::closed, 30);
    closed.owner = "bob";
    closed.question = Question{"Which one?", {}, Role::planner, 10};
    Comment mention;
    mention.id = "c1";
    mention.author = "bob";
    mention.text = "see @ada";
    mention.at = 40;
    mention.mentions = std::vector<std::string>{"ada"};
    closed.comments.push_back(mention);
    closed.events = {{"planner", "planned", 5, {}}, {"bob", "edited", 7, {}}};
    state.apply(snapshot({approval, cancelled, closed}));

    const auto inbox = state.inbox("ada");
    ASSERT_EQ(inbox.size(), 3u);
    EXPECT_EQ(inbox[0].message, "bob: see @ada");
    EXPECT_EQ(inbox[0].id(), "mention-c1");
    EXPECT_EQ(inbox[1].message, "Plan v3 is ready for your approval");
    EXPECT_EQ(inbox[2].id(), "question-t3");

    EXPECT_EQ(state.activity(ActivityEntry::Filter::agents, std::nullopt).front().id, "t3-0");
    EXPECT_EQ(state.activity(ActivityEntry::Filter::people, std::nullopt).front().id, "t3-1");
    EXPECT_TRUE(state.activity(ActivityEntry::Filter::mine, std::nullopt).empty());
    EXPECT_EQ(state.activity(ActivityEntry::Filter::mine, "bob").size(), 2u);
}

TEST(GoalOverview, Sections)
{
    const std::string me = "ada";
    Task hand = task("A", "g", TaskState::building);
    hand.hand = Hand{HandReason::needsInput, "Help", 1, "ada", {}};
    Task review = task("B", "g", TaskState::reviewing);
    review.requested = {"ada"};
    Task question = task("C", "g", TaskState::planning);
    question.owner = "ada";
    question.question = Question{"Q?", {}, Role::planner, 1};
    Task approval = task("D", "g", TaskState::awaitingApproval);
    approval.planVersion = 2;
    Task queuedLate = task("E", "g", TaskState::planning);
    queuedLate.queueRank = 5;
    Task queuedEarly = task("F", "g", TaskState::planning);
    queuedEarly.queueRank = 5;
    Task landed = task("G", "g", TaskState::merged, 1000);
    Task tooOld = task("H", "g", TaskState::merged, 999);
    const std::uint64_t now = 1000 + 604'800'000;

    const GoalOverview overview({hand, review, question, approval, queuedLate, queuedEarly, landed, tooOld}, me, now);
    std::vector<std::string> needs;
    for (const auto& w : overview.needsYou)
        needs.push_back(w.task.id);
    EXPECT_EQ(needs, (std::vector<std::string>{"B", "A", "C", "D"}));
    EXPECT_EQ(overview.needsYou[3].why, "Plan v2 is ready for your approval");
    EXPECT_EQ(ids(overview.queued_), (std::vector<std::string>{"E", "F"}));
    EXPECT_EQ(ids(overview.recentlyLanded), (std::vector<std::string>{"G"}));
    EXPECT_FALSE(overview.isQuiet());
    EXPECT_TRUE(GoalOverview({landed}, me, now).isQuiet());
    EXPECT_TRUE(GoalOverview({hand}, std::nullopt, now).needsYou.empty());
    EXPECT_EQ(GoalOverview::reason(4), std::nullopt);
}

} // namespace
