#include <TarvoZezuzoz/Models/Statistics/StatsSample.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Findings/FindingsView.h>
#include <TarvoZezuzoz/Views/Findings/StatisticsFindings.h>
#include <TarvoZezuzoz/Views/Statistics/StatisticsView.h>
#include <TarvoZezuzoz/Views/Statistics/DailyBars.h>
#include <TarvoZezuzoz/Views/Statistics/StatTile.h>
#include <TarvoZezuzoz/Views/Statistics/StatsMessageCard.h>
#include <TarvoZezuzoz/Views/Statistics/TopTasksCard.h>
#include <TarvoZezuzoz/Views/Statistics/WhenWorkLands.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/Composer.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <boost/json.hpp>

#include <algorithm>
#include <map>
#include <set>

namespace statisticsviewtest {

using livetest::waitUntil;

class StatisticsViewTest : public statetest::StateFixture {
protected:
    StatisticsView& screen()
    {
        if (!m_screen) {
            m_screen = std::make_unique<StatisticsView>(state());
            m_screen->resize(1400, 1000);
            m_screen->setPalette(Theme::palette(Scheme::light));
            m_screen->show();
            settle();
        }
        return *m_screen;
    }

    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    template <class T = QWidget>
    T* find(const QString& name)
    {
        return screen().findChild<T*>(name);
    }

    QStackedWidget* body()
    {
        for (QStackedWidget* stack : screen().findChildren<QStackedWidget*>())
            return stack;
        return nullptr;
    }

    livetest::FakeSocket liveAs(std::string role)
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.me.role = std::move(role);
        return live(std::move(first));
    }

    // The "stats.get" frames the factory received, as JSON objects.
    static std::vector<boost::json::object> statsRequests(const livetest::FakeSocket& socket)
    {
        std::vector<boost::json::object> found;
        for (const boost::json::value& frame : sent(socket))
            if (frame.is_object() && frame.as_object().contains("type") && frame.at("type") == "stats.get")
                found.push_back(frame.as_object());
        return found;
    }

    void answer(livetest::FakeSocket& socket, std::uint32_t days)
    {
        Wire::StatsSummary summary = StatsSample::summary(int(days), 1'800'000'000'000, "UTC", QDate(2027, 1, 15));
        summary.generatedAt += days;
        deliver(socket, Wire::ServerToClientStats{summary}, [&] { return client().stats() && client().stats()->days == days; });
        settle();
    }

    std::unique_ptr<StatisticsView> m_screen;
};

TEST_F(StatisticsViewTest, DemoShowsTheSampleAtOnceForEveryRange)
{
    EXPECT_EQ(screen().days(), 30u);
    ASSERT_TRUE(screen().shownSummary());
    EXPECT_EQ(body()->currentWidget()->objectName(), "stats.dashboard");
    EXPECT_EQ(find<StatTile>("stats.tile.0")->tile().detail, "12 auto · 35 by people");
    EXPECT_EQ(find<DailyBars>("stats.daily.merges")->note(), "46 in 30 days");
    find<QAbstractButton>("stats.range.1")->click();
    settle();
    EXPECT_EQ_SOON(screen().shownSummary()->days, 1u);
    EXPECT_EQ_SOON(find<DailyBars>("stats.daily.merges")->note(), "14 in 24 hours");
    EXPECT_EQ_SOON(appDefaults().string("statsDays"), "1");
    EXPECT_SOON(find<QWidget>("stats.range")->isVisible());
}

TEST_F(StatisticsViewTest, StoredRangeIsUsedOnTheNextVisit)
{
    appDefaults().setString("statsDays", "7");
    EXPECT_EQ(screen().days(), 7u);
    EXPECT_TRUE(find<QAbstractButton>("stats.range.7")->isChecked());
    EXPECT_EQ(screen().shownSummary()->daily.size(), 7u);
}

