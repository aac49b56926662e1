#include <TarvoZezuzoz/Models/GoalOverview/GoalOverviewSections.h>
#include <TarvoZezuzoz/Models/GoalOverview/OverviewRules.h>
#include <TarvoZezuzoz/Models/Palette.h>

#include <gtest/gtest.h>

namespace goaloverviewtest {

using Reason = GoalOverviewSections::Reason;

const Agent me{"Linnea Dorvan", {}, true, "ldorvan", false};

ZezuzozTask task(std::string id, TaskState state)
{
    ZezuzozTask made;
    made.id = std::move(id);
    made.goalID = "g1";
    made.state = state;
    made.span = {5, 9};
    return made;
}

std::vector<std::string> ids(const std::vector<ZezuzozTask>& tasks)
{
    std::vector<std::string> out;
    for (const auto& t : tasks)
        out.push_back(t.id);
    return out;
}

std::vector<std::string> ids(const std::vector<GoalOverviewSections::Waiting>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.id());
    return out;
}

GoalOverviewSections group(const std::vector<ZezuzozTask>& tasks, GoalOverviewSections::PendingMerge pending = {})
{
    return GoalOverviewSections(tasks, 11, pending ? pending : [](const ZezuzozTask&) { return false; }, me);
}

enum class List { none, needsYou, drafts, queued, planning, inMotion, landed };

List whereIs(const GoalOverviewSections& sections, const std::string& id)
{
    const auto in = [&id](const auto& list) {
        const std::vector<std::string> listed = ids(list);
        return std::ranges::find(listed, id) != listed.end();
    };
    if (in(sections.needsYou))
        return List::needsYou;
    if (in(sections.drafts))
        return List::drafts;
    if (in(sections.queued))
        return List::queued;
    if (in(sections.planning))
        return List::planning;
    if (in(sections.inMotion))
        return List::inMotion;
    if (in(sections.recentlyLanded))
        return List::landed;
    return List::none;
}

struct MembershipRow {
    const char* name;
    ZezuzozTask task;
    bool pendingMerge;
    List expected;
};

ZezuzozTask with(ZezuzozTask t, const std::function<void(ZezuzozTask&)>& change)
{
    change(t);
    return t;
}

TEST(GoalOverviewSections, EachTaskLandsInTheListOfItsFirstRule)
{
    const HandRaise hand{HandRaise::Reason::sessionEnded, "1m", me, "", "", {}, {}};
    const MembershipRow rows[] = {
        {"cancelled is left out", task("A", TaskState::cancelled), false, List::none},
        {"closed is left out", task("A", TaskState::closed), false, List::none},
        {"merged 7 days ago is recent", with(task("A", TaskState::merged), [](auto& t) { t.span = {1, 4}; }), false, List::landed},
        {"merged 8 days ago is gone", with(task("A", TaskState::merged), [](auto& t) { t.span = {1, 3}; }), false, List::none},
        {"merged in the future is recent", with(task("A", TaskState::merged), [](auto& t) { t.span = {1, 20}; }), false, List::landed},
        {"idle backlog is left out", task("A", TaskState::backlog), false, List::none},
        {"backlog with a hand waits", with(task("A", TaskState::backlog), [&](auto& t) { t.hand = hand; }), false, List::needsYou},
        {"queued building is queued", with(task("A", TaskState::building), [](auto& t) { t.queued = true; }), false, List::queued},
        {"reviewing with a hand waits", with(task("A", TaskState::reviewing), [&](auto& t) { t.hand = hand; }), true, List::needsYou},
        {"quiet reviewing is in motion", task("A", TaskState::reviewing), false, List::inMotion},
        {"reviewing ready to merge waits", task("A", TaskState::reviewing), true, List::needsYou},
        {"awaiting approval alone plans", task("A", TaskState::awaitingApproval), false, List::planning},
        {"planning plans", task("A", TaskState::planning), false, List::planning},
        {"building is in motion", task("A", TaskState::building), false, List::inMotion},
        {"drafting is a draft", task("A", TaskState::drafting), false, List::drafts},
        {"a draft that needs me waits", with(task("A", TaskState::drafting), [](auto& t) { t.needsYou = true; }), false, List::needsYou},
    };
    for (const MembershipRow& row : rows) {
        const auto sections = group({row.task}, [&row](const ZezuzozTask&) { return row.pendingMerge; });
        EXPECT_EQ(whereIs(sections, "A"), row.expected) << row.name;
    }
}

