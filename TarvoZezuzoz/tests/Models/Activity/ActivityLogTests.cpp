#include <TarvoZezuzoz/Models/Activity/ActivityLog.h>
#include <TarvoZezuzoz/Models/Inbox/Inbox.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Filter = ActivityLog::Filter;

Agent member(std::string name, std::string login)
{
    return Agent{std::move(name), ColorPair::fromHex(0x111111, 0x222222), true, std::move(login), false};
}

ZezuzozTask viewModel(std::string id, Agent owner)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.owner = std::move(owner);
    return task;
}

Wire::Task wireTask(std::string id, std::vector<Wire::TaskEvent> events)
{
    Wire::Task task;
    task.id = std::move(id);
    task.events = std::move(events);
    return task;
}

std::vector<std::string> ids(const std::vector<ActivityLog::Entry>& entries)
{
    std::vector<std::string> result;
    for (const auto& entry : entries)
        result.push_back(entry.id);
    return result;
}

// Resolves logins to people named after them and counts how often it is asked.
struct CountingResolver {
    int* calls;
    Agent operator()(const std::string& login) const
    {
        ++*calls;
        return member("Person " + login, login);
    }
};

TEST(LiveActivity, NothingInNothingOut)
{
    int calls = 0;
    const auto empty = ActivityLog::live(std::vector<Wire::Task>{}, {}, CountingResolver{&calls});
    EXPECT_TRUE(empty.entries.empty());
    const auto eventless = ActivityLog::live({wireTask("A", {})}, {viewModel("A", member("a", "a"))},
        CountingResolver{&calls});
    for (const auto filter : allActivityFilters)
        EXPECT_TRUE(eventless.entriesFor(filter, member("a", "a")).empty());
}

TEST(LiveActivity, NewestFirstStableWithinEqualTimes)
{
    int calls = 0;
    const auto log = ActivityLog::live(
        {wireTask("A", {{"ann", "one", 100}, {"ann", "two", 100}, {"builder", "three", 100}}),
            wireTask("B", {{"bo", "newer", 200}, {"ann", "oldest", 50}}),
            wireTask("Ghost", {{"ann", "no view model", 999}})},
        {viewModel("A", member("Ann", "ann")), viewModel("B", member("Bo", "bo")),
            viewModel("A", member("Other", "other"))},
        CountingResolver{&calls});
    EXPECT_EQ(ids(log.entries), (std::vector<std::string>{"B-0", "A-0", "A-1", "A-2", "B-1"}));
    EXPECT_EQ(log.entries[1].task->owner.name, "Ann");
    EXPECT_EQ(log.entries[1].at, 100u);
    EXPECT_FALSE(log.entries[1].label);
    EXPECT_EQ(log.entries[0].who.name, "Person bo");
    EXPECT_EQ(calls, 3);
}

TEST(LiveActivity, AgentLoginsAreExact)
{
    int calls = 0;
    const auto log = ActivityLog::live(
        {wireTask("A", {{"zezuzoz", "merged", 4}, {"reviewer", "reviewed", 3}, {"Reviewer", "typed", 2},
                           {"ann", "said", 1}})},
        {viewModel("A", member("Ann", "ann"))}, CountingResolver{&calls});
    const auto me = member("Ann", "ann");
    EXPECT_EQ(ids(log.entriesFor(Filter::agents, me)), (std::vector<std::string>{"A-0", "A-1"}));
    EXPECT_EQ(ids(log.entriesFor(Filter::people, me)), (std::vector<std::string>{"A-2", "A-3"}));
    EXPECT_EQ(log.entriesFor(Filter::everyone, me).size(), 4u);
}