TEST_F(StatisticsViewTest, MembersWhoAreNotAdminsSeeWhyAndNothingIsAsked)
{
    for (const std::string role : {"member", ""}) {
        m_screen.reset();
        livetest::FakeSocket socket = liveAs(role);
        screen();
        EXPECT_EQ(body()->currentWidget()->objectName(), "stats.adminOnly") << role;
        EXPECT_FALSE(find<QWidget>("stats.range")->isVisible());
        EXPECT_EQ(find<StatsMessageCard>("stats.adminOnly.text")->text(), "Only admins can see statistics.");
        settle();
        EXPECT_SOON(statsRequests(socket).empty());
        break;
    }
}

TEST_F(StatisticsViewTest, LiveAsksForTheChosenRangeAndShowsOnlyItsAnswer)
{
    livetest::FakeSocket socket = liveAs("admin");
    screen();
    ASSERT_TRUE(waitUntil([&] { return statsRequests(socket).size() == 1; }));
    const boost::json::object first = statsRequests(socket).front();
    EXPECT_EQ(first.at("days"), 30);
    EXPECT_FALSE(first.contains("goal"));
    EXPECT_TRUE(first.contains("tz"));
    EXPECT_EQ(body()->currentWidget()->objectName(), "stats.loading");
    answer(socket, 30);
    EXPECT_EQ_SOON(body()->currentWidget()->objectName(), "stats.dashboard");
    find<QAbstractButton>("stats.range.7")->click();
    settle();
    ASSERT_TRUE(waitUntil([&] { return statsRequests(socket).size() == 2; }));
    EXPECT_EQ_SOON(statsRequests(socket).back().at("days"), 7);
    EXPECT_EQ_SOON(body()->currentWidget()->objectName(), "stats.loading");
    answer(socket, 7);
    EXPECT_SOON(screen().shownSummary() && screen().shownSummary()->days == 7u);
    // A late answer for the range already left leaves the chosen range's answer on screen.
    answer(socket, 30);
    EXPECT_EQ_SOON(body()->currentWidget()->objectName(), "stats.dashboard");
    EXPECT_EQ(screen().shownSummary()->days, 7u);
}

TEST_F(StatisticsViewTest, AVisitMadeOfflineAsksOnceTheLinkIsLive)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.me.role = "admin";
    state();
    signIn();
    screen();
    livetest::FakeSocket socket = nextSocket();
    socket.sendText(livetest::text(Wire::ServerToClient(std::move(first))));
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == ZezuzozClient::Phase::live; }));
    ASSERT_TRUE(waitUntil([&] { return statsRequests(socket).size() == 1; }));
    answer(socket, 30);
    EXPECT_EQ_SOON(body()->currentWidget()->objectName(), "stats.dashboard");
}

