#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

#include <TarvoZezuzoz/Models/Inbox/Inbox.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace statetest {
namespace {

std::vector<std::string> ids(const std::vector<InboxItem>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.id());
    return result;
}

std::vector<std::string> ids(const std::vector<ZezuzozTask>& tasks)
{
    std::vector<std::string> result;
    for (const auto& task : tasks)
        result.push_back(task.id);
    return result;
}

HandRaise handTo(const Agent& person)
{
    HandRaise hand;
    hand.assignee = person;
    return hand;
}

Agent teammate()
{
    return ZezuzozData::oskar();
}

class Inboxes : public TaskActionFixture {
protected:
    // Live: t1 in Launch is the signed-in member's, so Launch is followed; t2 in Polish is Mira's,
    // awaiting approval, mentions the member and has raised a hand to the member.
    static Wire::ServerToClientSnapshot goLiveWithTwoGoalsSnapshot()
    {
        auto first = livetest::snapshot();
        first.tasks[0].owner = "tester";
        first.tasks[1].owner = "mira";
        first.tasks[1].state = Wire::TaskState::awaitingApproval;
        first.tasks[1].comments = {Wire::Comment{.id = "c1", .author = "mira", .text = "@tester can you look?"}};
        first.tasks[1].hand = Wire::Hand{.assignee = "tester"};
        return first;
    }
    void goLiveWithTwoGoals() { goLiveWith(goLiveWithTwoGoalsSnapshot()); }
};

TEST_F(Inboxes, FollowingKeepsMentionsButHidesApprovalsOfUnfollowedGoals)
{
    goLiveWithTwoGoals();
    EXPECT_EQ(ids(*state().inbox().allInbox()), (std::vector<std::string>{"approval-t2", "mention-c1"}));
    EXPECT_EQ(state().preferences().goalScope(), Preferences::GoalScope::following);
    EXPECT_EQ(ids(*state().inbox().items()), (std::vector<std::string>{"mention-c1"}));
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    EXPECT_EQ(ids(*state().inbox().items()), (std::vector<std::string>{"approval-t2", "mention-c1"}));
    EXPECT_EQ(ids(state().inbox().items(InboxItem::Kind::approval, true)), (std::vector<std::string>{"approval-t2"}));
}

TEST_F(Inboxes, LiveMeIsTheSignedInMember)
{
    goLiveWithTwoGoals();
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    const InboxItems inbox = state().inbox().items();
    for (const auto& item : *inbox)
        EXPECT_EQ(item.assignee.github, std::optional<std::string>("tester"));
    EXPECT_EQ(ids(state().inbox().myHandRaises()), (std::vector<std::string>{"t2"}));
}

TEST_F(Inboxes, DismissingAMentionTakesItOut)
{
    goLiveWithTwoGoals();
    state().inbox().setDismissedMentions({"mention-c1"});
    EXPECT_TRUE(state().inbox().items()->empty());
}

TEST_F(Inboxes, TheBadgeCountFollowsTheInboxOnceForManyChanges)
{
    goLiveWithTwoGoals();
    std::vector<std::pair<int, int>> told;
    QObject::connect(&state().inbox(), &InboxState::waitingOnMeChanged, &state(),
                     [&](int items, int hands) { told.emplace_back(items, hands); });
    ASSERT_TRUE(livetest::waitUntil([&] { return state().inbox().waitingOnMe() == InboxState::WaitingOnMe{1, 1}; }));
    // Whatever was still due from going live is told now.
    QCoreApplication::processEvents();
    told.clear();
    // Two changes in one pass: the approval of the unfollowed goal now counts, and a mention of
    // another task is dismissed.
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    state().inbox().setDismissedMentions({"mention-c9"});
    ASSERT_TRUE(livetest::waitUntil([&] { return !told.empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{2, 1}}));
}

// The count as it was always made: every inbox item and raised hand, read from the whole list.
InboxState::WaitingOnMe recounted(const AppState& state)
{
    const Agent myself = state.taskSource().me();
    const InboxItems items = state.inbox().items();
    const auto mine = std::ranges::count_if(*items, [&](const InboxItem& item) { return isSameMember(item.assignee, myself); });
    return {static_cast<int>(mine), static_cast<int>(state.inbox().myHandRaises().size())};
}