TEST(ActivityFilters, MineMatchesTheSignedInMemberByLogin)
{
    int calls = 0;
    const auto log = ActivityLog::live({wireTask("A", {{"ann", "x", 2}}), wireTask("B", {{"ann", "y", 1}}),
                                           wireTask("C", {{"ann", "z", 0}})},
        {viewModel("A", member("Ann", "ann")), viewModel("B", member("Ann", "someone-else")),
            viewModel("C", Agent{"Ann", {}, true, std::nullopt, false})},
        CountingResolver{&calls});
    EXPECT_EQ(ids(log.entriesFor(Filter::mine, member("Ann Renamed", "ann"))), (std::vector<std::string>{"A-0"}));
    EXPECT_TRUE(log.entriesFor(Filter::mine, Agent{"Ann", {}, true, std::nullopt, false}).empty());
    EXPECT_TRUE(log.entriesFor(Filter::mine, ZezuzozData::me()).empty());
}

TEST(ActivityFilters, RawValuesExactly)
{
    EXPECT_EQ(activityFilterFromRaw("My tasks"), Filter::mine);
    EXPECT_EQ(activityFilterFromRaw("my tasks"), std::nullopt);
    EXPECT_EQ(activityFilterFromRaw("mine"), std::nullopt);
    for (const auto filter : allActivityFilters)
        EXPECT_EQ(activityFilterFromRaw(rawValue(filter)), filter);
    EXPECT_EQ(rawValue(Filter::everyone), "Everyone");
}

TEST(ActivityEntries, TimeTextPrefersTheLabel)
{
    auto ago = [](std::uint64_t at) { return "ago " + std::to_string(at); };
    ActivityLog::Entry entry;
    EXPECT_EQ(entry.timeText(ago), "");
    entry.at = 5;
    EXPECT_EQ(entry.timeText(ago), "ago 5");
    entry.label = "12m";
    EXPECT_EQ(entry.timeText(ago), "12m");
}

TEST(ActivityCache, RebuildsOnlyForANewKey)
{
    ActivityLog::Cache cache;
    std::vector<bool> builtLive;
    auto build = [&builtLive](bool live) {
        builtLive.push_back(live);
        ActivityLog log;
        log.entries.resize(builtLive.size());
        return log;
    };
    const auto* first = &cache.read({1, false}, build);
    EXPECT_EQ(&cache.read({1, false}, build), first);
    EXPECT_EQ(cache.builds(), 1);
    EXPECT_EQ(cache.read({2, false}, build).entries.size(), 2u);
    EXPECT_EQ(cache.builds(), 2);
    cache.read({2, true}, build);
    EXPECT_EQ(cache.builds(), 3);
    EXPECT_EQ(builtLive, (std::vector{false, false, true}));
}

// Reads "12m", "2h", "3d" the way the app's reader does.
int minutesOf(const std::string& when)
{
    const int n = std::atoi(when.c_str());
    if (when.ends_with('h'))
        return n * 60;
    if (when.ends_with('d'))
        return n * 1440;
    return n;
}

ZezuzozTask withLines(std::string id, std::vector<ActivityItem> lines)
{
    auto task = viewModel(std::move(id), ZezuzozData::me());
    task.activity = std::move(lines);
    return task;
}

const auto tenOClock = std::chrono::sys_days{std::chrono::year{2026} / 10 / 20} + std::chrono::hours{10};
const std::uint64_t tenOClockMs =
    static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(tenOClock.time_since_epoch()).count());

TEST(DemoActivity, NoLinesNoEntries)
{
    const std::vector<Agent> people{ZezuzozData::me()};
    EXPECT_TRUE(ActivityLog::mock({}, minutesOf, tenOClock, people).entries.empty());
    EXPECT_TRUE(ActivityLog::mock({withLines("A", {})}, minutesOf, tenOClock, people).entries.empty());
}