TEST_F(StatisticsViewTest, ANewAnswerKeepsTheScrollTheHeatMapAndTheFindingsPage)
{
    livetest::FakeSocket socket = liveAs("admin");
    screen().resize(1400, 700);
    answer(socket, 30);
    auto* heatMap = find<WhenWorkLands>("stats.whenWorkLands");
    ASSERT_NE(heatMap, nullptr);
    heatMap->setSeries(StatsCharts::Series::hands);
    auto* scroll = find<QScrollArea>("stats.scroll");
    scroll->verticalScrollBar()->setValue(400);
    const int scrolled = scroll->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    for (int burst = 0; burst < 5; ++burst) {
        Wire::StatsSummary summary = *client().stats();
        summary.generatedAt += 1000 + std::uint64_t(burst);
        summary.totals.merged += 1;
        deliver(socket, Wire::ServerToClientStats{summary}, [&] { return client().stats()->generatedAt == summary.generatedAt; });
    }
    settle();
    EXPECT_EQ_SOON(find<WhenWorkLands>("stats.whenWorkLands"), heatMap);
    EXPECT_EQ_SOON(heatMap->series(), StatsCharts::Series::hands);
    EXPECT_EQ_SOON(scroll->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ_SOON(find<StatTile>("stats.tile.0")->tile().value, "52");
    auto* page = new QWidget;
    page->setObjectName("findings.explorer");
    screen().setFindingsPage(page);
    find<QAbstractButton>("stats.seeAllFindings")->click();
    settle();
    EXPECT_EQ_SOON(body()->currentWidget()->objectName(), "stats.findingsSlot");
    answer(socket, 30);
    EXPECT_EQ_SOON(body()->currentWidget()->objectName(), "stats.findingsSlot");
    EXPECT_EQ(screen().section(), "findings");
}

// The explorer opens over the summary shown, keeps the person's filters when another range brings a
// new summary, and its way back leads to the dashboard.
TEST_F(StatisticsViewTest, TheFindingsExplorerFollowsTheScreensSummaryAndKeepsItsFilters)
{
    mountFindingsExplorer(screen(), state());
    EXPECT_EQ(find<FindingsView>(QString()), nullptr);
    find<QAbstractButton>("stats.seeAllFindings")->click();
    settle();
    auto* explorer = screen().findChild<FindingsView*>();
    ASSERT_NE(explorer, nullptr);
    EXPECT_EQ(body()->currentWidget()->objectName(), "stats.findingsSlot");
    FindingsRules::Filters filters;
    filters.hideFixed = true;
    filters.query = "token";
    explorer->setFilters(filters);

    screen().setDays(7);
    settle();
    QTRY_VERIFY_WITH_TIMEOUT(screen().findChildren<FindingsView*>().size() == 1, 5000);
    auto* replaced = screen().findChild<FindingsView*>();
    EXPECT_EQ(replaced->filters(), filters);

    emit replaced->back();
    settle();
    EXPECT_SOON(!screen().section().has_value());
    EXPECT_SOON(body()->currentWidget()->objectName() != "stats.findingsSlot");
}

// A new summary reaches the open explorer in place: the same explorer keeps its filters, the typed
// search with the focus, the picks, its own scroll, the row at the list's top and the row the
// keyboard is on, while the totals and rows follow the summary. A narrower window stacks its cards;
// leaving for the dashboard and coming back starts the filters afresh.
TEST_F(StatisticsViewTest, ANewSummaryReachesTheOpenExplorerInPlace)
{
    const auto sample = [](std::uint64_t generation, std::size_t newer) {
        Wire::StatsSummary summary = StatsSample::summary(30, 1'800'000'000'000 + generation, "UTC", QDate(2027, 1, 15));
        auto& recent = summary.findings->recent;
        recent.clear();
        for (std::size_t each = 0; each < 80 + newer; ++each) {
            Wire::StatsFindingRow row;
            row.task = "T-" + std::to_string(80 + newer - each);
            row.title = "Task " + row.task;
            row.text = "Finding of " + row.task;
            row.area = "lib/net";
            row.status = Wire::FindingStatus::open;
            row.kind = Wire::FindingKind::code;
            row.severity = Wire::Severity::major;
            row.raisedIn = 1;
            recent.push_back(std::move(row));
        }
        summary.totals.findings = std::uint32_t(200 + newer);
        summary.totals.reviewRounds = 83;
        return summary;
    };
    screen().setSampleSource([&](std::uint32_t) { return sample(0, 0); });
    mountFindingsExplorer(screen(), state());
    find<QAbstractButton>("stats.seeAllFindings")->click();
    settle();
    auto* explorer = screen().findChild<FindingsView*>();
    ASSERT_NE(explorer, nullptr);
    auto* search = explorer->findChild<QLineEdit*>("findings.search");
    search->setFocus();
    search->setText("finding");
    explorer->toggle(3);
    QListView* list = explorer->listView();
    settle();
    list->scrollTo(list->model()->index(30, 0), QAbstractItemView::PositionAtTop);
    list->setCurrentIndex(list->model()->index(33, 0));
    const auto rowTask = [&](const QModelIndex& index) { return index.data().toString(); };
    const QString topBefore = rowTask(list->indexAt(QPoint(1, 1)));
    auto* page = find<QScrollArea>("stats.scroll");
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum() / 2);
    const int pageBefore = page->verticalScrollBar()->value();
    ASSERT_GT(pageBefore, 0);
    const FindingsRules::Filters filters = explorer->filters();

    screen().setSampleSource([&](std::uint32_t) { return sample(1, 3); });
    settle();
    ASSERT_EQ_SOON(screen().findChildren<FindingsView*>().size(), 1);
    EXPECT_EQ_SOON(screen().findChild<FindingsView*>(), explorer) << "the explorer shown takes the summary";
    EXPECT_EQ_SOON(explorer->findChild<QLabel*>("findings.totals")->text(), QStringLiteral("203 findings in 83 rounds"));
    EXPECT_EQ_SOON(list->model()->rowCount(), 83);
    EXPECT_EQ_SOON(explorer->filters(), filters);
    EXPECT_EQ_SOON(search->text(), "finding");
    EXPECT_SOON(search->hasFocus());
    EXPECT_EQ_SOON(explorer->findChild<QListView*>()->model(), list->model());
    EXPECT_EQ_SOON(rowTask(list->indexAt(QPoint(1, 1))), topBefore) << "three newer rows came in above, and the list stays on its row";
    EXPECT_EQ_SOON(rowTask(list->currentIndex()), QStringLiteral("Finding of T-47"));
    EXPECT_EQ_SOON(page->verticalScrollBar()->value(), pageBefore);
    EXPECT_EQ_SOON(find("stats.pickBarInset")->findChild<QLabel*>("pickBar.count")->text(), QStringLiteral("1 selected")) << "the pick stays";
    const auto top = [&](const char* name) { return explorer->findChild<QWidget*>(name)->mapTo(explorer, QPoint()).y(); };
    EXPECT_EQ(top("findings.grid"), top("findings.outcomes"));
    state().resizeWindow(800);
    settle();
    EXPECT_SOON(top("findings.grid") < top("findings.outcomes")) << "narrow, the grid stands above the outcomes";

    emit explorer->back();
    settle();
    find<QAbstractButton>("stats.seeAllFindings")->click();
    settle();
    QTRY_VERIFY_WITH_TIMEOUT(screen().findChildren<FindingsView*>().size() == 1, 5000);
    EXPECT_EQ(screen().findChild<FindingsView*>()->filters(), FindingsRules::Filters{}) << "shown again, the explorer starts afresh";
}

