#include "TaskListFixture.h"

#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QPaintEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <set>

namespace tasklisttest {
namespace {

using TS = TaskState;

constexpr int taskCount = 40;
constexpr int scrolledBy = 120;
// A pixel of the viewport repainted on purpose after each update: once it is painted, so is
// everything the update left to repaint, since a widget's dirty region is painted in one go.
const QRect marker(0, 0, 1, 1);

std::string idOf(int n)
{
    return "T" + std::to_string(n);
}

std::vector<ZezuzozTask> goalTasks()
{
    std::vector<ZezuzozTask> tasks;
    for (int n = 0; n < taskCount; ++n)
        tasks.push_back(sampleTask(idOf(n), n % 2 == 0 ? TS::reviewing : TS::drafting));
    return tasks;
}

// Asks the list's own delegate for every size and every paint, and keeps the lines whose size was
// asked for: a paint asks for the lines it draws, a relayout of the list for every line.
class MeasuredLines final : public QStyledItemDelegate {
public:
    explicit MeasuredLines(QAbstractItemDelegate& painter) : m_painter(painter) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_painter.paint(painter, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        rows.insert(index.row());
        return m_painter.sizeHint(option, index);
    }

    mutable std::set<int> rows;

private:
    QAbstractItemDelegate& m_painter;
};

// The region of a widget its window repaints, gathered over the paints since it began.
class RepaintedRegion final : public QObject {
public:
    explicit RepaintedRegion(QWidget& widget) { widget.installEventFilter(this); }

    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

struct UpdateCase {
    const char* name;
    std::string id;
    std::function<void(ZezuzozTask&)> change;
    // A change in place keeps every line where it was: only the task's own line is repainted, and
    // no line is measured again.
    bool inPlace;
};

class TaskListUpdates : public TaskListFixture, public testing::WithParamInterface<UpdateCase> {
protected:
    void SetUp() override { state().setTasks(goalTasks()); }

    // Waits until the viewport has painted what was left to paint until now.
    static void paintedThrough(QWidget& viewport)
    {
        RepaintedRegion painted(viewport);
        viewport.update(marker);
        ASSERT_SOON(painted.region.contains(marker));
    }

    // The lines on screen with one more at either end (what finding the lines on screen reads), and
    // the one the test asked about wherever it stands.
    static std::set<int> nearScreenOrAsked(const TaskListView& shown, const std::string& asked)
    {
        std::set<int> rows{shown.groups().rowOf(asked).row()};
        const QListView& view = shown.view();
        for (int row = 0; row < view.model()->rowCount(); ++row)
            if (view.visualRect(view.model()->index(row, 0)).intersects(view.viewport()->rect()))
                rows.insert({row - 1, row, row + 1});
        return rows;
    }

    // Where each line stands in the list's contents, from the top of the whole list.
    static std::vector<QRect> lineRects(const TaskListView& shown)
    {
        std::vector<QRect> rects;
        const QListView& view = shown.view();
        for (int row = 0; row < view.model()->rowCount(); ++row)
            rects.push_back(view.visualRect(view.model()->index(row, 0)).translated(0, view.verticalScrollBar()->value()));
        return rects;
    }
};

// Each update against the same tasks shown in a list built anew: the lines stand where the new
// list places them, and a change in place repaints its own line alone and measures none.
TEST_P(TaskListUpdates, AChangeInPlaceRepaintsItsLineAloneAndTheLinesStandAsInANewList)
{
    const UpdateCase& update = GetParam();
    TaskListView& shown = goalList("goal-auth", {1200, 500});
    shown.view().verticalScrollBar()->setValue(scrolledBy);
    QAbstractItemDelegate& painter = *shown.view().itemDelegate();
    MeasuredLines measured(painter);
    shown.view().setItemDelegate(&measured);
    const QRect before = shown.rowRect(update.id);
    ASSERT_NO_FATAL_FAILURE(paintedThrough(*shown.view().viewport()));
    measured.rows.clear();

    RepaintedRegion repainted(*shown.view().viewport());
    std::vector<ZezuzozTask> tasks = goalTasks();
    update.change(*std::ranges::find(tasks, update.id, &ZezuzozTask::id));
    state().setTasks(tasks);
    // Reading a line's place lays out first what the update left to lay out.
    const QRect after = shown.rowRect(update.id);
    shown.view().viewport()->update(marker);
    ASSERT_SOON(repainted.region.contains(marker));
    const std::set<int> measuredRows = measured.rows;

    TaskListView fresh(state());
    fresh.setScope(GoalTaskScope{"goal-auth", GoalTaskFilter::everyone, state().taskSource().me()});
    fresh.resize(shown.size());
    fresh.show();
    EXPECT_EQ(lineRects(shown), lineRects(fresh));
    EXPECT_EQ(shown.view().verticalScrollBar()->value(), scrolledBy);
    if (!update.inPlace)
        return;
    EXPECT_EQ(after, before);
    EXPECT_TRUE(std::ranges::includes(nearScreenOrAsked(shown, update.id), measuredRows)) << testing::PrintToString(measuredRows);
    EXPECT_EQ(repainted.region, QRegion(after.intersected(shown.view().viewport()->rect())) + marker);
}

INSTANTIATE_TEST_SUITE_P(
    Updates, TaskListUpdates,
    testing::Values(UpdateCase{"ARenamedTaskOnScreen", idOf(10), [](ZezuzozTask& task) { task.title = "Renamed"; }, true},
                    UpdateCase{"ANewProgressLine", idOf(12), [](ZezuzozTask& task) { task.detail = "Waiting on review"; }, true},
                    UpdateCase{"AnotherAge", idOf(14), [](ZezuzozTask& task) { task.updated = "2h"; }, true},
                    UpdateCase{"ATaskScrolledAboveTheScreen", idOf(0), [](ZezuzozTask& task) { task.title = "Renamed"; }, true},
                    UpdateCase{"ATaskBelowTheScreen", idOf(38), [](ZezuzozTask& task) { task.title = "Renamed"; }, true},
                    UpdateCase{"ATaskMovedToAnotherGroup", idOf(10), [](ZezuzozTask& task) { task.state = TS::drafting; }, false},
                    UpdateCase{"ATaskCancelled", idOf(11), [](ZezuzozTask& task) { task.state = TS::cancelled; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tasklisttest
