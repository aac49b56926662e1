// The goal board's column rules: board order, the one column of each task, the ranked sorts, hidden
// columns, page limits and the keyboard's follow and grid.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>

#include <gtest/gtest.h>

namespace {

using Board::ColumnID;

ZezuzozTask boardTask(std::string id, TaskState state)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.state = state;
    return task;
}

ZezuzozTask queuedTask(std::string id, TaskState state, double rank)
{
    ZezuzozTask task = boardTask(std::move(id), state);
    task.queued = true;
    task.queueRank = rank;
    return task;
}

ZezuzozTask draftTask(std::string id, double rank)
{
    ZezuzozTask task = boardTask(std::move(id), TaskState::drafting);
    task.draftRank = rank;
    return task;
}

std::vector<std::string> ids(const Board::Column& column)
{
    std::vector<std::string> result;
    for (const ZezuzozTask* task : column.tasks)
        result.push_back(task->id);
    return result;
}

std::vector<std::string> keys(const std::vector<Board::Column>& columns)
{
    std::vector<std::string> result;
    for (const Board::Column& column : columns)
        result.push_back(Board::columnKey(column.id));
    return result;
}

const Board::PendingMergeTest never = [](const ZezuzozTask&) { return false; };

TEST(BoardColumnsModel, BoardOrderHasElevenColumnsAndEveryStateOne)
{
    std::vector<std::string> shown;
    for (const ColumnID& id : Board::orderedColumns())
        shown.push_back(Board::columnKey(id));
    EXPECT_EQ(shown, (std::vector<std::string>{"backlog", "drafting", "queued", "planning", "awaitingApproval", "building",
                                               "reviewing", "pendingMerge", "merged", "cancelled", "closed"}));
    for (const TaskState state : allTaskStates)
        EXPECT_LT(Board::boardPlace(ColumnID::of(state)), Board::columnCount) << Board::columnKey(ColumnID::of(state));
}

TEST(BoardColumnsModel, IdentitiesCompareByKindAndForStateColumnsByState)
{
    EXPECT_EQ(ColumnID::of(TaskState::building), ColumnID::of(TaskState::building));
    EXPECT_NE(ColumnID::of(TaskState::building), ColumnID::of(TaskState::merged));
    EXPECT_EQ(ColumnID::queued(), (ColumnID{ColumnID::Kind::queued, TaskState::merged}));
    EXPECT_NE(ColumnID::queued(), ColumnID::pendingMerge());
    EXPECT_NE(ColumnID::of(TaskState::drafting), ColumnID::queued());
}

struct PlacementCase {
    const char* name;
    ZezuzozTask task;
    bool pendingMerge;
    ColumnID column;
};

class BoardPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(BoardPlacement, QueuedBeforePendingMergeBeforeState)
{
    const PlacementCase& row = GetParam();
    const Board::PendingMergeTest pending = [&row](const ZezuzozTask&) { return row.pendingMerge; };
    EXPECT_EQ(Board::columnKey(Board::columnOf(row.task, pending)), Board::columnKey(row.column));
    for (const ColumnID& id : Board::orderedColumns())
        EXPECT_EQ(Board::belongsTo(row.task, id, pending), id == row.column) << Board::columnKey(id);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BoardPlacement,
    ::testing::Values(PlacementCase{"draft", boardTask("A", TaskState::drafting), false, ColumnID::of(TaskState::drafting)},
                      PlacementCase{"building", boardTask("A", TaskState::building), false, ColumnID::of(TaskState::building)},
                      PlacementCase{"queuedPlanning", queuedTask("A", TaskState::planning, 1), false, ColumnID::queued()},
                      PlacementCase{"queuedReviewingPendingMerge", queuedTask("A", TaskState::reviewing, 1), true, ColumnID::queued()},
                      PlacementCase{"reviewingPendingMerge", boardTask("A", TaskState::reviewing), true, ColumnID::pendingMerge()},
                      PlacementCase{"reviewingNotPending", boardTask("A", TaskState::reviewing), false, ColumnID::of(TaskState::reviewing)},
                      PlacementCase{"backlog", boardTask("A", TaskState::backlog), false, ColumnID::of(TaskState::backlog)},
                      PlacementCase{"closed", boardTask("A", TaskState::closed), false, ColumnID::of(TaskState::closed)}),
    [](const auto& info) { return std::string(info.param.name); });

MergeGate readyGate()
{
    MergeGate gate;
    gate.proofsReady = true;
    gate.checksReady = true;
    gate.reviewsReady = true;
    gate.autoReviewReady = true;
    gate.autoMerge = false;
    return gate;
}

struct PendingCase {
    const char* name;
    TaskState state;
    bool hand;
    bool autoMerging;
    void (*gateChange)(MergeGate&);
    bool pending;
};

