#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Activity/ActivityFeedRules.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Activity/ActivityRows.h>
#include <TarvoZezuzoz/Views/Activity/ActivityView.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QAbstractButton>
#include <QDateTime>
#include <QListView>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class ActivityViewTest : public statetest::StateFixture {
protected:
    void SetUp() override
    {
        // Noon, so that the newest entries fall on today in every zone the tests run in.
        clock.setWall(std::chrono::system_clock::time_point(
            std::chrono::milliseconds(QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch())));
    }
    ActivityView& page()
    {
        if (!m_page) {
            state().preferences().setGoalScope(Preferences::GoalScope::all);
            m_page = std::make_unique<ActivityView>(state());
            m_page->resize(1100, 800);
            m_page->show();
            QCoreApplication::processEvents();
        }
        return *m_page;
    }
    int entryLines()
    {
        int count = 0;
        for (int row = 0; row < page().rows().rowCount(); ++row)
            count += page().rows().line(row).header ? 0 : 1;
        return count;
    }
    QString showing() { return page().findChild<ThemedLabel*>(QStringLiteral("activity.showing"))->text(); }
    QString more() { return page().findChild<SecondaryButton*>(QStringLiteral("activity.more"))->text(); }
    bool footerShown() { return page().findChild<QWidget*>(QStringLiteral("activity.footer"))->isVisible(); }

    std::unique_ptr<ActivityView> m_page;
};

TEST_F(ActivityViewTest, ShowsFiftyEntriesByDayAndFiftyMoreOnRequest)
{
    page().seed(110);
    page().flush();
    EXPECT_EQ(page().filter(), ActivityLog::Filter::everyone);
    EXPECT_EQ(entryLines(), ActivityFeed::pageSize);
    ASSERT_TRUE(footerShown());
    EXPECT_TRUE(showing().startsWith(QStringLiteral("Showing 50 of ")));
    EXPECT_EQ(more(), QStringLiteral("Show 50 more"));
    ASSERT_TRUE(page().rows().line(0).header);
    EXPECT_EQ(page().rows().line(0).title.substr(0, 5), "Today");
    QTest::mouseClick(page().findChild<SecondaryButton*>(QStringLiteral("activity.more")), Qt::LeftButton);
    EXPECT_EQ(entryLines(), 100);
    while (footerShown())
        page().showMore();
    EXPECT_GT(entryLines(), 100);
}

TEST_F(ActivityViewTest, AFilterKeepsItsEntriesAndStartsAgainFromTheTop)
{
    page().seed(200);
    page().flush();
    page().showMore();
    QTest::mouseClick(page().findChild<QAbstractButton*>(QStringLiteral("activity.filter.Agents")), Qt::LeftButton);
    EXPECT_EQ(page().filter(), ActivityLog::Filter::agents);
    EXPECT_EQ(page().shown(), ActivityFeed::pageSize);
    for (int row = 0; row < page().rows().rowCount(); ++row)
        if (!page().rows().line(row).header)
            EXPECT_FALSE(page().rows().line(row).who.isHuman) << page().rows().line(row).title;
}