TEST(GoalOverviewSections, PendingMergeIsAskedOnlyOfReviewingTasksWithoutAHand)
{
    ZezuzozTask handed = task("H", TaskState::reviewing);
    handed.hand = HandRaise{};
    std::vector<std::string> asked;
    group({handed, task("R", TaskState::reviewing), task("B", TaskState::building)}, [&asked](const ZezuzozTask& t) {
        asked.push_back(t.id);
        return false;
    });
    EXPECT_EQ(asked, std::vector<std::string>{"R"});
}

struct WaitingRow {
    const char* name;
    ZezuzozTask task;
    bool pendingMerge;
    std::optional<Reason> reason;
    std::string why;
};

TEST(GoalOverviewSections, WaitingGivesTheReasonAndItsSentence)
{
    HandRaise headline{HandRaise::Reason::reviewLoop, "", me, "Stripe events out of order", "", {}, {}};
    HandRaise bare{HandRaise::Reason::sessionEnded, "", me, "", "", {}, {}};
    const auto needing = [](ZezuzozTask t) {
        t.needsYou = true;
        return t;
    };
    const WaitingRow rows[] = {
        {"a hand's headline", with(task("A", TaskState::building), [&](auto& t) { t.hand = headline; }), false, Reason::hand,
         "Stripe events out of order"},
        {"a bare hand's reason", with(task("A", TaskState::merged), [&](auto& t) { t.hand = bare; }), false, Reason::hand, "Its session ended"},
        {"waits on nobody", task("A", TaskState::building), false, std::nullopt, ""},
        {"an empty question", with(needing(task("A", TaskState::building)), [](auto& t) { t.question = ""; }), false, Reason::question, ""},
        {"ready to merge", task("A", TaskState::reviewing), true, Reason::review, "Proven, reviewed and green: ready for you to merge"},
        {"a plan asking me", with(needing(task("A", TaskState::awaitingApproval)), [](auto& t) {
             t.planVersion = 3;
             t.requested = {me};
         }),
         false, Reason::approval, "Your review is requested · plan v3"},
        {"a plan for anyone", with(needing(task("A", TaskState::awaitingApproval)), [](auto& t) { t.planVersion = 2; }), false,
         Reason::approval, "Plan v2 is ready for your approval"},
        {"sign-off with a detail", with(needing(task("A", TaskState::reviewing)), [](auto& t) { t.detail = "2 threads open"; }), false,
         Reason::review, "2 threads open"},
        {"sign-off without a detail", needing(task("A", TaskState::building)), false, Reason::review, "Waiting for your sign-off"},
    };
    for (const WaitingRow& row : rows) {
        const auto entry = GoalOverviewSections::waiting(row.task, row.pendingMerge, me);
        ASSERT_EQ(entry.has_value(), row.reason.has_value()) << row.name;
        if (entry) {
            EXPECT_EQ(entry->reason, *row.reason) << row.name;
            EXPECT_EQ(entry->why, row.why) << row.name;
        }
    }
}