// The pick bar stands under the explorer only while something is picked; the picks outlive a trip to
// the dashboard, and the bar's button makes one task of them in the composer and takes itself away.
TEST_F(StatisticsViewTest, ThePickBarFollowsThePicksUnderTheExplorer)
{
    mountFindingsExplorer(screen(), state());
    auto* inset = find("stats.pickBarInset");
    ASSERT_NE(inset, nullptr);
    EXPECT_FALSE(inset->isVisible());
    find<QAbstractButton>("stats.seeAllFindings")->click();
    settle();
    auto* explorer = screen().findChild<FindingsView*>();
    ASSERT_NE(explorer, nullptr);
    EXPECT_FALSE(inset->isVisible()) << "nothing is picked yet";
    explorer->toggle(0);
    explorer->toggle(1);
    settle();
    EXPECT_SOON(inset->isVisible());
    EXPECT_SOON(inset->geometry().top() < screen().height());
    EXPECT_SOON(inset->geometry().top() >= find("stats.scroll")->geometry().bottom()) << "the bar stays outside the scrolling page";
    EXPECT_EQ_SOON(inset->findChild<QLabel*>("pickBar.count")->text(), QStringLiteral("2 selected"));

    emit explorer->back();
    settle();
    EXPECT_SOON(!inset->isVisible()) << "the dashboard shows no pick bar";
    find<QAbstractButton>("stats.seeAllFindings")->click();
    settle();
    EXPECT_SOON(inset->isVisible()) << "the picks outlive the dashboard";

    inset->findChild<QAbstractButton*>("pickBar.make")->click();
    settle();
    EXPECT_SOON(state().composer().isComposing());
    EXPECT_SOON(!inset->isVisible());
}

