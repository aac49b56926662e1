#include <TarvoKit/Client/FeedState.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Wire;

Task task(std::string id, std::string title = "")
{
    Task t;
    t.id = std::move(id);
    t.goal = "g";
    t.title = std::move(title);
    return t;
}

std::string picture(const FeedState& state)
{
    std::string out;
    for (const auto& t : state.tasks)
        out += t.id + (t.title.empty() ? "" : ":" + t.title) + " ";
    return out;
}

// The task list is a public value: whatever a caller writes into it between messages, updates
// still replace the first task with their id and new tasks still go to the front.
TEST(FeedStateIndex, UpdatesFollowDirectWritesToTheList)
{
    const struct {
        const char* name;
        std::function<void(std::vector<Task>&)> write;
        const char* update;
        const char* expected;
    } cases[] = {
        {"nothing written", [](auto&) {}, "b", "c a b:new "},
        {"same length, same buffer, other ids", [](auto& tasks) { tasks = {task("x"), task("b"), task("y")}; }, "b", "x b:new y "},
        {"an id renamed in place", [](auto& tasks) { tasks[2].id = "z"; }, "b", "b:new c a z "},
        {"appended", [](auto& tasks) { tasks.push_back(task("d")); }, "d", "c a b d:new "},
        {"inserted at the front", [](auto& tasks) { tasks.insert(tasks.begin(), task("e")); }, "b", "e c a b:new "},
        {"erased", [](auto& tasks) { tasks.erase(tasks.begin()); }, "c", "c:new a b "},
        {"cleared", [](auto& tasks) { tasks.clear(); }, "b", "b:new "},
        {"swapped", [](auto& tasks) { std::swap(tasks[0], tasks[2]); }, "c", "b a c:new "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FeedState state;
        state.apply(ServerToClientTaskUpdated{task("b")});
        state.apply(ServerToClientTaskUpdated{task("a")});
        state.apply(ServerToClientTaskUpdated{task("c")});
        c.write(state.tasks);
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
}

} // namespace
