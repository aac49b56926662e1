#include "FeedTesting.h"

#include <TarvoKit/Client/TaskList.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Steps written "+a" (a new task in front), "a+" (a task added at the back), "-a" (every task with
// id a taken out) and "a=title" (the task found by id a retitled).
void step(TaskList& list, std::vector<Wire::Task>& model, const std::string& written)
{
    if (written.front() == '+') {
        list.pushFront(task(written.substr(1)));
        model.insert(model.begin(), task(written.substr(1)));
    } else if (written.back() == '+') {
        list.pushBack(task(written.substr(0, written.size() - 1)));
        model.push_back(task(written.substr(0, written.size() - 1)));
    } else if (written.front() == '-') {
        const std::string id = written.substr(1);
        const bool held = std::any_of(model.begin(), model.end(), [&](const Wire::Task& t) { return t.id == id; });
        EXPECT_EQ(list.remove(id), held) << written;
        std::erase_if(model, [&](const Wire::Task& t) { return t.id == id; });
    } else {
        const std::size_t equals = written.find('=');
        const std::string id = written.substr(0, equals);
        Wire::Task* found = list.find(id);
        ASSERT_NE(found, nullptr) << written;
        found->title = written.substr(equals + 1);
        std::find_if(model.begin(), model.end(), [&](const Wire::Task& t) { return t.id == id; })->title = found->title;
    }
}

Wire::Task titled(std::string id, std::string title)
{
    Wire::Task made = task(std::move(id));
    made.title = std::move(title);
    return made;
}

std::string picture(const TaskList& list)
{
    std::string out;
    for (const Wire::Task& t : list)
        out += t.id + (t.title.empty() ? "" : ":" + t.title) + " ";
    return out;
}

// Walking, indexing and looking up by id all agree with a plain vector that took the same steps.
void expectLike(const TaskList& list, const std::vector<Wire::Task>& model)
{
    ASSERT_EQ(list.size(), model.size());
    EXPECT_EQ(std::distance(list.begin(), list.end()), static_cast<std::ptrdiff_t>(model.size()));
    for (std::size_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(list[i].id, model[i].id) << "position " << i;
        EXPECT_EQ(list.at(i).title, model[i].title) << "position " << i;
        const auto first = std::find_if(model.begin(), model.end(), [&](const Wire::Task& t) { return t.id == model[i].id; });
        EXPECT_EQ(list.positions().find(model[i].id), static_cast<std::size_t>(first - model.begin())) << model[i].id;
    }
    EXPECT_THROW(list.at(model.size()), std::out_of_range);
}

