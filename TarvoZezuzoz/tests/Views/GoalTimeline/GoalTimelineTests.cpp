#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Goal/GoalView.h>
#include <TarvoZezuzoz/Views/GoalTimeline/GoalTimeline.h>
#include <TarvoZezuzoz/tests/Live/LiveTesting.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QAbstractButton>
#include <QEvent>
#include <QImage>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace timelineviewtest {

const std::string authGoal = "goal-auth";

class GoalTimelineTest : public statetest::TaskActionFixture {
protected:
    GoalTimeline& timeline(const std::string& goal = authGoal)
    {
        if (!m_timeline) {
            m_timeline = std::make_unique<GoalTimeline>(state(), goal);
            m_timeline->resize(1100, 700);
            m_timeline->setPalette(Theme::palette(Scheme::light));
            m_timeline->show();
            settle();
        }
        return *m_timeline;
    }

    void settle()
    {
        QCoreApplication::processEvents();
        if (m_timeline)
            m_timeline->flush();
    }

    void TearDown() override { m_timeline.reset(); }

    std::unique_ptr<GoalTimeline> m_timeline;
};

TEST_F(GoalTimelineTest, TheGoalPageShowsTheTimelineForItsLayout)
{
    state().setGoalLayout(GoalLayout::timeline);
    GoalView page(state(), authGoal);
    page.show();
    QCoreApplication::processEvents();
    page.flush();
    ASSERT_TRUE(page.content());
    EXPECT_EQ(page.content()->objectName(), QStringLiteral("GoalTimeline"));
}

TEST_F(GoalTimelineTest, MergedTasksShowOnRequestAndTheSettingIsStored)
{
    GoalTimeline& view = timeline();
    const std::size_t hidden = view.rowIDs().size();
    for (const std::string& id : view.rowIDs())
        EXPECT_NE(state().taskSource().task(id)->state, TaskState::merged) << id;
    ASSERT_TRUE(view.mergedToggle().isVisibleTo(&view));
    EXPECT_EQ(view.mergedToggle().text(), QStringLiteral("Show merged · %1").arg(view.toggleCount()));
    EXPECT_EQ(view.mergedToggle().toolTip(), QStringLiteral("Show merged tasks"));
    QTest::mouseClick(&view.mergedToggle(), Qt::LeftButton);
    settle();
    EXPECT_SOON(state().preferences().timelineShowsMerged());
    EXPECT_SOON(state().appDefaults().boolValue("timelineShowsMerged"));
    EXPECT_EQ_SOON(view.rowIDs().size(), hidden + std::size_t(view.mergedCount()));
    EXPECT_EQ_SOON(view.mergedToggle().toolTip(), QStringLiteral("Hide merged tasks"));
    EXPECT_DOUBLE_EQ(view.chartHeight(), GoalTimelineRules::chartHeight(int(view.rowIDs().size()), view.extras()));
    EXPECT_EQ(view.labels().height(), int(std::ceil(view.chartHeight())));
}

// Counts the paints a widget gets.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The selection changes no row, only how one looks: both columns are painted again.
TEST_F(GoalTimelineTest, ASelectionChangeRepaintsBothColumns)
{
    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    GoalTimeline& view = timeline();
    ASSERT_FALSE(view.rowIDs().empty());
    const std::vector<std::string> rows = view.rowIDs();
    const PaintCounter labels(view.labels());
    const PaintCounter chart(view.chart());
    state().toggleTask(rows.front());
    EXPECT_TRUE(livetest::waitUntil([&] { return labels.paints > 0 && chart.paints > 0; }));
    EXPECT_TRUE(view.isSelected(rows.front()));
    EXPECT_EQ(view.rowIDs(), rows);
}

TEST_F(GoalTimelineTest, AClickOnALabelOrABarTogglesTheTask)
{
    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    GoalTimeline& view = timeline();
    ASSERT_FALSE(view.rowIDs().empty());
    const std::string first = view.rowIDs().front();
    const int y = int(GoalTimelineRules::headerHeight + GoalTimelineRules::rowHeight / 2);
    QTest::mouseClick(&view.labels(), Qt::LeftButton, {}, QPoint(100, y));
    settle();
    EXPECT_EQ_SOON(state().navigation().selectedTask(), first);
    EXPECT_SOON(state().navigation().showInspector());
    EXPECT_SOON(view.isSelected(first));
    QTest::mouseClick(&view.chart(), Qt::LeftButton, {}, QPoint(700, y));
    settle();
    EXPECT_SOON(!state().navigation().showInspector());
}

// Updates keep both scroll positions and the order follows the first day, stably.
TEST_F(GoalTimelineTest, UpdatesKeepTheScrollsAndTheRowsFollowTheirFirstDay)
{
    GoalTimeline& view = timeline();
    view.resize(700, 200);
    settle();
    view.chartScroll().horizontalScrollBar()->setValue(300);
    view.scroll().verticalScrollBar()->setValue(60);
    const int horizontal = view.chartScroll().horizontalScrollBar()->value();
    const int vertical = view.scroll().verticalScrollBar()->value();
    ASSERT_GT(horizontal, 0);
    const std::string last = view.rowIDs().back();
    state().demo().update(last, [](ZezuzozTask& task) { task.span = {-5, 3}; });
    settle();
    EXPECT_EQ_SOON(view.rowIDs().front(), last);
    EXPECT_EQ_SOON(view.chartScroll().horizontalScrollBar()->value(), horizontal);
    EXPECT_EQ_SOON(view.scroll().verticalScrollBar()->value(), vertical);
}