class BoardPendingMerge : public ::testing::TestWithParam<PendingCase> {};

TEST_P(BoardPendingMerge, OnlyReadyReviewsThatWaitForAPerson)
{
    const PendingCase& row = GetParam();
    ZezuzozTask task = boardTask("R-1", row.state);
    if (row.hand)
        task.hand = HandRaise{};
    const std::set<std::string> merging = row.autoMerging ? std::set<std::string>{"R-1"} : std::set<std::string>{};
    int gatesComputed = 0;
    const auto gate = [&](const ZezuzozTask&) {
        ++gatesComputed;
        MergeGate found = readyGate();
        row.gateChange(found);
        return found;
    };
    EXPECT_EQ(Board::isPendingMerge(task, merging, gate), row.pending);
    const bool passesCheapTests = row.state == TaskState::reviewing && !row.hand && !row.autoMerging;
    EXPECT_EQ(gatesComputed, passesCheapTests ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BoardPendingMerge,
    ::testing::Values(PendingCase{"ready", TaskState::reviewing, false, false, [](MergeGate&) {}, true},
                      PendingCase{"building", TaskState::building, false, false, [](MergeGate&) {}, false},
                      PendingCase{"raisedHand", TaskState::reviewing, true, false, [](MergeGate&) {}, false},
                      PendingCase{"autoMerging", TaskState::reviewing, false, true, [](MergeGate&) {}, false},
                      PendingCase{"mergesItself", TaskState::reviewing, false, false, [](MergeGate& g) { g.autoMerge = true; }, false},
                      PendingCase{"proofsNotReady", TaskState::reviewing, false, false, [](MergeGate& g) { g.proofsReady = false; }, false},
                      PendingCase{"checksNotReady", TaskState::reviewing, false, false, [](MergeGate& g) { g.checksReady = false; }, false},
                      PendingCase{"reviewsNotReady", TaskState::reviewing, false, false, [](MergeGate& g) { g.reviewsReady = false; }, false},
                      PendingCase{"autoReviewNotReady", TaskState::reviewing, false, false,
                                  [](MergeGate& g) { g.autoReviewReady = false; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A review whose proofs or checks hold it back is not pending whatever its risk, which is not read.
TEST(BoardPendingMerge, AReviewNotReadyBesidesItsRiskAssessesNoGate)
{
    ZezuzozTask task = boardTask("R-1", TaskState::reviewing);
    DoneCriterion unproven;
    unproven.status = DoneCriterion::Status::proving;
    task.doneWhen = {unproven};
    int gatesComputed = 0;
    const auto gate = [&](const ZezuzozTask&) {
        ++gatesComputed;
        return readyGate();
    };
    EXPECT_FALSE(Board::isPendingMerge(task, {}, gate));
    EXPECT_EQ(gatesComputed, 0);
}

TEST(BoardColumnsModel, NoTasksGiveElevenEmptyColumnsOrNone)
{
    const auto all = Board::columns({}, false, never);
    EXPECT_EQ(all.size(), Board::columnCount);
    for (const auto& column : all)
        EXPECT_TRUE(column.tasks.empty());
    EXPECT_TRUE(Board::columns({}, true, never).empty());
}

TEST(BoardColumnsModel, HidingEmptyColumnsKeepsBoardOrder)
{
    const std::vector<ZezuzozTask> tasks{boardTask("M", TaskState::merged), boardTask("B", TaskState::backlog),
                                         queuedTask("Q", TaskState::planning, 1)};
    EXPECT_EQ(keys(Board::columns(tasks, true, never)), (std::vector<std::string>{"backlog", "queued", "merged"}));
}

struct SortCase {
    const char* name;
    std::vector<ZezuzozTask> tasks;
    ColumnID column;
    std::vector<std::string> order;
};

class BoardColumnOrder : public ::testing::TestWithParam<SortCase> {};

TEST_P(BoardColumnOrder, OnlyTheQueueAndTheDraftsAreSortedAndStably)
{
    const auto all = Board::columns(GetParam().tasks, false, never);
    const auto column = std::ranges::find(all, GetParam().column, &Board::Column::id);
    ASSERT_NE(column, all.end());
    EXPECT_EQ(ids(*column), GetParam().order);
}

ZezuzozTask ranked(std::string id, TaskState state, double queueRank, double draftRank)
{
    ZezuzozTask task = boardTask(std::move(id), state);
    task.queueRank = queueRank;
    task.draftRank = draftRank;
    return task;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BoardColumnOrder,
    ::testing::Values(
        SortCase{"queueByRank", {queuedTask("C", TaskState::planning, 3), queuedTask("A", TaskState::building, 1), queuedTask("B", TaskState::drafting, 2)},
                 ColumnID::queued(), {"A", "B", "C"}},
        SortCase{"queueTiesKeepInputOrder", {queuedTask("Y", TaskState::planning, 5), queuedTask("X", TaskState::planning, 5), queuedTask("W", TaskState::planning, 1)},
                 ColumnID::queued(), {"W", "Y", "X"}},
        SortCase{"draftsByRank", {draftTask("D2", 2), draftTask("D0", 0.5), draftTask("D1", 1)}, ColumnID::of(TaskState::drafting), {"D0", "D1", "D2"}},
        SortCase{"draftTiesKeepInputOrder", {draftTask("E", 1), draftTask("F", 1), draftTask("G", 0)}, ColumnID::of(TaskState::drafting), {"G", "E", "F"}},
        SortCase{"planningKeepsInputOrder", {ranked("P3", TaskState::planning, 3, 3), ranked("P1", TaskState::planning, 1, 1), ranked("P2", TaskState::planning, 2, 2)},
                 ColumnID::of(TaskState::planning), {"P3", "P1", "P2"}},
        SortCase{"buildingKeepsInputOrder", {ranked("B9", TaskState::building, 9, 9), ranked("B1", TaskState::building, 1, 1)},
                 ColumnID::of(TaskState::building), {"B9", "B1"}},
        SortCase{"mergedKeepsInputOrder", {ranked("M2", TaskState::merged, 2, 0), ranked("M1", TaskState::merged, 1, 5)},
                 ColumnID::of(TaskState::merged), {"M2", "M1"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LookCase {
    ColumnID column;
    std::string_view icon;
    std::string_view title;
    double opacity;
};

TEST(BoardColumnsModel, EachColumnHasItsSymbolTitleAndFade)
{
    const std::vector<LookCase> rows{
        {ColumnID::of(TaskState::backlog), "tray.full", "Backlog", 1},
        {ColumnID::of(TaskState::drafting), "pencil.line", "Drafting", 1},
        {ColumnID::queued(), "list.number", "Queued", 1},
        {ColumnID::of(TaskState::planning), "list.bullet.indent", "Planning", 1},
        {ColumnID::of(TaskState::awaitingApproval), "hand.raised", "Awaiting approval", 1},
        {ColumnID::of(TaskState::building), "hammer", "Building", 1},
        {ColumnID::of(TaskState::reviewing), "eye", "Reviewing", 1},
        {ColumnID::pendingMerge(), "arrow.triangle.pull", "Pending merge", 1},
        {ColumnID::of(TaskState::merged), "arrow.triangle.merge", "Merged", 1},
        {ColumnID::of(TaskState::cancelled), "xmark.circle", "Cancelled", 0.7},
        {ColumnID::of(TaskState::closed), "checkmark.circle", "Closed", 1},
    };
    for (const LookCase& row : rows) {
        const Board::ColumnLook shown = Board::look(row.column);
        EXPECT_EQ(shown.icon, row.icon) << Board::columnKey(row.column);
        EXPECT_EQ(shown.title, row.title) << Board::columnKey(row.column);
        EXPECT_DOUBLE_EQ(shown.opacity, row.opacity) << Board::columnKey(row.column);
        EXPECT_EQ(shown.hint.empty(), row.column == ColumnID::queued()) << Board::columnKey(row.column);
    }
    EXPECT_EQ(Board::look(ColumnID::of(TaskState::building)).color, color(TaskState::building));
}

struct PageCase {
    const char* name;
    std::size_t total;
    void (*actions)(Board::PageLimits&, std::size_t total);
    Board::Page page;
};

class BoardPageLimits : public ::testing::TestWithParam<PageCase> {};

const ColumnID building = ColumnID::of(TaskState::building);

TEST_P(BoardPageLimits, LimitsGrowByFooterActions)
{
    Board::PageLimits limits;
    GetParam().actions(limits, GetParam().total);
    EXPECT_EQ(limits.page(building, GetParam().total), GetParam().page);
    EXPECT_EQ(limits.page(ColumnID::of(TaskState::merged), GetParam().total).visible, std::min<std::size_t>(GetParam().total, 40))
        << "other columns keep their own page";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BoardPageLimits,
    ::testing::Values(PageCase{"fortyFit", 40, [](Board::PageLimits&, std::size_t) {}, {40, 40}},
                      PageCase{"fortyOneShowForty", 41, [](Board::PageLimits&, std::size_t) {}, {40, 41}},
                      PageCase{"moreShowsTheRest", 41, [](Board::PageLimits& l, std::size_t n) { l.more(building, n); }, {41, 41}},
                      PageCase{"moreTwice", 130, [](Board::PageLimits& l, std::size_t n) { l.more(building, n); l.more(building, n); }, {120, 130}},
                      PageCase{"allShowsEvery", 95, [](Board::PageLimits& l, std::size_t n) { l.all(building, n); }, {95, 95}},
                      PageCase{"negativeCountsAsZero", 5, [](Board::PageLimits& l, std::size_t) { l.set(building, -3); }, {0, 5}},
                      PageCase{"empty", 0, [](Board::PageLimits&, std::size_t) {}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardColumnsModel, FooterShowsOnlyWithHiddenCards)
{
    Board::PageLimits limits;
    EXPECT_FALSE(limits.page(building, 40).hasFooter());
    EXPECT_TRUE(limits.page(building, 41).hasFooter());
    limits.more(building, 41);
    EXPECT_EQ(limits.limit(building), 80u);
    limits.all(building, 95);
    EXPECT_EQ(limits.limit(building), 95u);
}

struct FollowCase {
    const char* name;
    std::size_t cursorAt;
    std::size_t visibleAfter;
};

class BoardKeyboardFollow : public ::testing::TestWithParam<FollowCase> {};

TEST_P(BoardKeyboardFollow, TheLastVisibleCardOpensTheNextPage)
{
    std::vector<ZezuzozTask> tasks;
    for (int i = 1; i <= 100; ++i)
        tasks.push_back(boardTask("B-" + std::to_string(i), TaskState::building));
    tasks.push_back(boardTask("M-1", TaskState::merged));
    const auto shown = Board::columns(tasks, true, never);
    Board::PageLimits limits;
    const auto totalOf = [&](const ColumnID& id) { return std::ranges::find(shown, id, &Board::Column::id)->tasks.size(); };
    const auto lastVisible = [&](const ColumnID& id) -> std::optional<std::string> {
        const auto& column = *std::ranges::find(shown, id, &Board::Column::id);
        const std::size_t visible = limits.page(id, column.tasks.size()).visible;
        if (visible == 0)
            return std::nullopt;
        return column.tasks[visible - 1]->id;
    };
    std::vector<ColumnID> ids;
    for (const auto& column : shown)
        ids.push_back(column.id);
    const std::string cursor = GetParam().cursorAt == 0 ? "M-1" : "B-" + std::to_string(GetParam().cursorAt);
    limits.follow(cursor, ids, totalOf, lastVisible);
    EXPECT_EQ(limits.page(building, 100).visible, GetParam().visibleAfter);
    EXPECT_EQ(limits.page(ColumnID::of(TaskState::merged), 1).visible, 1u);
    EXPECT_EQ(Board::keyGrid(shown, limits).columns.front().size(), GetParam().visibleAfter);
}

INSTANTIATE_TEST_SUITE_P(Rules, BoardKeyboardFollow,
                         ::testing::Values(FollowCase{"fortieth", 40, 80}, FollowCase{"thirtyNinth", 39, 40},
                                           FollowCase{"otherColumn", 0, 40}, FollowCase{"first", 1, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoardColumnsModel, FollowLeavesAColumnThatShowsEverything)
{
    const std::vector<ZezuzozTask> tasks{boardTask("A", TaskState::building), boardTask("B", TaskState::building)};
    const auto shown = Board::columns(tasks, true, never);
    Board::PageLimits limits;
    const auto grown = limits.follow("B", {building}, [](const ColumnID&) { return std::size_t{2}; },
                                     [](const ColumnID&) { return std::optional<std::string>("B"); });
    EXPECT_TRUE(grown.empty());
    EXPECT_TRUE(limits.empty());
}

TEST(BoardColumnsModel, KeyGridHoldsVisibleIdsPerShownColumn)
{
    const std::vector<ZezuzozTask> tasks{boardTask("B", TaskState::building), draftTask("D2", 2), draftTask("D1", 1)};
    const auto shown = Board::columns(tasks, false, never);
    const TaskKeyNav::Layout grid = Board::keyGrid(shown, Board::PageLimits{});
    EXPECT_TRUE(grid.isBoard);
    ASSERT_EQ(grid.columns.size(), Board::columnCount);
    EXPECT_TRUE(grid.columns[0].empty());
    EXPECT_EQ(grid.columns[1], (std::vector<std::string>{"D1", "D2"}));
    EXPECT_EQ(grid.columns[5], (std::vector<std::string>{"B"}));
}

TEST(BoardColumnsModel, PagingIdentityCoversGoalAndFilter)
{
    const GoalTaskScope everyone{"g1", GoalTaskFilter::everyone, {}};
    GoalTaskScope mine = everyone;
    mine.filter = GoalTaskFilter::mine;
    EXPECT_EQ(BoardPaging::of(everyone), (BoardPaging{"g1", GoalTaskFilter::everyone}));
    EXPECT_NE(BoardPaging::of(everyone), BoardPaging::of(mine));
    GoalTaskScope otherGoal = everyone;
    otherGoal.goalID = "g2";
    EXPECT_NE(BoardPaging::of(everyone), BoardPaging::of(otherGoal));
}

} // namespace