TEST(DemoActivity, OrderedByMinutesThenTaskThenLine)
{
    int calls = 0;
    auto counting = [&calls](const std::string& when) {
        ++calls;
        return minutesOf(when);
    };
    const auto log = ActivityLog::mock(
        {withLines("A", {{"Linnea", "a0", "5m"}, {"Linnea", "a1", "2h"}}),
            withLines("B", {{"Oskar", "b0", "5m"}, {"Oskar", "b1", "1m"}})},
        counting, tenOClock, {ZezuzozData::me(), ZezuzozData::oskar()});
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(ids(log.entries), (std::vector<std::string>{"B-1", "A-0", "B-0", "A-1"}));
    EXPECT_EQ(log.entries[1].at, log.entries[2].at);
    EXPECT_EQ(log.entries[3].at, tenOClockMs - 7'200'000);
    EXPECT_EQ(log.entries[3].label, "2h");
    EXPECT_EQ(log.entries[3].timeText([](std::uint64_t) { return std::string("computed"); }), "2h");
}

TEST(DemoActivity, ActorsResolveByFirstOrFullName)
{
    const std::vector<Agent> people{member("Sam Lee", "slee"), member("Sam Park", "spark"), member("Ria", "ria")};
    const auto log = ActivityLog::mock(
        {withLines("A", {{"Sam", "first word", "1m"}, {"Sam Park", "full name", "2m"}, {"planner", "agent", "3m"}})},
        minutesOf, tenOClock, people);
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].who.github, "slee");
    EXPECT_FALSE(log.entries[0].isAgent);
    EXPECT_EQ(log.entries[1].who.github, "spark");
    EXPECT_TRUE(log.entries[2].isAgent);
    EXPECT_EQ(log.entries[2].who.name, "planner");
    EXPECT_EQ(log.entries[2].who.color, Palette::building);
    EXPECT_FALSE(log.entries[2].who.isHuman);
    EXPECT_EQ(ids(log.entriesFor(Filter::agents, people[0])), (std::vector<std::string>{"A-2"}));
}

TEST(DemoActivity, TimesBefore1970BecomeZero)
{
    const auto log = ActivityLog::mock({withLines("A", {{"x", "ancient", "99999999d"}, {"x", "recent", "1m"}})},
        [](const std::string& when) { return when == "1m" ? 1 : 2'000'000'000; }, tenOClock, {});
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[1].id, "A-0");
    EXPECT_EQ(log.entries[1].at, 0u);
}

TEST(DemoActivity, AnAgeBeyond32BitMinutesStaysInThePast)
{
    // 99999999 days is 143,999,998,560 minutes: narrowed to 32 bits it wraps negative, a time after now.
    const auto log = ActivityLog::mock({withLines("A", {{"x", "ancient", "99999999d"}, {"x", "recent", "1m"}})},
        [](const std::string& when) { return Inbox::minutesAgo(when); }, tenOClock, {});
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].id, "A-1");
    EXPECT_EQ(log.entries[1].id, "A-0");
    EXPECT_EQ(log.entries[1].at, 0u);
}

TEST(DemoActivity, SampleTasksFeed)
{
    const LiveData live;
    const auto log = ActivityLog::mock(ZezuzozData::seedTasks(), minutesOf, tenOClock, ZezuzozData::people(live));
    EXPECT_EQ(log.entries.size(), 12u);
    EXPECT_TRUE(std::ranges::is_sorted(log.entries, std::greater<>(), [](const auto& entry) { return *entry.at; }));
    EXPECT_EQ(log.entries.front().id, "ATL-147-0");
    const auto mine = log.entriesFor(Filter::mine, ZezuzozData::me());
    EXPECT_FALSE(mine.empty());
    for (const auto& entry : mine)
        EXPECT_EQ(entry.task->owner, ZezuzozData::me());
}

} // namespace

namespace {

// What a feed shows of each entry, in order.
std::vector<std::string> shownEntries(const ActivityLog& log)
{
    std::vector<std::string> shown;
    for (const auto& entry : log.entries)
        shown.push_back(entry.id + " " + entry.text + " " + entry.task->title + " " + std::to_string(entry.at.value_or(0)));
    return shown;
}

std::vector<std::string_view> taskOrder(const std::vector<ZezuzozTask>& tasks)
{
    std::vector<std::string_view> order;
    for (const auto& task : tasks)
        order.push_back(task.id);
    return order;
}

} // namespace