TEST(GoalOverviewSections, ListsAreOrderedStably)
{
    const auto needing = [](ZezuzozTask t) {
        t.needsYou = true;
        return t;
    };
    ZezuzozTask handA = task("HA", TaskState::building);
    handA.hand = HandRaise{};
    ZezuzozTask review1 = needing(task("R1", TaskState::building));
    ZezuzozTask review2 = needing(task("R2", TaskState::building));
    ZezuzozTask question = with(needing(task("Q", TaskState::building)), [](auto& t) { t.question = "Which?"; });
    ZezuzozTask asked = with(needing(task("AP", TaskState::awaitingApproval)), [](auto& t) { t.requested = {me}; });
    ZezuzozTask handAsking = with(task("HB", TaskState::building), [](auto& t) {
        t.hand = HandRaise{};
        t.requested = {me};
    });
    const auto draft = [](std::string id, double rank) {
        ZezuzozTask t = task(std::move(id), TaskState::drafting);
        t.draftRank = rank;
        return t;
    };
    const auto queued = [](std::string id, double rank) {
        ZezuzozTask t = task(std::move(id), TaskState::building);
        t.queued = true;
        t.queueRank = rank;
        return t;
    };
    const auto landed = [](std::string id, int last) {
        ZezuzozTask t = task(std::move(id), TaskState::merged);
        t.span = {0, last};
        return t;
    };
    const auto sections = group({review1, handA, review2, question, asked, handAsking, draft("D2", 2), draft("D1", 1), draft("D0", 2),
                                 queued("Q2", 20), queued("Q1", 10), landed("L1", 8), landed("L2", 10), landed("L3", 8)});
    EXPECT_EQ(ids(sections.needsYou), (std::vector<std::string>{"AP", "HA", "HB", "Q", "R1", "R2"}));
    EXPECT_EQ(ids(sections.drafts), (std::vector<std::string>{"D1", "D2", "D0"}));
    EXPECT_EQ(ids(sections.queued), (std::vector<std::string>{"Q1", "Q2"}));
    EXPECT_EQ(ids(sections.recentlyLanded), (std::vector<std::string>{"L2", "L1", "L3"}));
    EXPECT_TRUE(group({}).isEmpty());
}

TEST(GoalOverviewSections, StepsCountDoneOfAllSteps)
{
    ZezuzozTask t = task("A", TaskState::building);
    EXPECT_EQ(GoalOverviewSections::steps(t), std::nullopt);
    t.plan.resize(3);
    EXPECT_EQ(GoalOverviewSections::steps(t), std::nullopt);
    t.plan[0].progress = PlanStep::Progress::done;
    t.plan[1].progress = PlanStep::Progress::active;
    EXPECT_EQ(GoalOverviewSections::steps(t), (std::pair{1, 3}));
}

struct CollapseRow {
    const char* name;
    std::string raw;
    std::set<OverviewSection> collapsed;
    std::string written;
};

TEST(OverviewCollapse, ReadsAndWritesTheFoldedSet)
{
    const CollapseRow rows[] = {
        {"the default", "landed", {OverviewSection::landed}, "landed"},
        {"nothing", "", {}, ""},
        {"trimmed, empty and unknown pieces", " landed ,memory,,bogus", {OverviewSection::landed, OverviewSection::memory}, "landed,memory"},
        {"tabs trimmed", "\tinMotion\t", {OverviewSection::inMotion}, "inMotion"},
        {"case matters", "Landed", {}, ""},
        {"block order, once each", "memory,needsYou,memory", {OverviewSection::needsYou, OverviewSection::memory}, "needsYou,memory"},
    };
    for (const CollapseRow& row : rows) {
        const OverviewCollapse collapse(row.raw);
        EXPECT_EQ(collapse.collapsed, row.collapsed) << row.name;
        EXPECT_EQ(collapse.raw(), row.written) << row.name;
        EXPECT_EQ(OverviewCollapse(collapse.raw()), collapse) << row.name;
    }
    EXPECT_EQ(OverviewCollapse::toggled("landed", OverviewSection::landed), "");
    EXPECT_EQ(OverviewCollapse::toggled("bogus,inMotion", OverviewSection::memory), "inMotion,memory");
}

