#include <TarvoZezuzoz/Views/Goal/GoalView.h>
#include <TarvoZezuzoz/Views/GoalTimeline/GoalTimeline.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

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

std::vector<std::string> ids(const std::vector<ZezuzozTask>& tasks)
{
    std::vector<std::string> out;
    for (const auto& task : tasks)
        out.push_back(task.id);
    return out;
}

TEST_F(GoalTimelineTest, TheGoalPageShowsTheTimelineForItsLayout)
{
    state().setLayout(GoalLayout::timeline);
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
    const std::size_t hidden = view.rows().size();
    for (const auto& task : view.rows())
        EXPECT_NE(task.state, TaskState::merged);
    ASSERT_TRUE(view.mergedToggle().isVisibleTo(&view));
    EXPECT_EQ(view.mergedToggle().text(), QStringLiteral("Show merged · %1").arg(view.toggleCount()));
    EXPECT_EQ(view.mergedToggle().toolTip(), QStringLiteral("Show merged tasks"));
    QTest::mouseClick(&view.mergedToggle(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(state().timelineShowsMerged());
    EXPECT_TRUE(state().appDefaults().boolValue("timelineShowsMerged"));
    EXPECT_EQ(view.rows().size(), hidden + std::size_t(view.mergedCount()));
    EXPECT_EQ(view.mergedToggle().toolTip(), QStringLiteral("Hide merged tasks"));
    EXPECT_DOUBLE_EQ(view.chartHeight(), GoalTimelineRules::chartHeight(int(view.rows().size()), view.extras()));
    EXPECT_EQ(view.labels().height(), int(std::ceil(view.chartHeight())));
}

TEST_F(GoalTimelineTest, AClickOnALabelOrABarTogglesTheTask)
{
    state().setTaskOpening(AppState::TaskOpening::panel);
    GoalTimeline& view = timeline();
    ASSERT_FALSE(view.rows().empty());
    const std::string first = view.rows().front().id;
    const int y = int(GoalTimelineRules::headerHeight + GoalTimelineRules::rowHeight / 2);
    QTest::mouseClick(&view.labels(), Qt::LeftButton, {}, QPoint(100, y));
    settle();
    EXPECT_EQ(state().selectedTask(), first);
    EXPECT_TRUE(state().showInspector());
    EXPECT_TRUE(view.isSelected(view.rows().front()));
    QTest::mouseClick(&view.chart(), Qt::LeftButton, {}, QPoint(700, y));
    settle();
    EXPECT_FALSE(state().showInspector());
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
    const std::string last = view.rows().back().id;
    state().update(last, [](ZezuzozTask& task) { task.span = {-5, 3}; });
    settle();
    EXPECT_EQ(view.rows().front().id, last);
    EXPECT_EQ(view.chartScroll().horizontalScrollBar()->value(), horizontal);
    EXPECT_EQ(view.scroll().verticalScrollBar()->value(), vertical);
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

TEST_F(GoalTimelineTest, Renders)
{
    for (const bool merged : {false, true}) {
        state().setTimelineShowsMerged(merged);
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
    EXPECT_TRUE(view.rows().empty());
    EXPECT_TRUE(view.extras().mergedMessage);
    EXPECT_EQ(view.mergedToggle().text(), QStringLiteral("Show merged · 1"));
    EXPECT_EQ(ids(GoalTimelineRules::visibleRows(state().tasks(ZezuzozData::goal(state().liveData(), "g1")), true)),
              std::vector<std::string>{"t1"});
}

} // namespace timelineviewtest