TEST_F(Inboxes, TheCountFollowingEachChangeEqualsTheWholeRecount)
{
    goLiveWithTwoGoals();
    const auto withTask = [this](std::string id, std::string goal, const std::function<void(Wire::Task&)>& change) {
        return [this, id = std::move(id), goal = std::move(goal), change] {
            const Wire::Task* held = client().feed().task(id);
            Wire::Task task = held ? *held : livetest::task(id, goal);
            change(task);
            client().apply(Wire::ServerToClient(Wire::ServerToClientTaskUpdated{std::move(task)}));
        };
    };
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"a review asked of me", withTask("t2", "g2", [](Wire::Task& task) {
             task.state = Wire::TaskState::reviewing;
             task.requested = {"tester"};
         })},
        {"the hand lowered", withTask("t2", "g2", [](Wire::Task& task) { task.hand.reset(); })},
        {"a question on my own task", withTask("t1", "g1", [](Wire::Task& task) { task.question = Wire::Question{.text = "Which port?"}; })},
        {"a new task in an unfollowed goal", withTask("t9", "g2", [](Wire::Task& task) {
             task.state = Wire::TaskState::awaitingApproval;
             task.hand = Wire::Hand{.assignee = "tester"};
         })},
        {"a mention on the new task", withTask("t9", "g2", [](Wire::Task& task) {
             task.comments.push_back(Wire::Comment{.id = "c9", .author = "mira", .text = "@tester over to you"});
         })},
        {"every goal shown", [this] { state().preferences().setGoalScope(Preferences::GoalScope::all); }},
        {"a mention dismissed", [this] { state().inbox().setDismissedMentions({"mention-c1"}); }},
        {"my review given", withTask("t2", "g2", [](Wire::Task& task) { task.reviews = {"tester"}; })},
        {"an unchanged task sent again", withTask("t1", "g1", [](Wire::Task&) {})},
        {"followed goals only", [this] { state().preferences().setGoalScope(Preferences::GoalScope::following); }},
        {"the new task taken over by me", withTask("t9", "g2", [](Wire::Task& task) { task.owner = "tester"; })},
        {"the new task removed", [this] { client().apply(Wire::ServerToClient(Wire::ServerToClientTaskRemoved{"t9"})); }},
        {"two changes in one pass", [withTask] {
             withTask("t1", "g1", [](Wire::Task& task) { task.question.reset(); })();
             withTask("t2", "g2", [](Wire::Task& task) { task.hand = Wire::Hand{.assignee = "tester"}; })();
         }},
    };
    EXPECT_EQ(state().inbox().waitingOnMe(), recounted(state()));
    std::set<std::pair<int, int>> counts;
    for (const auto& [change, apply] : steps) {
        apply();
        const InboxState::WaitingOnMe now = state().inbox().waitingOnMe();
        EXPECT_EQ(now, recounted(state())) << "after " << change << ", read at once";
        QCoreApplication::processEvents();
        EXPECT_EQ(state().inbox().waitingOnMe(), recounted(state())) << "after " << change << ", read after the event loop";
        counts.emplace(now.inboxItems, now.handRaises);
    }
    EXPECT_GE(counts.size(), 4u) << "the table moves the count both ways";
}

// An organisation larger than one slice of the count: tasks with a hand raised to the member and
// mentions of them, in a followed goal and in one that is not.
Wire::ServerToClientSnapshot largeOrganisation()
{
    Wire::ServerToClientSnapshot snapshot = livetest::snapshot();
    snapshot.tasks[0].owner = "tester";
    const std::size_t count = 3 * InboxState::waitingOnMeSlice + 7;
    for (std::size_t i = 0; i < count; ++i) {
        Wire::Task task = livetest::task("big-" + std::to_string(i), i % 2 ? "g1" : "g2");
        task.owner = "mira";
        if (i % 10 == 0)
            task.hand = Wire::Hand{.assignee = "tester"};
        if (i % 7 == 0)
            task.comments = {Wire::Comment{.id = "m" + std::to_string(i), .author = "mira", .text = "@tester have a look"}};
        snapshot.tasks.push_back(std::move(task));
    }
    return snapshot;
}