struct DropRow {
    const char* name;
    std::string id;
    bool queueLane;
    bool queueRow;
    bool draftRow;
};

TEST(OverviewRules, DropsTakeOnlyUnfinishedTasksOfTheGoal)
{
    ZezuzozTask draft = task("D1", TaskState::drafting);
    ZezuzozTask otherDraft = task("D2", TaskState::drafting);
    ZezuzozTask queuedDraft = with(task("D3", TaskState::drafting), [](auto& t) { t.queued = true; });
    ZezuzozTask building = task("B1", TaskState::building);
    ZezuzozTask merged = task("M1", TaskState::merged);
    ZezuzozTask cancelled = task("C1", TaskState::cancelled);
    ZezuzozTask foreign = with(task("F1", TaskState::drafting), [](auto& t) { t.goalID = "g2"; });
    const std::vector<ZezuzozTask> tasks{draft, otherDraft, queuedDraft, building, merged, cancelled, foreign};
    const DropRow rows[] = {
        {"a draft", "D2", true, true, true},
        {"the row itself", "D1", true, true, true},
        {"a queued draft", "D3", true, true, false},
        {"a building task", "B1", true, true, false},
        {"a merged task", "M1", false, false, false},
        {"a cancelled task", "C1", false, false, false},
        {"another goal's draft", "F1", false, false, false},
        {"an unknown id", "ZZ-1", false, false, false},
        {"an empty id", "", false, false, false},
    };
    for (const DropRow& row : rows) {
        EXPECT_EQ(OverviewRules::takesOnQueue(tasks, "g1", row.id), row.queueLane) << row.name;
        EXPECT_EQ(OverviewRules::takesOnRow(tasks, draft, OverviewRules::Drop::queueAhead, row.id), row.queueRow) << row.name;
        EXPECT_EQ(OverviewRules::takesOnRow(tasks, draft, OverviewRules::Drop::draftAhead, row.id), row.draftRow) << row.name;
    }
    EXPECT_TRUE(OverviewRules::takesOnDrafts({draft.id, otherDraft.id}, "D2"));
    EXPECT_FALSE(OverviewRules::takesOnDrafts({draft.id, otherDraft.id}, "B1"));
}

TEST(OverviewRules, WorkAreaStandsSideBySideWhenThePageIsWide)
{
    EXPECT_FALSE(OverviewRules::sideBySide(1400, 250, true));
    EXPECT_TRUE(OverviewRules::sideBySide(1400, 250, false));
    EXPECT_TRUE(OverviewRules::sideBySide(1100, 250, true));
    EXPECT_FALSE(OverviewRules::sideBySide(1069, 250, false));
}

TEST(OverviewRules, RowLinesAndCounters)
{
    ZezuzozTask t = task("A", TaskState::planning);
    EXPECT_EQ(OverviewRules::nextLine(t), std::nullopt);
    t.queued = true;
    EXPECT_EQ(OverviewRules::nextLine(t), "Next: Plan");
    t.state = TaskState::reviewing;
    t.detail = "CI running";
    EXPECT_EQ(OverviewRules::nextLine(t), "Next: Review · CI running");
    t.state = TaskState::building;
    t.detail.clear();
    EXPECT_EQ(OverviewRules::nextLine(t), "Next: Build");

    t.plan.resize(5);
    t.plan[0].progress = t.plan[1].progress = PlanStep::Progress::done;
    EXPECT_EQ(OverviewRules::stepCounter(t), "Step 3 of 5");
    for (auto& step : t.plan)
        step.progress = PlanStep::Progress::done;
    EXPECT_EQ(OverviewRules::stepCounter(t), "Step 5 of 5");
    t.detail = "On STEP 4: tests";
    EXPECT_EQ(OverviewRules::stepCounter(t), std::nullopt);
}