// A new entry inserts its line, and only its task is read again, whether the task list is written
// whole or the task in place: the page then shows what a page built afresh shows.
TEST_F(ActivityViewTest, ANewEntryInsertsItsLineAndOnlyItsTaskIsReadAgain)
{
    page().seed(120);
    page().flush();
    const int builds = page().feedBuilds();
    page().flush();
    EXPECT_EQ(page().feedBuilds(), builds) << "nothing changed: no rebuild";
    const auto writeWhole = [this] {
        std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
        tasks.front().activity.push_back(ActivityItem{"Builder", "pushed a fix", "0m", std::nullopt});
        state().setTasks(std::move(tasks));
    };
    const auto writeInPlace = [this] {
        state().demo().update(state().taskSource().tasks().back().id,
            [](ZezuzozTask& task) { task.activity.push_back(ActivityItem{"Reviewer", "pushed a fix", "0m", std::nullopt}); });
    };
    for (const std::function<void()>& write : {std::function<void()>(writeWhole), std::function<void()>(writeInPlace)}) {
        const int mends = page().feedMends();
        int resets = 0;
        int inserted = 0;
        const auto reset = QObject::connect(&page().rows(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
        const auto insert = QObject::connect(&page().rows(), &QAbstractItemModel::rowsInserted,
                                             [&inserted](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
        write();
        page().flush();
        QObject::disconnect(reset);
        QObject::disconnect(insert);
        EXPECT_EQ(page().feedBuilds(), builds);
        EXPECT_EQ(page().feedMends(), mends + 1);
        EXPECT_EQ(resets, 0);
        EXPECT_EQ(inserted, 1);
        ASSERT_FALSE(page().rows().line(1).header);
        EXPECT_EQ(page().rows().line(1).text, "pushed a fix");
        const ActivityView afresh(state());
        ASSERT_EQ(afresh.rows().rowCount(), page().rows().rowCount());
        for (int row = 0; row < page().rows().rowCount(); ++row)
            EXPECT_EQ(afresh.rows().line(row), page().rows().line(row)) << row;
    }
}

// A live entry's age is true as time goes by, not only when its task last changed, and the line a
// person selected stays selected.
TEST_F(ActivityViewTest, LiveAgesTickOnAndTheSelectionStays)
{
    clock.setWall(wallClock);
    const auto now = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.time_since_epoch()).count());
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks = {livetest::task("t1")};
    first.tasks[0].events = {Wire::TaskEvent{"mira", "Opened it", now - 90'000, {}}};
    live(first);
    const auto age = [&] {
        for (int row = 0; row < page().rows().rowCount(); ++row)
            if (!page().rows().line(row).header)
                return page().rows().line(row).age;
        return std::string("(no entry)");
    };
    EXPECT_EQ_SOON(age(), "1m");
    auto* list = page().findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(page().rows().index(1));
    wallClock += std::chrono::minutes(10);
    clock.setWall(wallClock);
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ_SOON(age(), "11m");
    EXPECT_EQ(list->currentIndex().row(), 1);
}

TEST_F(ActivityViewTest, AClickOpensTheEntrysGoalAndTask)
{
    page().seed(5);
    page().flush();
    ASSERT_GT(page().rows().rowCount(), 1);
    const ActivityLine line = page().rows().line(1);
    const QRect rect = page().list().visualRect(page().rows().index(1));
    QTest::mouseClick(page().list().viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(state().navigation().destination(), Destination::goal(line.goalID));
    EXPECT_EQ(state().navigation().focusedTask(), line.taskID);
}

TEST_F(ActivityViewTest, TheDemoSeedsPagesAndFilters)
{
    page();
    state().script().post(ActivityView::demo, QStringList{QStringLiteral("seed"), QStringLiteral("10")});
    page().flush();
    state().script().post(ActivityView::demo, QStringList{QStringLiteral("filter"), QStringLiteral("agents")});
    EXPECT_EQ(page().filter(), ActivityLog::Filter::everyone) << "filter names are exact";
    state().script().post(ActivityView::demo, QStringList{QStringLiteral("filter"), QStringLiteral("Agents")});
    EXPECT_EQ(page().filter(), ActivityLog::Filter::agents);
    state().script().post(ActivityView::demo, QStringList{QStringLiteral("more")});
    EXPECT_EQ(page().shown(), 2 * ActivityFeed::pageSize);
    state().script().post(ActivityView::demo, QVariant(QStringLiteral("seed")));
    EXPECT_EQ(page().shown(), 2 * ActivityFeed::pageSize) << "an object that is no list is ignored";
}

TEST_F(ActivityViewTest, RendersTheFeed)
{
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("activity"), [this] {
        auto view = std::make_unique<ActivityView>(state());
        view->seed(30);
        view->flush();
        view->resize(1100, 820);
        return view;
    }));
}

} // namespace
