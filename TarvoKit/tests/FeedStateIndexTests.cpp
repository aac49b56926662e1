#include "FeedTesting.h"

#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <gtest/gtest.h>

#include <functional>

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

} // namespace