// With motion allowed the bar rises in and sinks away, there or gone at once as the picks say; picking
// again while it sinks brings it back with no picture of it left behind.
TEST_F(StatisticsViewTest, ThePickBarRisesAndSinksEndingAsThePicksSay)
{
    Motion::shared().setReduced(false);
    mountFindingsExplorer(screen(), state());
    auto* inset = find("stats.pickBarInset");
    ASSERT_NE(inset, nullptr);
    find<QAbstractButton>("stats.seeAllFindings")->click();
    settle();
    auto* explorer = screen().findChild<FindingsView*>();
    ASSERT_NE(explorer, nullptr);
    const auto leaving = [&] { return Transitions::leaving(screen(), QStringLiteral("stats.pickBarInset")); };
    // A pick reaches the bar at once, so each step is checked before a transition could run on.
    explorer->toggle(0);
    EXPECT_TRUE(inset->isVisible());
    EXPECT_NE(inset->graphicsEffect(), nullptr) << "it rises in";
    EXPECT_TRUE(waitUntil([&] { return inset->graphicsEffect() == nullptr; }));

    explorer->toggle(0);
    EXPECT_FALSE(inset->isVisible()) << "unpicked, the bar itself goes at once";
    EXPECT_TRUE(leaving()) << "and a picture of it sinks away";
    explorer->toggle(0);
    EXPECT_TRUE(inset->isVisible());
    EXPECT_FALSE(leaving()) << "picked again, the bar takes the picture's place";
    explorer->toggle(0);
    EXPECT_TRUE(waitUntil([&] { return !leaving(); }));
    EXPECT_FALSE(inset->isVisible()) << "the newest change wins";
}

TEST_F(StatisticsViewTest, TopTasksOpenOnlyWhenSignedIn)
{
    screen();
    auto* topTasks = find<TopTasksCard>("stats.topTasks");
    topTasks->grab();
    QTest::mouseClick(topTasks, Qt::LeftButton, {}, QPoint(100, 70));
    EXPECT_FALSE(state().navigation().focusedTask().has_value());
    m_screen.reset();
    livetest::FakeSocket socket = liveAs("admin");
    answer(socket, 30);
    topTasks = find<TopTasksCard>("stats.topTasks");
    topTasks->grab();
    QTest::mouseClick(topTasks, Qt::LeftButton, {}, QPoint(100, 70));
    EXPECT_EQ(state().navigation().focusedTask(), "ATL-147");
}

TEST_F(StatisticsViewTest, DemoWordsDriveTheHeatMapAndTheFindingsPage)
{
    screen();
    auto* heatMap = find<WhenWorkLands>("stats.whenWorkLands");
    emit state().script().posted("WhenWorkLands.demo", QStringList{"2", "14"}, {});
    EXPECT_EQ(heatMap->hovered(), std::pair(2, 14));
    EXPECT_TRUE(heatMap->readout().contains(": 12 merges"));
    emit state().script().posted("WhenWorkLands.demo", QStringList{"hands"}, {});
    EXPECT_EQ(heatMap->series(), StatsCharts::Series::hands);
    emit state().script().posted("AppState.demoFindings", QStringList{"open"}, {});
    EXPECT_EQ(screen().section(), "findings");
    emit state().script().posted("AppState.demoFindings", QVariant(), {});
    EXPECT_EQ(screen().section(), "findings");
    emit state().script().posted("AppState.demoFindings", QStringList{"back"}, {});
    EXPECT_FALSE(screen().section().has_value());
}

// "statsSection" is read whenever a summary comes after none: on the first showing, and again when
// a new range's answer arrives while the screen is open.
TEST_F(StatisticsViewTest, TheStoredSectionIsHonouredWhenEachSummaryArrives)
{
    livetest::FakeSocket socket = liveAs("admin");
    appDefaults().setString("statsSection", "findings");
    screen().resize(1400, 700);
    EXPECT_FALSE(screen().section().has_value()) << "nothing to show yet";
    answer(socket, 30);
    EXPECT_EQ_SOON(screen().section(), "findings");

    screen().showDashboard();
    appDefaults().setString("statsSection", "cost");
    find<QAbstractButton>("stats.range.7")->click();
    settle();
    EXPECT_EQ_SOON(body()->currentWidget()->objectName(), "stats.loading");
    answer(socket, 7);
    auto* scroll = find<QScrollArea>("stats.scroll");
    QWidget* cost = find("stats.cost");
    ASSERT_NE(cost, nullptr);
    const auto costTop = [&] { return std::min(cost->mapTo(scroll->widget(), QPoint(0, 0)).y(), scroll->verticalScrollBar()->maximum()); };
    QTRY_VERIFY_WITH_TIMEOUT(scroll->verticalScrollBar()->value() > 0 && scroll->verticalScrollBar()->value() == costTop(), 5000);
    EXPECT_FALSE(screen().section().has_value()) << "a card's name scrolls; only \"findings\" opens the explorer";
}