TEST(OverviewRules, CardsTakeTheirReasonsLook)
{
    GoalOverviewSections::Waiting hand{task("A", TaskState::building), Reason::hand, ""};
    EXPECT_EQ(OverviewRules::cardLook(hand), (OverviewRules::CardLook{"hand.raised.fill", Palette::cancelled, "Lend a hand"}));
    hand.task.hand = HandRaise{HandRaise::Reason::needsInput, "", me, "", "", {}, {}};
    EXPECT_EQ(OverviewRules::cardLook(hand).accent, Palette::planning);
    EXPECT_EQ(OverviewRules::cardLook({hand.task, Reason::approval, ""}).button, "Approve plan");
    EXPECT_EQ(OverviewRules::cardLook({hand.task, Reason::question, ""}).icon, "questionmark.bubble.fill");
}

Wire::Memory memory(Wire::MemoryScopeKind kind, std::optional<std::string> key, Wire::MemoryStatus status = Wire::MemoryStatus::active)
{
    Wire::Memory made;
    made.scope = {kind, std::move(key)};
    made.status = status;
    return made;
}

TEST(OverviewRules, MemoryCountTakesActiveMemoriesOfTheGoalAndItsRepositories)
{
    Wire::Goal goal;
    goal.id = "g1";
    goal.repo = "acme/web";
    const std::vector<Wire::Memory> memories{
        memory(Wire::MemoryScopeKind::goal, "g1"),
        memory(Wire::MemoryScopeKind::repo, "acme/web"),
        memory(Wire::MemoryScopeKind::goal, "g1", Wire::MemoryStatus::proposed),
        memory(Wire::MemoryScopeKind::repo, "acme/api"),
        memory(Wire::MemoryScopeKind::org, std::nullopt),
        memory(Wire::MemoryScopeKind::goal, std::nullopt),
    };
    EXPECT_EQ(OverviewRules::goalMemoryCount(&goal, memories), 2u);
    goal.repos = {"acme/api"};
    EXPECT_EQ(OverviewRules::goalMemoryCount(&goal, memories), 2u);
    EXPECT_EQ(OverviewRules::goalMemoryCount(nullptr, memories), 0u);
}

TEST(OverviewRules, TheMemoryListStartsOnTheRepositoriesOnlyWhenNothingIsTheGoalsOwn)
{
    using Scope = MemoryFilter::ScopeChoice;
    Wire::Goal goal;
    goal.id = "g1";
    goal.repo = "acme/web";
    struct Row {
        const char* name;
        std::vector<Wire::Memory> memories;
        Scope scope;
    };
    const std::vector<Row> rows{
        {"the goal's and a repository's", {memory(Wire::MemoryScopeKind::goal, "g1"), memory(Wire::MemoryScopeKind::repo, "acme/web")}, Scope::goal},
        {"only a repository's", {memory(Wire::MemoryScopeKind::repo, "acme/web")}, Scope::repos},
        {"none at all", {memory(Wire::MemoryScopeKind::repo, "acme/api")}, Scope::goal},
        {"a proposed one of the goal keeps the goal scope",
         {memory(Wire::MemoryScopeKind::repo, "acme/web"), memory(Wire::MemoryScopeKind::goal, "g1", Wire::MemoryStatus::proposed)},
         Scope::goal},
    };
    for (const Row& row : rows) {
        const MemoryFilter filter = OverviewRules::startingMemoryFilter(&goal, row.memories);
        EXPECT_EQ(filter.scope, row.scope) << row.name;
        EXPECT_EQ(filter.goalId, std::optional<std::string>("g1")) << row.name;
        EXPECT_EQ(filter.repos, std::vector<std::string>{"acme/web"}) << row.name;
        EXPECT_EQ(filter.status, Wire::MemoryStatus::active) << row.name;
        EXPECT_EQ(filter.kind, std::nullopt) << row.name;
    }
    EXPECT_EQ(OverviewRules::startingMemoryFilter(nullptr, rows[1].memories), MemoryFilter{});
}

} // namespace goaloverviewtest
