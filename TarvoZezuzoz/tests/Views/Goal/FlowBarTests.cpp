// The flow bar as a real widget: its segments at wide and narrow widths, its legend, and pictures of
// it in both schemes.

#include <TarvoZezuzoz/Views/Goal/FlowBar.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace goaltest {
namespace {

// How tasks in these states divide, as the goal page gives it to its bar.
std::vector<GoalFlow::StateCount> flowOf(std::initializer_list<TaskState> states)
{
    std::vector<ZezuzozTask> tasks;
    for (const TaskState state : states) {
        ZezuzozTask task;
        task.id = "T-" + std::to_string(tasks.size() + 1);
        task.state = state;
        tasks.push_back(std::move(task));
    }
    return GoalFlow::populated(GoalTally::of(tasks, GoalTaskScope{}));
}

QStringList legend(const FlowBar& bar)
{
    QStringList entries;
    for (const QWidget* entry : bar.findChildren<QWidget*>(QStringLiteral("flowBar.entry"))) {
        entries.push_back(entry->findChild<QLabel*>(QStringLiteral("flowBar.count"))->text() + QLatin1Char(' ')
                          + entry->findChild<QLabel*>(QStringLiteral("flowBar.label"))->text());
    }
    return entries;
}

TEST(FlowBar, SegmentsShareTheBarAndNeverGoBelowNothing)
{
    struct Case {
        const char* name;
        int width;
        std::vector<double> widths;
    };
    // Two building, one merged, one cancelled: half the room, then a quarter and a quarter.
    const Case cases[] = {
        {"wide", 406, {200, 100, 100}},
        {"narrow", 46, {20, 10, 10}},
        {"narrowerThanItsGaps", 4, {0, 0, 0}},
    };
    for (const Case& row : cases) {
        QWidget holder;
        holder.resize(row.width, 60);
        auto* bar = new FlowBar(flowOf({TaskState::building, TaskState::cancelled, TaskState::merged, TaskState::building}), &holder);
        bar->setGeometry(0, 0, row.width, 60);
        holder.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(bar->bar()->width(), row.width) << row.name;
        const std::vector<QRectF> rects = bar->segmentRects();
        ASSERT_EQ(rects.size(), row.widths.size()) << row.name;
        for (std::size_t index = 0; index < rects.size(); ++index) {
            EXPECT_DOUBLE_EQ(rects[index].width(), row.widths[index]) << row.name << " segment " << index;
            EXPECT_GE(rects[index].width(), 0) << row.name;
            EXPECT_EQ(rects[index].height(), FlowBar::barHeight) << row.name;
        }
        if (row.widths.front() > 0)
            EXPECT_DOUBLE_EQ(rects[1].left() - rects[0].right(), GoalFlow::segmentGap) << row.name;
        EXPECT_EQ(legend(*bar), (QStringList{QStringLiteral("2 Building"), QStringLiteral("1 Merged"), QStringLiteral("1 Cancelled")})) << row.name;
    }
}

TEST(FlowBar, WithoutTasksTheBarStaysEmptyAndTheLegendGoes)
{
    QWidget holder;
    auto* bar = new FlowBar({}, &holder);
    bar->setGeometry(0, 0, 300, 40);
    holder.show();
    EXPECT_TRUE(bar->segmentRects().empty());
    EXPECT_TRUE(legend(*bar).isEmpty());
    EXPECT_EQ(bar->bar()->height(), FlowBar::barHeight);
    bar->setPopulated(flowOf({TaskState::drafting}));
    EXPECT_EQ(legend(*bar), QStringList{QStringLiteral("1 Drafting")});
    EXPECT_EQ(bar->findChild<QWidget*>(QStringLiteral("flowBar.legend"))->isVisibleTo(&holder), true);
}

TEST(FlowBar, RendersWideAndNarrowInBothSchemes)
{
    for (const int width : {620, 160}) {
        const QString name = QStringLiteral("goal-flow-bar-") + (width > 300 ? QStringLiteral("wide") : QStringLiteral("narrow"));
        EXPECT_TRUE(renderBothSchemes(name, [width] {
            auto bar = std::make_unique<FlowBar>(flowOf({TaskState::drafting, TaskState::planning, TaskState::awaitingApproval, TaskState::backlog,
                                                          TaskState::building, TaskState::building, TaskState::reviewing, TaskState::merged,
                                                          TaskState::merged, TaskState::merged, TaskState::cancelled, TaskState::closed}));
            bar->setFixedWidth(width);
            bar->resize(width, bar->heightForWidth(width) > 0 ? bar->heightForWidth(width) : bar->sizeHint().height());
            return bar;
        }));
    }
}

} // namespace
} // namespace goaltest