// A large organisation arriving is counted a slice per pass of the event loop: a view that follows
// the told count keeps the last one until the new count is whole, which is told once and equals
// counting every task; a change or an exact read while the slices go gives the same end.
TEST_F(Inboxes, ALargeOrganisationIsCountedInSlicesAndToldOnceWhole)
{
    const auto apply = [this](Wire::ServerToClient message) { client().apply(std::move(message)); };
    const struct {
        const char* name;
        std::function<void()> meanwhile;
    } cases[] = {
        {"nothing else", [] {}},
        {"a task updated", [this, apply] {
             Wire::Task task = *client().feed().task("big-3");
             task.hand = Wire::Hand{.assignee = "tester"};
             apply(Wire::ServerToClientTaskUpdated{std::move(task)});
         }},
        {"a task added", [apply] {
             Wire::Task task = livetest::task("late", "g1");
             task.hand = Wire::Hand{.assignee = "tester"};
             apply(Wire::ServerToClientTaskUpdated{std::move(task)});
         }},
        {"a task removed", [apply] { apply(Wire::ServerToClientTaskRemoved{"big-10"}); }},
        {"an exact read", [this] { EXPECT_EQ(state().inbox().waitingOnMe(), recounted(state())); }},
    };
    goLiveWithTwoGoals();
    ASSERT_TRUE(livetest::waitUntil([&] { return state().inbox().toldWaitingOnMe() == InboxState::WaitingOnMe{1, 1}; }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apply(goLiveWithTwoGoalsSnapshot());
        ASSERT_TRUE(livetest::waitUntil([&] { return state().inbox().toldWaitingOnMe() == InboxState::WaitingOnMe{1, 1}; }));
        QCoreApplication::processEvents();
        std::vector<std::pair<int, int>> told;
        const auto listening = QObject::connect(&state().inbox(), &InboxState::waitingOnMeChanged, &state(),
                                                [&](int items, int hands) { told.emplace_back(items, hands); });
        apply(largeOrganisation());
        EXPECT_EQ(state().inbox().toldWaitingOnMe(), (InboxState::WaitingOnMe{1, 1})) << "the last count told while the new one is made";
        QCoreApplication::processEvents();
        c.meanwhile();
        const InboxState::WaitingOnMe whole = recounted(state());
        ASSERT_TRUE(livetest::waitUntil([&] { return !told.empty() && told.back() == std::make_pair(whole.inboxItems, whole.handRaises); }));
        EXPECT_EQ(state().inbox().toldWaitingOnMe(), whole);
        EXPECT_EQ(state().inbox().waitingOnMe(), whole);
        if (std::string_view(c.name) == "nothing else")
            EXPECT_EQ(told.size(), 1u) << "no count told before it was whole";
        QObject::disconnect(listening);
    }
}

TEST_F(Inboxes, DemoRequestsReplaceTheSampleApprovalOfTheSameTask)
{
    auto asked = sampleTask("ATL-147", TaskState::awaitingApproval);
    asked.requested = {ZezuzozData::me()};
    useTasks({asked});
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    const auto items = state().inbox().items(InboxItem::Kind::approval, false);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].message, "Your review is requested");
}

TEST_F(Inboxes, DemoSwitchesOfTheScriptedDemo)
{
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    const std::string myName = ZezuzozData::me().name;
    state().demo().setInboxTeamOnly(true);
    const InboxItems team = state().inbox().items();
    ASSERT_FALSE(team->empty());
    for (const auto& item : *team) {
        EXPECT_NE(item.kind, InboxItem::Kind::mention);
        EXPECT_NE(item.assignee.name, myName);
    }
}

// Each item as it reads on screen, so that a kept item that went stale differs.
std::vector<std::string> itemTexts(const std::vector<InboxItem>& items)
{
    std::vector<std::string> texts;
    for (const InboxItem& item : items)
        texts.push_back(item.id() + " | " + item.message + " | " + item.assignee.name + " | " + item.when + " | " + item.goalName.value_or("no goal"));
    return texts;
}

// The sample inbox built afresh from what the state holds now, as it was built on every read.
std::vector<InboxItem> demoInboxAfresh(const AppState& state)
{
    const std::vector<ZezuzozTask>& list = state.taskSource().tasks();
    return Inbox::demo(list, ZezuzozData::seedInbox(), state.taskSource().me(), state.inbox().dismissedMentions(),
        {state.demo().isEmpty(), state.demo().inboxTeamOnly()}, [&list](const std::string& id) { return taskWithID(list, id); });
}