TEST_F(StatisticsViewTest, ScrollBottomStartsAtTheEndAndKeepsItUntilThePersonScrolls)
{
    appDefaults().setString("scroll", "bottom");
    screen().resize(1400, 700);
    auto* bar = find<QScrollArea>("stats.scroll")->verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0 && bar->value() == bar->maximum(), 5000);
    screen().resize(700, 700);
    settle();
    // The narrow layout is taller; the end is kept.
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() == bar->maximum(), 5000);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    const int read = bar->value();
    ASSERT_LT(read, bar->maximum());
    screen().resize(1400, 700);
    settle();
    EXPECT_LE(bar->value(), read) << "once scrolled by hand, the end is no longer held";
}

TEST_F(StatisticsViewTest, TheDemoWordListGlidesTheFindingsListToTheTop)
{
    mountFindingsExplorer(screen(), state());
    screen().resize(1400, 600);
    emit state().script().posted("AppState.demoFindings", QStringList{"open"}, {});
    settle();
    auto* scroll = find<QScrollArea>("stats.scroll");
    QWidget* list = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((list = find("findings-list")) && list->isVisibleTo(&screen()), 5000);
    const auto listTop = [&] { return std::min(list->mapTo(scroll->widget(), QPoint(0, 0)).y(), scroll->verticalScrollBar()->maximum()); };
    ASSERT_GT(listTop(), 0);
    emit state().script().posted("AppState.demoFindings", QStringList{"list"}, {});
    QTRY_COMPARE_WITH_TIMEOUT(scroll->verticalScrollBar()->value(), listTop(), 5000);
    EXPECT_EQ(screen().section(), "findings");
}

TEST_F(StatisticsViewTest, NarrowWindowsStackTheCards)
{
    screen();
    auto* merges = find<DailyBars>("stats.daily.merges");
    auto* hands = find<DailyBars>("stats.daily.hands");
    EXPECT_FALSE(screen().narrow());
    EXPECT_EQ(merges->mapTo(&screen(), QPoint()).y(), hands->mapTo(&screen(), QPoint()).y());
    state().resizeWindow(800);
    settle();
    EXPECT_SOON(screen().narrow());
    EXPECT_EQ_SOON(find<DailyBars>("stats.daily.merges"), merges);
    EXPECT_SOON(hands->mapTo(&screen(), QPoint()).y() > merges->mapTo(&screen(), QPoint()).y());
}

// A card keeps its last painting for the window's repaints: after a range or scheme change it shows
// what a screen made afresh for that range and scheme paints, and unchanged it paints the same.
TEST_F(StatisticsViewTest, ACardRepaintedAfterARangeOrSchemeChangeMatchesAFreshScreen)
{
    const auto card = [](StatisticsView& view, const char* name) {
        return view.findChild<QWidget*>(QString::fromLatin1(name))->grab().toImage();
    };
    // The card as a screen made now, for the stored range, paints it in `scheme`.
    const auto fresh = [&](Scheme scheme, const char* name) {
        StatisticsView view(state());
        view.resize(screen().size());
        view.setPalette(Theme::palette(scheme));
        view.show();
        settle();
        return card(view, name);
    };
    const struct {
        const char* name;
        bool followsTheRange;
    } cards[] = {{"stats.daily.merges", true}, {"stats.calendar", false}, {"stats.whenWorkLands", false}, {"stats.cost", false}};
    for (const auto& [name, followsTheRange] : cards) {
        SCOPED_TRACE(name);
        m_screen.reset();
        screen().setDays(30);
        settle();
        const QImage month = card(screen(), name);
        EXPECT_EQ(card(screen(), name), month) << "an unchanged card paints the same";
        screen().setDays(7);
        settle();
        const QImage week = card(screen(), name);
        if (followsTheRange)
            EXPECT_NE(week, month);
        EXPECT_EQ(fresh(Scheme::light, name), week);
        screen().setPalette(Theme::palette(Scheme::dark));
        settle();
        const QImage dark = card(screen(), name);
        EXPECT_NE(dark, week);
        EXPECT_EQ(fresh(Scheme::dark, name), dark);
    }
}