// Taking in only the changed tasks gives the feed a whole build gives: equal times ordered by task,
// lines added, taken away and retitled, tasks added and removed.
TEST(DemoActivity, ReplacingChangedTasksGivesTheWholeBuild)
{
    const std::vector<Agent> people{ZezuzozData::me(), ZezuzozData::oskar()};
    const std::vector<ZezuzozTask> before{withLines("A", {{"Linnea", "a0", "5m"}, {"Linnea", "a1", "2h"}}),
                                          withLines("B", {{"Oskar", "b0", "5m"}, {"Builder", "b1", "1m"}}),
                                          withLines("C", {{"Planner", "c0", "5m"}, {"Oskar", "c1", "3d"}})};
    const struct {
        const char* name;
        std::function<void(std::vector<ZezuzozTask>&)> change;
        std::vector<std::string> changed;
    } cases[] = {
        {"a new line at a time others share", [](auto& tasks) { tasks[1].activity.push_back({"Builder", "b2", "5m"}); }, {"B"}},
        {"the first task's new newest line", [](auto& tasks) { tasks[0].activity.push_back({"Linnea", "a2", "0m"}); }, {"A"}},
        {"lines taken away", [](auto& tasks) { tasks[2].activity.clear(); }, {"C"}},
        {"a retitled task", [](auto& tasks) { tasks[0].title = "Renamed"; }, {"A"}},
        {"two tasks at once",
         [](auto& tasks) {
             tasks[0].activity.erase(tasks[0].activity.begin());
             tasks[2].activity.push_back({"Planner", "c2", "5m"});
         },
         {"A", "C"}},
        {"a task added between others",
         [](auto& tasks) { tasks.insert(tasks.begin() + 1, withLines("D", {{"Oskar", "d0", "5m"}, {"Oskar", "d1", "2h"}})); },
         {"D"}},
        {"a task removed", [](auto& tasks) { tasks.erase(tasks.begin()); }, {"A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActivityLog feed = ActivityLog::mock(before, minutesOf, tenOClock, people);
        std::vector<ZezuzozTask> after = before;
        c.change(after);
        std::vector<ZezuzozTask> touched;
        for (const auto& task : after)
            if (std::ranges::find(c.changed, task.id) != c.changed.end())
                touched.push_back(task);
        feed.replaceTasks(c.changed, ActivityLog::mock(touched, minutesOf, tenOClock, people), taskOrder(after));
        EXPECT_EQ(shownEntries(feed), shownEntries(ActivityLog::mock(after, minutesOf, tenOClock, people)));
    }
}

// The live feed likewise, with equal times, some at zero.
TEST(LiveActivity, ReplacingAChangedTaskGivesTheWholeBuild)
{
    int calls = 0;
    const std::vector<ZezuzozTask> tasks{viewModel("A", member("a", "a")), viewModel("B", member("b", "b"))};
    std::vector<Wire::Task> wire{wireTask("A", {{"builder", "a0", 20}, {"a", "a1", 0}}),
                                 wireTask("B", {{"b", "b0", 20}, {"planner", "b1", 0}})};
    ActivityLog feed = ActivityLog::live(wire, tasks, CountingResolver{&calls});
    wire[0].events.push_back({"a", "a2", 20});
    wire[0].events.push_back({"a", "a3", 0});
    feed.replaceTasks({"A"}, ActivityLog::live(std::vector<Wire::Task>{wire[0]}, tasks, CountingResolver{&calls}), {"A", "B"});
    EXPECT_EQ(shownEntries(feed), shownEntries(ActivityLog::live(wire, tasks, CountingResolver{&calls})));
}