// A task whose review is asked of the sample person.
ZezuzozTask askedOfMe(std::string id, TaskState state)
{
    ZezuzozTask task = sampleTask(std::move(id), state);
    task.requested = {ZezuzozData::me()};
    return task;
}

TEST_F(Inboxes, TheKeptDemoInboxEqualsAFreshBuildAfterEachChange)
{
    auto asked = sampleTask("ATL-147", TaskState::awaitingApproval);
    asked.requested = {ZezuzozData::me()};
    auto reviewing = sampleTask("ATL-150", TaskState::reviewing);
    reviewing.requested = {ZezuzozData::me()};
    const std::vector<ZezuzozTask> first = {asked, reviewing, sampleTask("ATL-151", TaskState::building)};
    useTasks(first);
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    const auto changedList = [this](const std::function<void(std::vector<ZezuzozTask>&)>& change) {
        return [this, change] {
            std::vector<ZezuzozTask> list = state().taskSource().tasks();
            change(list);
            useTasks(std::move(list));
        };
    };
    const auto changedTask = [changedList](std::string id, const std::function<void(ZezuzozTask&)>& change) {
        return changedList([id = std::move(id), change](std::vector<ZezuzozTask>& list) {
            for (ZezuzozTask& each : list)
                if (each.id == id)
                    change(each);
        });
    };
    const auto removedTask = [changedList](std::string id) {
        return changedList([id = std::move(id)](std::vector<ZezuzozTask>& list) {
            std::erase_if(list, [&id](const ZezuzozTask& task) { return task.id == id; });
        });
    };
    // More tasks than one change follows task by task, so the list is built whole.
    const auto manyAsked = [](std::vector<ZezuzozTask>& list) {
        for (int i = 0; i < 80; ++i)
            list.push_back(askedOfMe("GEN-" + std::to_string(i), i % 2 == 0 ? TaskState::awaitingApproval : TaskState::reviewing));
    };
    const auto firstMention = [this] {
        const std::vector<InboxItem> items = *state().inbox().allInbox();
        const auto mention = std::ranges::find(items, InboxItem::Kind::mention, &InboxItem::kind);
        return mention == items.end() ? std::optional<InboxItem>() : std::optional<InboxItem>(*mention);
    };
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"a review asked of me on a building task", changedTask("ATL-151", [](ZezuzozTask& task) {
             task.state = TaskState::reviewing;
             task.requested = {ZezuzozData::me()};
         })},
        {"a request withdrawn", changedTask("ATL-150", [](ZezuzozTask& task) { task.requested.clear(); })},
        {"a task removed", [this] {
             std::vector<ZezuzozTask> list = state().taskSource().tasks();
             std::erase_if(list, [](const ZezuzozTask& task) { return task.id == "ATL-151"; });
             useTasks(std::move(list));
         }},
        {"a mention dismissed", [&] {
             const std::optional<InboxItem> mention = firstMention();
             ASSERT_TRUE(mention) << "the sample inbox has a mention";
             state().inbox().performInboxAction(*mention);
         }},
        {"the team's items only", [this] { state().demo().setInboxTeamOnly(true); }},
        {"everything again", [this] { state().demo().setInboxTeamOnly(false); }},
        {"the first list given again", [&] { useTasks(first); }},
        {"the same list given again", [this] { useTasks(state().taskSource().tasks()); }},
        {"a plan approved from the inbox", [this] {
             const std::vector<InboxItem> items = *state().inbox().allInbox();
             const auto approval = std::ranges::find(items, "ATL-147", &InboxItem::taskID);
             ASSERT_NE(approval, items.end());
             state().inbox().performInboxAction(*approval);
             ASSERT_TRUE(livetest::waitUntil([this] { return state().taskSource().task("ATL-147")->state != TaskState::awaitingApproval; }));
         }},
        {"a request's age changed", changedTask("ATL-150", [](ZezuzozTask& task) { task.updated = "9m"; })},
        {"a request's goal renamed", changedTask("ATL-150", [](ZezuzozTask& task) { task.goalName = "Auth, renamed"; })},
        {"a task asked of me added between two others", changedList([](std::vector<ZezuzozTask>& list) {
             list.insert(list.begin() + 1, askedOfMe("ATL-149", TaskState::awaitingApproval));
         })},
        {"a request made where a sample plan waits", changedList([](std::vector<ZezuzozTask>& list) {
             list.push_back(askedOfMe("PRF-14", TaskState::awaitingApproval));
         })},
        {"that request withdrawn, so the sample plan shows", changedTask("PRF-14", [](ZezuzozTask& task) { task.requested.clear(); })},
        {"two tasks changed in one list", changedList([](std::vector<ZezuzozTask>& list) {
             for (ZezuzozTask& each : list) {
                 if (each.id == "PRF-14")
                     each.requested = {ZezuzozData::me()};
                 if (each.id == "ATL-149")
                     each.state = TaskState::reviewing;
             }
         })},
        {"the first task removed", removedTask("ATL-147")},
        {"a second task with an id already held", changedList([](std::vector<ZezuzozTask>& list) {
             list.push_back(askedOfMe("ATL-149", TaskState::awaitingApproval));
         })},
        {"a change while two tasks share an id", changedTask("ATL-150", [](ZezuzozTask& task) { task.requested.clear(); })},
        {"the shared id held once again", changedList([](std::vector<ZezuzozTask>& list) { list.pop_back(); })},
        {"many tasks asked of me at once", changedList(manyAsked)},
        {"one of many removed from the middle", removedTask("GEN-40")},
        {"many tasks changed at once", changedList([](std::vector<ZezuzozTask>& list) {
             for (ZezuzozTask& each : list)
                 if (each.id.starts_with("GEN-"))
                     each.state = each.state == TaskState::reviewing ? TaskState::awaitingApproval : TaskState::reviewing;
         })},
        {"the dismissed mention brought back among many requests", [this] { state().inbox().setDismissedMentions({}); }},
        {"the demo cleared, then a review asked", [this] {
             state().demo().clear(false);
             useTasks({askedOfMe("ATL-151", TaskState::reviewing)});
         }},
        {"requests only, one added", changedList([](std::vector<ZezuzozTask>& list) {
             list.insert(list.begin(), askedOfMe("ATL-147", TaskState::awaitingApproval));
         })},
    };
    ASSERT_EQ(itemTexts(*state().inbox().allInbox()), itemTexts(demoInboxAfresh(state())));
    std::set<std::vector<std::string>> seen;
    for (const auto& [change, apply] : steps) {
        apply();
        const std::vector<std::string> kept = itemTexts(*state().inbox().allInbox());
        EXPECT_EQ(kept, itemTexts(demoInboxAfresh(state()))) << "after " << change;
        EXPECT_EQ(itemTexts(*state().inbox().allInbox()), kept) << "read again after " << change;
        seen.insert(kept);
    }
    EXPECT_GE(seen.size(), 15u) << "the steps change the inbox";
}