// A most-touched row names its state on its mark and offers to open its task; its dollar figure
// says what it is, and a row without a figure has none to explain.
TEST_F(StatisticsViewTest, TopTaskRowsExplainTheirMarkTheirFigureAndTheirClick)
{
    TopTasksCard card;
    card.setPalette(Theme::palette(Scheme::light));
    card.bind(StatsSample::summary(30, 1'800'000'000'000, "UTC", QDate(2027, 1, 15)).topTasks);
    card.resize(900, card.heightForWidth(900));
    card.grab();
    const QString cost = QStringLiteral("What its sessions spent (Claude Code's estimate)");
    std::map<QString, std::set<int>> linesOf;
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < card.width(); x += 2)
            if (const QString tip = static_cast<const StatsCard&>(card).tooltipAt(QPointF(x, y)); !tip.isEmpty())
                linesOf[tip].insert(y);
    for (const char* tip : {"Open ATL-147", "Open BIL-212", "Open ONB-88", "Reviewing", "Merged", "Building"})
        EXPECT_TRUE(linesOf.contains(QString::fromLatin1(tip))) << tip;
    ASSERT_TRUE(linesOf.contains(cost));
    const auto sharesALine = [&](const char* tip) {
        const std::set<int>& row = linesOf[QString::fromLatin1(tip)];
        return std::ranges::any_of(linesOf[cost], [&](int y) { return row.contains(y); });
    };
    EXPECT_TRUE(sharesALine("Open ATL-147"));
    EXPECT_TRUE(sharesALine("Open BIL-212"));
    EXPECT_FALSE(sharesALine("Open ONB-88")) << "its sessions reported no spend";
}

// The heat map keeps its zone's name and its sentence between binds: both follow what the next
// bind brings, the zone alone included, and the series.
TEST_F(StatisticsViewTest, TheHeatMapsZoneAndNoteFollowEachBind)
{
    const std::vector<Wire::StatsHourCell> cells = StatsSample::hours(30);
    WhenWorkLands chart;
    chart.bind(cells, std::string("Not/AZone"));
    EXPECT_TRUE(chart.readout().endsWith(QStringLiteral(" · Not/AZone"))) << chart.readout().toStdString();
    chart.bind(cells, std::nullopt);
    EXPECT_TRUE(chart.readout().endsWith(QStringLiteral(" · UTC"))) << chart.readout().toStdString();
    const QString merges = chart.busiestNote();
    EXPECT_TRUE(merges.startsWith(QStringLiteral("Most merges land around "))) << merges.toStdString();
    chart.setSeries(StatsCharts::Series::hands);
    EXPECT_TRUE(chart.busiestNote().startsWith(QStringLiteral("Most hands go up around "))) << chart.busiestNote().toStdString();
    const QLocale before;
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    QEvent localeChange(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&chart, &localeChange);
    QLocale::setDefault(before);
    EXPECT_TRUE(chart.busiestNote().contains(german.dayName(1, QLocale::ShortFormat))) << chart.busiestNote().toStdString();
    chart.bind(std::vector<Wire::StatsHourCell>(168), std::nullopt);
    EXPECT_EQ(chart.busiestNote(), QStringLiteral("No hands raised in this window."));
    EXPECT_TRUE(chart.readout().startsWith(QStringLiteral("0 hands · "))) << chart.readout().toStdString();
}

TEST_F(StatisticsViewTest, RendersTheDashboard)
{
    for (const auto& [name, width] : {std::pair{"statistics-wide", 1300}, std::pair{"statistics-narrow", 700}}) {
        state().resizeWindow(width < 1000 ? 800 : 1600);
        EXPECT_TRUE(renderBothSchemes(QString::fromLatin1(name), [&, width = width] {
            auto view = std::make_unique<StatisticsView>(state());
            view->resize(width, 3600);
            view->findChild<QScrollArea*>("stats.scroll")->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->show();
            settle();
            return view;
        }));
    }
}

} // namespace statisticsviewtest