TEST_F(GoalTimelineTest, TheSampleWindowShowsItsDaysAndTheDueDay)
{
    GoalTimeline& view = timeline();
    ASSERT_EQ(view.days().size(), 49u);
    EXPECT_EQ(view.days().front().date, QDate(2026, 10, 13));
    EXPECT_TRUE(view.days().front().showsMonth);
    EXPECT_EQ(view.dueOffset(), ZezuzozData::goal(state().liveData(), authGoal).dueOffset);
    EXPECT_FALSE(view.loadOlder().isVisibleTo(&view));
}

QImage chartImage(QWidget& chart, const QRect& source)
{
    QImage image(source.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    chart.render(&image, QPoint(), QRegion(source));
    return image;
}

// The chart paints only what is exposed; any piece of it looks as it does in the whole chart: its
// weekend tints, Monday lines, day headers and both markers, the due one dashed. The bars stay in
// the first days, left of every piece, as the painter's own dashes follow its clip.
TEST_F(GoalTimelineTest, AnExposedPieceOfTheChartMatchesTheWholeChart)
{
    std::vector<ZezuzozTask> tasks;
    for (int i = 0; i < 40; ++i) {
        ZezuzozTask task;
        task.id = "EXP-" + std::to_string(i);
        task.goalID = authGoal;
        task.title = "Exposed row " + std::to_string(i);
        task.state = TaskState::building;
        task.span = {0, 1 + i % 2};
        tasks.push_back(std::move(task));
    }
    state().setTasks(std::move(tasks));
    GoalTimeline& view = timeline();
    ASSERT_EQ(view.rowIDs().size(), 40u);
    const int clearFrom = int(3 * GoalTimelineRules::dayWidth);
    ASSERT_TRUE(view.dueOffset() && *view.dueOffset() > 3 && *view.dueOffset() < GoalTimelineRules::days);
    QWidget& chart = view.chart();
    const QImage whole = chartImage(chart, chart.rect());
    const int rowsTop = int(GoalTimelineRules::headerHeight);
    const struct {
        const char* name;
        QRect piece;
    } pieces[] = {
        {"the header and the first rows", QRect(clearFrom + 5, 10, 400, 120)},
        {"rows below the header", QRect(217, rowsTop + 13, 330, 111)},
        {"rows deep down, at an odd height", QRect(clearFrom + 1, rowsTop + 203, 900, 151)},
        {"the rows at the bottom", QRect(301, chart.height() - 97, 700, 97)},
        {"one thin band", QRect(clearFrom, rowsTop + 57, chart.width() - clearFrom, 3)},
    };
    for (const auto& row : pieces) {
        ASSERT_TRUE(chart.rect().contains(row.piece)) << row.name;
        EXPECT_EQ(chartImage(chart, row.piece), whole.copy(row.piece)) << row.name;
    }
}

// Below the header the weekend shading and the Monday lines are drawn once for a chart and stamped
// down its rows; a chart drawn again in the other scheme looks as one drawn new in it.
TEST_F(GoalTimelineTest, AChartDrawnAgainInTheOtherSchemeMatchesANewOne)
{
    GoalTimeline& view = timeline();
    QWidget& chart = view.chart();
    ASSERT_GT(chart.height(), int(GoalTimelineRules::headerHeight));
    const QImage light = chartImage(chart, chart.rect());
    view.setPalette(Theme::palette(Scheme::dark));
    GoalTimeline fresh(state(), authGoal);
    fresh.resize(view.size());
    fresh.setPalette(Theme::palette(Scheme::dark));
    fresh.show();
    fresh.flush();
    const QImage dark = chartImage(fresh.chart(), fresh.chart().rect());
    EXPECT_NE(dark, light);
    EXPECT_EQ(chartImage(chart, chart.rect()), dark);
}

TEST_F(GoalTimelineTest, Renders)
{
    for (const bool merged : {false, true}) {
        state().preferences().setTimelineShowsMerged(merged);
        EXPECT_TRUE(renderBothSchemes(merged ? QStringLiteral("goal-timeline-merged") : QStringLiteral("goal-timeline"), [this] {
            auto view = std::make_unique<GoalTimeline>(state(), authGoal);
            view->resize(1300, 640);
            view->flush();
            return view;
        }));
    }
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("goal-timeline-narrow"), [this] {
        auto view = std::make_unique<GoalTimeline>(state(), authGoal);
        view->resize(620, 520);
        view->flush();
        return view;
    }));
}

TEST_F(GoalTimelineTest, LiveOlderTasksLoadOnRequest)
{
    auto first = livetest::snapshot();
    first.tasks.front().state = Wire::TaskState::merged;
    goLiveWith(first);
    GoalTimeline& view = timeline("g1");
    EXPECT_TRUE(view.rowIDs().empty());
    EXPECT_TRUE(view.extras().mergedMessage);
    EXPECT_EQ(view.mergedToggle().text(), QStringLiteral("Show merged · 1"));
    QTest::mouseClick(&view.mergedToggle(), Qt::LeftButton);
    settle();
    EXPECT_EQ_SOON(view.rowIDs(), std::vector<std::string>{"t1"});
}

} // namespace timelineviewtest