// The factory's task asked of the signed-in member: a plan to approve or a change to review.
Wire::Task askedOfTester(std::string id, Wire::TaskState state)
{
    Wire::Task task = livetest::task(std::move(id));
    task.owner = "mira";
    task.state = state;
    task.requested = {"tester"};
    return task;
}

Wire::Comment mentionOfTester(std::string id)
{
    return Wire::Comment{.id = std::move(id), .author = "mira", .text = "@tester have a look?"};
}

// Signed in, the factory's updates change the inbox kept between reads task by task; after each,
// it reads as the inbox built afresh from the tasks the client holds then.
TEST_F(Inboxes, TheKeptFactoryInboxEqualsAFreshBuildAfterEachUpdate)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks = {askedOfTester("t1", Wire::TaskState::awaitingApproval), askedOfTester("t2", Wire::TaskState::reviewing),
                   livetest::task("t3"), askedOfTester("t4", Wire::TaskState::awaitingApproval)};
    first.tasks[2].owner = "tester";
    first.tasks[2].comments = {mentionOfTester("c1")};
    std::map<std::string, Wire::Task> held;
    for (const Wire::Task& task : first.tasks)
        held.emplace(task.id, task);
    goLiveWith(first);
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    const auto told = [this](Wire::ServerToClient message) {
        const std::uint64_t before = client().tasksRevision();
        reply(std::move(message), [&] { return client().tasksRevision() > before; });
    };
    const auto updated = [&held, told](std::string id, const std::function<void(Wire::Task&)>& change) {
        return [&held, told, id = std::move(id), change] {
            change(held[id]);
            told(Wire::ServerToClient(Wire::ServerToClientTaskUpdated{held[id]}));
        };
    };
    const auto removed = [&held, told](std::string id) {
        return [&held, told, id = std::move(id)] {
            held.erase(id);
            told(Wire::ServerToClient(Wire::ServerToClientTaskRemoved{id}));
        };
    };
    const auto dismissedAlso = [this](std::string id) {
        return [this, id = std::move(id)] {
            std::set<std::string> dismissed = state().inbox().dismissedMentions();
            dismissed.insert(id);
            state().inbox().setDismissedMentions(std::move(dismissed));
        };
    };
    const auto freshly = [this] { return Inbox::live(state().taskSource().tasks(), state().taskSource().me(), state().inbox().dismissedMentions()); };
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"a plan approved by the member elsewhere", updated("t1", [](Wire::Task& task) { task.approvals = {"tester"}; })},
        {"a request's title changed", updated("t2", [](Wire::Task& task) { task.title = "A task, renamed"; })},
        {"a question asked on a request", updated("t4", [](Wire::Task& task) { task.question = Wire::Question{.text = "Which way?"}; })},
        {"a new task asked of the member", updated("t5", [](Wire::Task& task) { task = askedOfTester("t5", Wire::TaskState::reviewing); })},
        {"a second mention of the member", updated("t4", [](Wire::Task& task) { task.comments.push_back(mentionOfTester("c2")); })},
        {"a mention whose comment id another task's comment has", updated("t2", [](Wire::Task& task) {
             task.comments.push_back(mentionOfTester("c1"));
         })},
        {"the first of the two mentions dismissed", dismissedAlso("mention-c1")},
        {"a request withdrawn", updated("t5", [](Wire::Task& task) { task.requested.clear(); })},
        {"the member's own task made ready for review", updated("t3", [](Wire::Task& task) { task.state = Wire::TaskState::reviewing; })},
        {"a task with a request removed", removed("t4")},
        {"the dismissed mentions brought back", [this] { state().inbox().setDismissedMentions({}); }},
        {"the removed task back with its request", updated("t4", [](Wire::Task& task) {
             task = askedOfTester("t4", Wire::TaskState::awaitingApproval);
         })},
        {"the other mention dismissed", dismissedAlso("mention-c2")},
    };
    ASSERT_EQ(itemTexts(*state().inbox().allInbox()), itemTexts(freshly()));
    std::set<std::vector<std::string>> seen;
    for (const auto& [change, apply] : steps) {
        apply();
        const std::vector<std::string> kept = itemTexts(*state().inbox().allInbox());
        EXPECT_EQ(kept, itemTexts(freshly())) << "after " << change;
        EXPECT_EQ(itemTexts(*state().inbox().allInbox()), kept) << "read again after " << change;
        seen.insert(kept);
    }
    EXPECT_GE(seen.size(), 8u) << "the steps change the inbox";
}

