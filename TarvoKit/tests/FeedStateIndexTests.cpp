#include "FeedTesting.h"

#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Wire;

std::string picture(const FeedState& state)
{
    std::string out;
    for (const auto& t : state.tasks())
        out += t.id + (t.title.empty() ? "" : ":" + t.title) + " ";
    return out;
}

// Whatever changed the task list before, updates still replace the first task with their id and
// new tasks still go to the front.
TEST(FeedStateIndex, UpdatesFindTheirTaskAfterEveryKindOfChange)
{
    const struct {
        const char* name;
        std::function<void(FeedState&)> change;
        const char* update;
        const char* expected;
    } cases[] = {
        {"nothing changed", [](auto&) {}, "b", "c a b:new "},
        {"a new task in front", [](auto& state) { state.apply(ServerToClientTaskUpdated{task("e")}); }, "b", "e c a b:new "},
        {"a task removed", [](auto& state) { state.apply(ServerToClientTaskRemoved{"c"}); }, "b", "a b:new "},
        {"a removed task comes back", [](auto& state) { state.apply(ServerToClientTaskRemoved{"c"}); }, "c", "c:new a b "},
        {"a page appended",
         [](auto& state) { state.apply(ServerToClientTasksPage{"g", {task("d"), task("a")}, true}); }, "d", "c a b d:new "},
        {"a snapshot with other tasks",
         [](auto& state) {
             ServerToClientSnapshot snapshot;
             snapshot.tasks = {task("x"), task("b"), task("y")};
             state.apply(std::move(snapshot));
         },
         "b", "x b:new y "},
        {"an empty snapshot", [](auto& state) { state.apply(ServerToClientSnapshot{}); }, "b", "b:new "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FeedState state;
        state.apply(ServerToClientTaskUpdated{task("b")});
        state.apply(ServerToClientTaskUpdated{task("a")});
        state.apply(ServerToClientTaskUpdated{task("c")});
        c.change(state);
        state.apply(ServerToClientTaskUpdated{task(c.update, "new")});
        EXPECT_EQ(picture(state), c.expected);
        ASSERT_NE(state.task(c.update), nullptr);
        EXPECT_EQ(state.task(c.update)->title, "new");
    }
}

TEST(FeedStateIndex, CopiesAndSnapshotsKeepTheirOwnPositions)
{
    FeedState state;
    state.apply(ServerToClientTaskUpdated{task("a")});
    FeedState copy = state;
    copy.apply(ServerToClientTaskUpdated{task("b")});
    state.apply(ServerToClientTaskUpdated{task("a", "x")});
    EXPECT_EQ(picture(state), "a:x ");
    EXPECT_EQ(picture(copy), "b a ");

    ServerToClientSnapshot snapshot;
    snapshot.tasks = {task("p"), task("q"), task("p", "second")};
    state.apply(std::move(snapshot));
    state.apply(ServerToClientTaskUpdated{task("p", "first")});
    EXPECT_EQ(picture(state), "p:first q p:second ") << "the first task with the id is replaced";
    state.apply(ServerToClientTaskRemoved{"p"});
    state.apply(ServerToClientTaskUpdated{task("q", "kept")});
    state.apply(ServerToClientTasksPage{"g", {task("r"), task("q")}, true});
    state.apply(ServerToClientTaskUpdated{task("r", "paged")});
    EXPECT_EQ(picture(state), "q:kept r:paged ");
    EXPECT_EQ(state.task("p"), nullptr);

    FeedState moved = std::move(copy);
    copy = state;
    EXPECT_EQ(picture(moved), "b a ");
    EXPECT_EQ(picture(copy), "q:kept r:paged ");
}

// The straightforward fold of task messages: a plain vector, new tasks put in front, an update
// replacing the first task with its id, a removal taking every task with it.
struct PlainFold {
    std::list<Task> tasks;

    FeedIdChanges apply(Task&& task)
    {
        FeedIdChanges change;
        const auto held = std::find_if(tasks.begin(), tasks.end(), [&](const Task& t) { return t.id == task.id; });
        if (held == tasks.end()) {
            change.added.push_back(task.id);
            tasks.insert(tasks.begin(), std::move(task));
        } else if (!(*held == task)) {
            change.updated.push_back(task.id);
            *held = std::move(task);
        }
        return change;
    }

    FeedIdChanges remove(const std::string& id)
    {
        FeedIdChanges change;
        if (tasks.remove_if([&](const Task& t) { return t.id == id; }) > 0)
            change.removed.push_back(id);
        return change;
    }
};

// Thousands of new tasks, updates (some of them changing nothing) and removals in a random order,
// enough to fill the store's blocks, reuse the spots of removed tasks and outgrow the memory the
// first tasks took: every message reports the same change as the plain fold, and the list, its
// positions and its lookups stay the same as the fold's.
TEST(FeedStateIndex, ARandomRunOfTaskMessagesFoldsLikeAPlainList)
{
    std::mt19937 random(20'260'101);
    std::uniform_int_distribution<int> idOf(0, 3999);
    std::uniform_int_distribution<int> kindOf(0, 9);
    FeedState state;
    PlainFold fold;
    ServerToClientSnapshot snapshot;
    for (int i = 0; i < 1000; ++i) {
        snapshot.tasks.push_back(task("t" + std::to_string(i), "held"));
        fold.tasks.push_back(snapshot.tasks.back());
    }
    state.apply(std::move(snapshot));
    for (int step = 0; step < 12'000; ++step) {
        const std::string id = "t" + std::to_string(idOf(random));
        const int kind = kindOf(random);
        FeedChange change;
        FeedIdChanges expected;
        if (kind == 0) {
            change = state.apply(ServerToClientTaskRemoved{id});
            expected = fold.remove(id);
        } else {
            // One message in three repeats the title the task may already have.
            const std::string title = kind < 4 ? "same" : "step " + std::to_string(step);
            change = state.apply(ServerToClientTaskUpdated{task(id, title)});
            expected = fold.apply(task(id, title));
        }
        ASSERT_EQ(change.tasks, expected) << "step " << step << " on " << id;
        ASSERT_EQ(state.tasks().size(), fold.tasks.size()) << "step " << step;
        if (step % 1000 == 999) {
            std::size_t at = 0;
            for (const Task& folded : fold.tasks) {
                ASSERT_EQ(state.tasks()[at], folded) << "position " << at << " after step " << step;
                ASSERT_EQ(state.taskIndex(folded.id), at);
                ++at;
            }
            EXPECT_TRUE(std::equal(state.tasks().begin(), state.tasks().end(), fold.tasks.begin(), fold.tasks.end()));
        }
    }
}

} // namespace