TEST(TaskList, KeepsTheOrderOfInsertsAndRemovalsAtEveryPlace)
{
    const struct {
        const char* name;
        const char* steps;
        const char* expected;
    } cases[] = {
        {"new tasks go in front", "+a +b +c", "c b a "},
        {"pages go at the back", "a+ b+ c+", "a b c "},
        {"fronts and backs interleaved", "a+ +b c+ +d e+", "d b a c e "},
        {"taken from the front", "a+ b+ c+ +d -d", "a b c "},
        {"taken from the middle", "+a +b +c +d +e -c", "e d b a "},
        {"taken from the end", "a+ b+ +c -b", "c a "},
        {"taken from both sides of the seam", "a+ b+ +c +d -c -a", "d b "},
        {"everything taken, then more", "+a b+ -a -b +c d+", "c d "},
        {"an unknown id takes nothing", "+a -zz", "a "},
        {"a retitled task stays where it is", "+a +b +c b=new", "c b:new a "},
        {"a repeated id is found first where it stands first", "a+ b+ a+ a=x", "a:x b a "},
        {"a repeated id goes whole", "a+ b+ a+ +a -a", "b "},
        {"an id put in front again is found there", "a+ +a a=front", "a:front a "},
        {"many removals pack the list",
         "+a +b +c +d +e +f +g +h i+ j+ -b -d -f -h -a -i -c +k e=still", "k g e:still j "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaskList list;
        std::vector<Wire::Task> model;
        std::istringstream steps(c.steps);
        for (std::string written; steps >> written;) {
            step(list, model, written);
            expectLike(list, model);
        }
        EXPECT_EQ(picture(list), c.expected);
    }
}

TEST(TaskList, TasksStayAtTheirAddressWhileOthersComeAndGo)
{
    TaskList list;
    list.assign({task("a"), task("b")});
    const Wire::Task* b = &list[1];
    for (int i = 0; i < 100; ++i)
        list.pushFront(task("front" + std::to_string(i)));
    for (int i = 0; i < 100; ++i)
        list.pushBack(task("back" + std::to_string(i)));
    for (int i = 0; i < 100; ++i)
        list.remove("front" + std::to_string(i));
    list.remove("a");
    EXPECT_EQ(&list.front(), b);
    EXPECT_EQ(list.find("b"), b);
    EXPECT_EQ(list.back().id, "back99");
}

TEST(TaskList, MovesHandOverTheTasksWhereTheyStand)
{
    TaskList list;
    list.assign({task("a"), task("b")});
    list.pushFront(task("c"));
    const Wire::Task* a = list.find("a");
    TaskList moved = std::move(list);
    EXPECT_EQ(moved.find("a"), a);
    EXPECT_EQ(picture(moved), "c a b ");
    // The list moved from is empty and takes new tasks.
    EXPECT_TRUE(list.empty());
    list.pushFront(task("d"));
    EXPECT_EQ(picture(list), "d ");
    // Moving onto a list with tasks of its own lets those go.
    TaskList other;
    other.pushFront(task("x"));
    other = std::move(moved);
    EXPECT_EQ(other.find("a"), a);
    EXPECT_EQ(other.find("x"), nullptr);
    other.remove("c");
    other.pushFront(task("e"));
    EXPECT_EQ(picture(other), "e a b ");
}

// The positions name each held task's own id: replacing a task wholesale, as an update does, gives
// its id new characters in the same place, and the table grows past the room the snapshot made.
// Ids long enough to live apart from the task make a stale entry show.
TEST(TaskList, LookupsHoldWhileTasksAreReplacedAndTheTableGrows)
{
    const auto id = [](int n) { return "a-task-id-long-enough-to-be-kept-apart-" + std::to_string(n); };
    std::vector<Wire::Task> model;
    std::vector<Wire::Task> snapshot;
    for (int n = 0; n < 8; ++n) {
        snapshot.push_back(task(id(n)));
        model.push_back(task(id(n)));
    }
    TaskList list;
    list.assign(std::move(snapshot));
    for (int n = 8; n < 300; ++n) {
        list.pushFront(task(id(n)));
        model.insert(model.begin(), task(id(n)));
        if (n % 7 == 0) {
            const std::string replaced = id(n - 1);
            Wire::Task* held = list.find(replaced);
            ASSERT_NE(held, nullptr) << replaced;
            *held = titled(replaced, "replaced");
            std::find_if(model.begin(), model.end(), [&](const Wire::Task& t) { return t.id == replaced; })->title = "replaced";
        }
        if (n % 11 == 0) {
            list.remove(id(n - 5));
            std::erase_if(model, [&](const Wire::Task& t) { return t.id == id(n - 5); });
        }
    }
    // The same id again in front, then gone with the first.
    list.pushFront(titled(id(3), "again"));
    model.insert(model.begin(), titled(id(3), "again"));
    expectLike(list, model);
    EXPECT_EQ(list.find(id(3))->title, "again");
    list.remove(id(3));
    std::erase_if(model, [&](const Wire::Task& t) { return t.id == id(3); });
    expectLike(list, model);
}

TEST(TaskList, CopiesAreDeepAndAssignReplacesEverything)
{
    TaskList list;
    list.assign({task("a"), task("b")});
    list.pushFront(task("c"));
    TaskList copy = list;
    list.find("a")->title = "changed";
    list.remove("c");
    EXPECT_EQ(picture(copy), "c a b ");
    EXPECT_EQ(picture(list), "a:changed b ");
    copy.assign({task("x")});
    EXPECT_EQ(picture(copy), "x ");
    EXPECT_EQ(copy.positions().find("c"), std::nullopt);
    EXPECT_EQ(copy.find("a"), nullptr);
}

} // namespace