struct HandRow {
    const char* name;
    std::string owner;
    std::string goal;
    bool toMe;
    bool shownFollowing;
};

class HandRaises : public Inboxes, public ::testing::WithParamInterface<HandRow> {};

TEST_P(HandRaises, ShowUnderTheFollowingScopeWhenTheyConcernMe)
{
    auto raised = sampleTask("A-1", TaskState::building, GetParam().goal);
    raised.owner = GetParam().owner == "me" ? ZezuzozData::me() : teammate();
    raised.hand = handTo(GetParam().toMe ? ZezuzozData::me() : teammate());
    useTasks({raised, sampleTask("A-2", TaskState::building)});
    state().goals().setFollowing(ZezuzozData::seedGoals()[0], true);
    for (const auto& goal : ZezuzozData::seedGoals())
        state().goals().setFollowing(goal, goal.name == "Auth overhaul");
    EXPECT_EQ(state().inbox().handRaises().size(), GetParam().shownFollowing ? 1u : 0u);
    EXPECT_EQ(state().inbox().myHandRaises().size(), GetParam().toMe && GetParam().shownFollowing ? 1u : 0u);
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    EXPECT_EQ(ids(state().inbox().handRaises()), (std::vector<std::string>{"A-1"}));
}

INSTANTIATE_TEST_SUITE_P(Inbox, HandRaises,
    ::testing::Values(HandRow{"MineInUnfollowedGoal", "me", "Billing v2", false, true},
                      HandRow{"OthersInFollowedGoal", "other", "Auth overhaul", false, true},
                      HandRow{"RaisedToMe", "other", "Billing v2", true, true},
                      HandRow{"NoneOfMine", "other", "Billing v2", false, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(Inboxes, ChangeRequestsCountWhatIsNotApplied)
{
    auto task = sampleTask("A-1", TaskState::building);
    for (const auto status : {ChangeRequest::Status::queued, ChangeRequest::Status::applying, ChangeRequest::Status::applied}) {
        ChangeRequest request;
        request.status = status;
        task.changeRequests.push_back(request);
    }
    useTasks({task});
    state().operations().steer("A-1", "one more", false);
    EXPECT_EQ(state().inbox().changeRequests(taskNamed("A-1")).size(), 4u);
    EXPECT_EQ(state().inbox().changeRequests(taskNamed("A-1")).back().text, "one more");
    EXPECT_EQ(state().inbox().queuedChanges(taskNamed("A-1")), 3);
}

TEST_F(Inboxes, MarkSeenCountsOnlyWhatOthersAddedLater)
{
    auto task = sampleTask("A-1", TaskState::building);
    task.activity.assign(7, ActivityItem{"Oskar", "old", "2h"});
    useTasks({task});
    EXPECT_FALSE(state().inbox().lastViewedLabel(taskNamed("A-1")));
    EXPECT_TRUE(state().inbox().unseenChanges(taskNamed("A-1")).empty());
    const auto seen = count(state().inbox(), &InboxState::seenChanged);
    state().inbox().markSeen("A-1");
    state().inbox().markSeen("A-1");
    EXPECT_EQ(*seen, 1);
    EXPECT_EQ(state().inbox().lastViewedLabel(taskNamed("A-1")), std::optional<std::string>("earlier this session"));
    state().demo().update("A-1", [](ZezuzozTask& t) {
        t.activity.insert(t.activity.begin(), ActivityItem{"Oskar", "new", "now", ZezuzozData::oskar().github});
        t.activity.insert(t.activity.begin(), ActivityItem{"Tarvo-1", "new", "now"});
        // The person's own line, under another name; and a namesake's, which is not theirs.
        t.activity.insert(t.activity.begin(), ActivityItem{"Linnea", "new", "now", ZezuzozData::me().github});
        t.activity.insert(t.activity.begin(), ActivityItem{ZezuzozData::me().name, "new", "now", "namesake"});
    });
    EXPECT_EQ(state().inbox().unseenChanges(taskNamed("A-1")).size(), 3u);
}

TEST_F(Inboxes, SampleTasksReadTheirLastViewedTime)
{
    auto task = sampleTask("ATL-158", TaskState::building);
    task.activity = {ActivityItem{"Oskar", "a", "10m"}, ActivityItem{"Oskar", "b", "45m"}};
    useTasks({task});
    EXPECT_EQ(state().inbox().lastViewedLabel(taskNamed("ATL-158")), std::optional<std::string>("30m ago"));
    EXPECT_EQ(state().inbox().unseenChanges(taskNamed("ATL-158")).size(), 1u);
}

TEST_F(Inboxes, MarkSeenOfAnUnknownTaskRecordsNothing)
{
    useTasks({sampleTask("A-1", TaskState::building)});
    state().inbox().markSeen("nope");
    EXPECT_TRUE(state().inbox().seenActivityCount().empty());
}

// Keeping the selection on the inbox page ------------------------------------------------------

TEST_F(Inboxes, TheInboxPageSelectsTheFirstItemWaitingOnMe)
{
    goLiveWithTwoGoals();
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    state().setDestination(Destination(Destination::Kind::inbox));
    state().navigation().setSelectedTask("t1");
    state().keepSelectionInGoal();
    EXPECT_EQ(state().navigation().selectedTask(), "t2");
}

TEST_F(Inboxes, AnItemWaitingOnSomeoneElseIsNeverChosen)
{
    auto first = livetest::snapshot();
    first.tasks[1].owner = "mira";
    first.tasks[1].question = Wire::Question{.text = "Which way?"};
    goLiveWith(first);
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    ASSERT_EQ(ids(*state().inbox().items()), (std::vector<std::string>{"question-t2"}));
    state().setDestination(Destination(Destination::Kind::inbox));
    state().navigation().setSelectedTask("t9");
    state().keepSelectionInGoal();
    EXPECT_EQ(state().navigation().selectedTask(), "t9");
}

} // namespace
} // namespace statetest
