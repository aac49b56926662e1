#include "FeedTesting.h"

#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Wire;

Machine machine(std::string id, bool online)
{
    Machine m;
    m.id = std::move(id);
    m.online = online;
    return m;
}

Recurring run(std::string id, std::string title)
{
    Recurring r;
    r.id = std::move(id);
    r.goal = "g";
    r.title = std::move(title);
    return r;
}

// A state holding tasks a and b, machine m1 online, ada online, run r1 and one thread of doc d1.
FeedState organisation()
{
    ServerToClientSnapshot snapshot;
    snapshot.org = "acme";
    snapshot.me.login = "ada";
    snapshot.me.role = "member";
    snapshot.members = {snapshot.me};
    snapshot.tasks = {task("a"), task("b")};
    snapshot.machines = {machine("m1", true)};
    snapshot.online = {Presence{"ada", std::nullopt, 1, std::nullopt}};
    snapshot.recurring = std::vector<Recurring>{run("r1", "Nightly")};
    FeedState state;
    state.apply(std::move(snapshot));
    DocThread thread;
    thread.id = "t1";
    thread.doc = "d1";
    state.apply(ServerToClientDocThreadUpdated{thread});
    return state;
}

FeedChange changed(FeedCollection collection, std::function<void(FeedChange&)> ids = {})
{
    FeedChange change;
    change.mark(collection);
    if (ids)
        ids(change);
    return change;
}

struct ChangeCase {
    const char* name;
    ServerToClient message;
    FeedChange expected;
};

class Changes : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(Changes, SayWhatChanged)
{
    FeedState state = organisation();
    EXPECT_EQ(state.apply(GetParam().message), GetParam().expected);
}

Member adaAsAdmin()
{
    Member ada;
    ada.login = "ada";
    ada.role = "admin";
    return ada;
}

DocThread thread(std::string id, std::string doc)
{
    DocThread t;
    t.id = std::move(id);
    t.doc = std::move(doc);
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Messages, Changes,
    ::testing::Values(
        ChangeCase{"newTask", ServerToClientTaskUpdated{task("c")},
                   changed(FeedCollection::tasks, [](auto& c) { c.tasks.added = {"c"}; })},
        ChangeCase{"changedTask", ServerToClientTaskUpdated{task("b", "new")},
                   changed(FeedCollection::tasks, [](auto& c) { c.tasks.updated = {"b"}; })},
        ChangeCase{"equalTaskIsNoChange", ServerToClientTaskUpdated{task("b")}, FeedChange{}},
        ChangeCase{"removedTask", ServerToClientTaskRemoved{"a"},
                   changed(FeedCollection::tasks, [](auto& c) { c.tasks.removed = {"a"}; })},
        ChangeCase{"removingAnUnknownTaskIsNoChange", ServerToClientTaskRemoved{"zz"}, FeedChange{}},
        ChangeCase{"pageAddsOnlyNewTasks", ServerToClientTasksPage{"g", {task("a"), task("p")}, true},
                   [] {
                       FeedChange change = changed(FeedCollection::tasks, [](auto& c) { c.tasks.added = {"p"}; });
                       change.mark(FeedCollection::paging);
                       return change;
                   }()},
        ChangeCase{"machineOffline", ServerToClientMachineUpdated{machine("m1", false)},
                   changed(FeedCollection::machines, [](auto& c) { c.machines.updated = {"m1"}; })},
        ChangeCase{"machineRemoved", ServerToClientMachineRemoved{"m1"},
                   changed(FeedCollection::machines, [](auto& c) { c.machines.removed = {"m1"}; })},
        ChangeCase{"newThread", ServerToClientDocThreadUpdated{thread("t2", "d1")},
                   changed(FeedCollection::docThreads, [](auto& c) { c.threadsOf = {"d1"}; })},
        ChangeCase{"sameThreadsAreNoChange", ServerToClientDocThreads{"d1", {thread("t1", "d1")}}, FeedChange{}},
        ChangeCase{"samePresenceIsNoChange", ServerToClientPresence{{Presence{"ada", std::nullopt, 1, std::nullopt}}}, FeedChange{}},
        ChangeCase{"presence", ServerToClientPresence{{}}, changed(FeedCollection::online)},
        ChangeCase{"runChanged", ServerToClientRecurringUpdated{run("r1", "Weekly")},
                   changed(FeedCollection::recurring, [](auto& c) { c.recurring.updated = {"r1"}; })},
        ChangeCase{"runAdded", ServerToClientRecurringUpdated{run("r2", "Daily")},
                   changed(FeedCollection::recurring, [](auto& c) { c.recurring.added = {"r2"}; })},
        ChangeCase{"runDeleted", ServerToClientRecurringDeleted{"r1"},
                   changed(FeedCollection::recurring, [](auto& c) { c.recurring.removed = {"r1"}; })},
        ChangeCase{"membersChangeMe", ServerToClientMembersUpdated{{adaAsAdmin()}},
                   [] {
                       FeedChange c = changed(FeedCollection::members);
                       c.mark(FeedCollection::me);
                       return c;
                   }()},
        ChangeCase{"toastChangesNothing", ServerToClientToast{"Merged", "a"},
                   [] {
                       FeedChange c;
                       c.notice = FeedToast{"Merged", "a"};
                       return c;
                   }()},
        ChangeCase{"kindNotKept", ServerToClientNoteUpdated{}, FeedChange{}},
        ChangeCase{"unknownKind", UnknownKind{"brand.new", {}}, FeedChange{}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FeedChange, SnapshotResetsEverything)
{
    FeedState state = organisation();
    const FeedChange change = state.apply(ServerToClientSnapshot{});
    EXPECT_TRUE(change.reset);
    EXPECT_TRUE(change.touches(FeedCollection::tasks));
    EXPECT_TRUE(change.touches(FeedCollection::paging));
    EXPECT_TRUE(change.tasks.empty()) << "a reset lists no ids";
    EXPECT_FALSE(change.empty());
}

TEST(FeedChange, ConnectionLostTakesEveryMachineOffline)
{
    FeedState state = organisation();
    state.apply(ServerToClientMachineUpdated{machine("m2", false)});
    state.apply(ServerToClientMachineUpdated{machine("m3", true)});
    const FeedChange change = state.connectionLost();
    EXPECT_EQ(change.machines.updated, (std::vector<std::string>{"m1", "m3"}));
    EXPECT_TRUE(change.touches(FeedCollection::machines));
    for (const Machine& m : state.machines())
        EXPECT_FALSE(m.online) << m.id;
    EXPECT_TRUE(state.connectionLost().empty()) << "nothing left to take offline";
}

// A model keeps its rows in step by the ids and the state's own order.
TEST(FeedChange, TaskRowsFollowTheChanges)
{
    FeedState state = organisation();
    const FeedChange added = state.apply(ServerToClientTaskUpdated{task("c")});
    ASSERT_EQ(added.tasks.added.size(), 1u);
    EXPECT_EQ(state.taskIndex("c"), 0u);
    EXPECT_EQ(state.taskIndex("b"), 2u);
    state.apply(ServerToClientTaskRemoved{"a"});
    EXPECT_EQ(state.taskIndex("b"), 1u);
    EXPECT_EQ(state.taskIndex("a"), std::nullopt);
    const FeedState::TaskRefs inGoal = state.tasksIn("g");
    ASSERT_EQ(inGoal.size(), 2u);
    EXPECT_EQ(&inGoal[0].get(), &state.tasks()[0]) << "views refer to the state's tasks, not copies";
}

} // namespace
