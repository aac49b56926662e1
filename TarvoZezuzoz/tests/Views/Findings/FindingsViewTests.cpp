// The findings explorer over a generated summary: the grid, legend and area filters narrowing the
// list in one pass, picks that survive filtering, the composer fed from the picks, the pick bar,
// the scripted demo's words, a summary without a breakdown, the list's rows moving when a click
// changes a filter, and panels that take a filter change in place as a fresh explorer would show it,
// keeping the cell or chip a person works with. Drawn light and dark.

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Findings/FindingsPickBar.h>
#include <TarvoZezuzoz/Views/Findings/FindingsPicks.h>
#include <TarvoZezuzoz/Views/Findings/FindingsView.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/Composer.h>

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace findingsviewtest {
namespace {

using Row = Wire::StatsFindingRow;

Row finding(std::string task, std::string text, Wire::FindingKind kind, Wire::Severity severity, std::optional<Wire::FindingStatus> status,
            std::string area)
{
    Row row;
    row.task = std::move(task);
    row.title = "Task " + row.task;
    row.text = std::move(text);
    row.kind = std::move(kind);
    row.severity = std::move(severity);
    row.status = std::move(status);
    row.area = std::move(area);
    row.file = row.area + "/index.ts";
    row.raisedIn = 1;
    return row;
}

Wire::StatsSummary summary()
{
    using K = Wire::FindingKind;
    using S = Wire::Severity;
    using F = Wire::FindingStatus;
    Wire::StatsSummary made;
    made.totals.findings = 9;
    made.totals.reviewRounds = 6;
    Wire::StatsFindings findings;
    findings.matrix = {{K::code, S::major, 3}, {K::scope, S::blocker, 1}, {K::proof, S::minor, 1}};
    findings.outcomes = {2, 1, 2, 0, 1.5};
    findings.byAgent = {{"claude", 4, 4, 2, 1.0}, {"codex", 2, 1, 0, 0.5}};
    findings.areas = {{"lib/auth", 3, 2, 2}, {"(no file)", 1, 1, 0}};
    findings.recent = {finding("ATL-141", "Missing await in the middleware", K::code, S::major, F::fixed, "lib/auth"),
        finding("ATL-150", "Sessions stay cached at the edge", K::scope, S::blocker, F::open, "lib/auth"),
        finding("BIL-91", "Out-of-order events flip two tests", K::code, S::major, F::open, "lib/billing"),
        finding("ONB-19", "No third mail client render", K::proof, S::minor, F::disputed, "(no file)"),
        finding("GONE-1", "Gone task", K::code, S::major, std::nullopt, "lib/auth")};
    made.findings = findings;
    return made;
}

void settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

class FindingsViews : public statetest::TaskActionFixture {
protected:
    std::unique_ptr<FindingsView> explorer(bool narrow = false, Wire::StatsSummary made = summary())
    {
        auto view = std::make_unique<FindingsView>(state(), std::move(made), narrow, picks);
        view->resize(narrow ? 760 : 1100, 1500);
        view->show();
        settle();
        return view;
    }
    static QAbstractButton* named(const QWidget& root, const QString& name, const QString& text = {})
    {
        for (QAbstractButton* each : root.findChildren<QAbstractButton*>(name))
            if (each->isVisibleTo(&root) && (text.isEmpty() || each->text().startsWith(text)))
                return each;
        return nullptr;
    }
    static void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        button->click();
        settle();
    }
    static std::vector<std::string> tasksOf(const std::vector<Row>& rows)
    {
        std::vector<std::string> ids;
        for (const Row& row : rows)
            ids.push_back(row.task);
        return ids;
    }
    static QAbstractButton* codeMajorCell(const QWidget& root)
    {
        for (QAbstractButton* cell : root.findChildren<QAbstractButton*>(QStringLiteral("findings.cell")))
            if (cell->toolTip() == QStringLiteral("Code · Major: 3"))
                return cell;
        return nullptr;
    }
    // The list's rows as drawn on their card.
    static QImage rowsDrawn(const FindingsView& view)
    {
        QWidget* viewport = view.listView()->viewport();
        auto* card = view.findChild<QWidget*>(QStringLiteral("findings-list"));
        return card->grab(QRect(viewport->mapTo(card, QPoint(0, 0)), viewport->size())).toImage();
    }
    static QPointer<QVariantAnimation> rowMotion(const FindingsView& view) { return SpringAnimation::running(*view.listView(), FindingsView::rowMotionName()); }
    // The rows as an explorer with motion reduced draws them under `filters`, with the same picks.
    QImage rowsAtOnce(const FindingsRules::Filters& filters)
    {
        const bool reduced = Motion::shared().reduced();
        Motion::shared().setReduced(true);
        auto reference = explorer();
        reference->setFilters(filters);
        settle();
        Motion::shared().setReduced(reduced);
        return rowsDrawn(*reference);
    }
    FindingsPicks picks;
};

TEST_F(FindingsViews, PanelsFilterTheListAndPicksSurviveFiltering)
{
    auto view = explorer();
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("findings.totals"))->text(), QStringLiteral("9 findings in 6 rounds"));
    EXPECT_EQ(view->listView()->model()->rowCount(), 5);

    // A grid cell sets kind and severity together; clicked again it lifts both.
    QAbstractButton* codeMajor = nullptr;
    for (QAbstractButton* cell : view->findChildren<QAbstractButton*>(QStringLiteral("findings.cell")))
        if (cell->toolTip() == QStringLiteral("Code · Major: 3"))
            codeMajor = cell;
    click(codeMajor);
    EXPECT_EQ(tasksOf(view->visible()), (std::vector<std::string>{"ATL-141", "BIL-91", "GONE-1"}));
    view->toggle(0);
    click(named(*view, QStringLiteral("findings.cell"), QStringLiteral("3")));
    EXPECT_EQ(view->visible().size(), 5u);

    // The legend's "Open" unpicks the fixed pick it hides; the area filter never unpicks.
    view->toggle(1);
    EXPECT_EQ(picks.keys().size(), 2u);
    click(named(*view, QStringLiteral("findings.area"), {}));
    EXPECT_EQ(picks.keys().size(), 2u);
    click(named(*view, QStringLiteral("findings.outcome"), QStringLiteral("Open")));
    EXPECT_EQ(tasksOf(view->visible()), (std::vector<std::string>{"ATL-150"}));
    EXPECT_EQ(picks.keys(), (std::set<std::string>{"ATL-150#1#Sessions stay cached at the edge"}));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("findings.shownCount"))->text(), QStringLiteral("1 finding shown"));
    click(named(*view, QStringLiteral("findings.clearFilters")));
    EXPECT_EQ(view->visible().size(), 5u);
    EXPECT_EQ(picks.keys().size(), 1u) << "clearing filters keeps the picks";

    // The search matches text, file, task id and title, without blanks or case.
    view->findChild<QLineEdit*>(QStringLiteral("findings.search"))->setText(QStringLiteral("  BILLING "));
    settle();
    EXPECT_EQ_SOON(tasksOf(view->visible()), (std::vector<std::string>{"BIL-91"}));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("findings-explorer"), [&] {
        auto shown = explorer();
        shown->toggle(2);
        settle();
        return std::unique_ptr<QWidget>(std::move(shown));
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("findings-explorer-narrow"), [&] { return std::unique_ptr<QWidget>(explorer(true)); }));
}

// The narrow explorer fits the room the smallest window gives it, so nothing is cut at its edge
// where no one can scroll to it: the filter bar's chips of kind and severity take a line, the rest
// and the search the next. A wide explorer has them all on one line.
TEST_F(FindingsViews, TheNarrowExplorerFitsTheSmallestWindow)
{
    auto view = explorer(true);
    view->resize(600, 1500);
    settle();
    auto* scroll = view->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
    EXPECT_SOON(scroll->widget()->width() <= scroll->viewport()->width());
    const QWidget* search = view->findChild<QLineEdit*>(QStringLiteral("findings.search"));
    const QWidget* kind = named(*view, QStringLiteral("findings.chip"));
    ASSERT_TRUE(search && kind);
    const auto top = [&view](const QWidget* part) { return part->mapTo(view.get(), QPoint(0, 0)).y(); };
    EXPECT_GE(top(search), top(kind) + kind->height()) << "the search on the line under the chips";
    view->setNarrow(false);
    view->resize(1100, 1500);
    EXPECT_SOON(top(search) < top(kind) + kind->height());
}

TEST_F(FindingsViews, PicksBecomeOneTaskThroughTheComposer)
{
    auto view = explorer();
    view->toggle(1);
    view->toggle(2);
    FindingsPickBar bar(state(), *summary().findings, picks);
    bar.show();
    settle();
    EXPECT_EQ_SOON(bar.findChild<QLabel*>(QStringLiteral("pickBar.count"))->text(), QStringLiteral("2 selected"));
    EXPECT_EQ_SOON(bar.findChild<QAbstractButton*>(QStringLiteral("pickBar.make"))->text(), QStringLiteral("Make a task from 2 findings"));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("findings-pick-bar"), [&] {
        auto shown = std::make_unique<FindingsPickBar>(state(), *summary().findings, picks);
        shown->resize(640, shown->sizeHint().height());
        return shown;
    }));
    bar.makeTask();
    EXPECT_TRUE(state().composer().isComposing());
    EXPECT_EQ(state().composer().draft().title, "Fix 2 review findings in lib");
    EXPECT_EQ(state().composer().draft().goal, taskNamed("ATL-150").goalID);
    EXPECT_TRUE(state().composer().draft().goalChosen);
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(bar.findChild<QLabel*>(QStringLiteral("pickBar.count"))->text(), QStringLiteral("0 selected"));

    // Picks no longer in the summary count for nothing and open no composer.
    state().composer().setComposing(false);
    picks.set({"OLD#1#gone"});
    bar.makeTask();
    EXPECT_FALSE(state().composer().isComposing());
    EXPECT_TRUE(picks.empty());
}

TEST_F(FindingsViews, ARowsMenuMakesATaskInItsTasksGoal)
{
    auto view = explorer();
    QListView* list = view->listView();
    int billing = -1;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (list->model()->index(row, 0).data().toString() == QStringLiteral("Out-of-order events flip two tests"))
            billing = row;
    ASSERT_GE(billing, 0);
    const std::string goal = taskNamed("BIL-91").goalID;
    ASSERT_FALSE(goal.empty());
    ASSERT_NE(goal, state().composer().draft().goal) << "the row's goal must differ from the composer's own";

    // The menu runs its own loop: a timer takes its command once it is shown.
    bool taken = false;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&taken] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Make a task from this finding")) {
                taken = true;
                action->trigger();
            }
        menu->close();
    });
    chooser.start(10);
    emit list->customContextMenuRequested(list->visualRect(list->model()->index(billing, 0)).center());
    ASSERT_TRUE(waitUntil([&] { return taken && state().composer().isComposing(); }));
    EXPECT_EQ(state().composer().draft().title, "Out-of-order events flip two tests");
    EXPECT_EQ(state().composer().draft().goal, goal);
    EXPECT_TRUE(state().composer().draft().goalChosen);
}

TEST_F(FindingsViews, TheScriptedDemoDrivesTheFilters)
{
    auto view = explorer();
    const auto post = [&](QStringList words) {
        state().script().post(FindingsView::demoFindings, words);
        settle();
    };
    post({"cell", "code"});
    EXPECT_EQ(view->filters().kind, std::nullopt) << "a cell needs its kind and severity";
    post({"cell", "code", "major"});
    EXPECT_EQ(view->visible().size(), 3u);
    post({"area", "lib", "auth"});
    EXPECT_EQ(view->filters().area, std::optional<std::string>("lib:auth"));
    post({"area", "lib", "auth"});
    EXPECT_EQ(view->filters().area, std::nullopt);
    post({"hidefixed"});
    EXPECT_TRUE(view->filters().hideFixed);
    post({"status", "fixed"});
    EXPECT_FALSE(view->filters().hideFixed) << "filtering on fixed shows them";
    post({"clearfilters"});
    post({"selectall"});
    EXPECT_EQ(picks.keys().size(), 5u);
    post({"select", "x"});
    EXPECT_EQ(picks.keys().size(), 4u) << "a word that is not a number is row 0";
    post({"select", "5"});
    EXPECT_EQ(picks.keys().size(), 4u);
    post({"compose"});
    EXPECT_TRUE(state().composer().isComposing());
    EXPECT_TRUE(picks.empty());
    post({"row", "0"});
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("ATL-141"));
    post({"row", "4"});
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("ATL-141")) << "a task the sample data lacks opens nothing";
}

// A finding's text takes the lines it needs, up to three; a longer one ends the third in an ellipsis
// rather than growing the row. Each agent's row carries the agent's mark.
TEST_F(FindingsViews, RowsGrowWithTheirTextUpToThreeLines)
{
    Wire::StatsSummary made = summary();
    auto& recent = made.findings->recent;
    // About 700 points of text: two lines in the narrow explorer, one once it is 1100 wide.
    const QFontMetrics metrics(Theme::font(12.5));
    QString twoLines;
    while (metrics.horizontalAdvance(twoLines) < 700)
        twoLines += QStringLiteral("the retry loop drops the last event ");
    recent[0].text = "Short";
    recent[1].text = twoLines.trimmed().toStdString();
    recent[2].text = (twoLines + twoLines + twoLines + twoLines).toStdString();
    recent[3].text.clear();
    auto view = explorer(true, made);
    QListView* list = view->listView();
    const auto height = [&](int row) { return list->visualRect(list->model()->index(row, 0)).height(); };
    const int lineHeight = metrics.lineSpacing();
    EXPECT_EQ(height(3), height(0)) << "an empty text is one line, \"(no text kept)\"";
    EXPECT_EQ(height(1) - height(0), lineHeight);
    EXPECT_EQ(height(2) - height(0), 2 * lineHeight) << "three lines at most";

    view->resize(1100, 1500);
    QTRY_COMPARE_WITH_TIMEOUT(height(1), height(0), 5000); // a wider list wraps the text again
    EXPECT_EQ(height(2) - height(0), 2 * lineHeight);

    const auto icons = view->findChildren<AgentIcon*>(QStringLiteral("findings.agentIcon"));
    ASSERT_EQ(icons.size(), 2);
    EXPECT_EQ(icons[0]->agent(), "claude");
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("findings-rows-three-lines"), [&] {
        auto shown = explorer(false, made);
        shown->resize(900, 1500);
        return std::unique_ptr<QWidget>(std::move(shown));
    }));
}

// The explorer placed whole in a screen that scrolls, as Statistics places it: a card of a few areas
// that starts below the fold makes its rows once the screen is scrolled to it.
TEST_F(FindingsViews, AreaRowsOfACardBelowTheFoldAreMadeWhenTheScreenIsScrolledTo)
{
    Wire::StatsSummary made = summary();
    made.findings->areas.clear();
    for (std::uint32_t each = 0; each < 8; ++each)
        made.findings->areas.push_back({"app/area" + std::to_string(each), 8 - each, 1, 0});
    QScrollArea screen;
    screen.setWidgetResizable(true);
    auto* view = new FindingsView(state(), std::move(made), true, picks);
    screen.setWidget(view);
    screen.resize(720, 620);
    screen.show();
    settle();
    auto* own = view->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(own, nullptr);
    view->setMinimumHeight(own->widget()->sizeHint().height());
    settle();
    auto* grid = view->findChild<QWidget*>(QStringLiteral("findings.areaGrid"));
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->mapTo(view, QPoint()).y(), screen.viewport()->height()) << "the card starts below the fold";
    ASSERT_LT(view->madeAreaRows(), 8u);
    QScrollBar* bar = screen.verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + screen.viewport()->height() / 2);
        settle();
    }
    EXPECT_EQ_SOON(view->madeAreaRows(), 8u);
    EXPECT_EQ(view->findChildren<QAbstractButton*>(QStringLiteral("findings.area")).size(), 8);
}

// Areas are made as they come into view: a long list makes only its first screens, scrolling makes
// the rest, and a row made late filters like any other.
TEST_F(FindingsViews, AreaRowsAreMadeAsTheyScrollIntoView)
{
    Wire::StatsSummary made = summary();
    made.findings->areas.clear();
    for (std::uint32_t each = 0; each < 400; ++each)
        made.findings->areas.push_back({"lib/area" + std::to_string(each), 400 - each, 1, 0});
    auto view = explorer(false, made);
    const std::size_t first = view->madeAreaRows();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, 400u);

    auto* scroll = view->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    EXPECT_SOON(view->madeAreaRows() > first);
    QAbstractButton* last = nullptr;
    for (QAbstractButton* each : view->findChildren<QAbstractButton*>(QStringLiteral("findings.area")))
        if (each->accessibleName() == QStringLiteral("lib/area399"))
            last = each;
    ASSERT_NE(last, nullptr) << "the last area is made once it shows";
    EXPECT_GT(last->geometry().left(), last->parentWidget()->width() / 2) << "two columns, the odd ones on the right";
    click(last);
    EXPECT_EQ(view->filters().area, std::optional<std::string>("lib/area399"));
}

// The filter bar: kinds, a divider, severities, a divider, the hide-fixed chip with its help, then
// the removable chips of a status or an area filter (the area's behind a divider of its own).
TEST_F(FindingsViews, TheFilterBarNamesItsChipsAndTheirHelp)
{
    auto view = explorer();
    const auto dividers = [&] {
        int count = 0;
        for (const QWidget* divider : view->findChildren<QWidget*>(QStringLiteral("findings.divider")))
            count += divider->isVisibleTo(view.get());
        return count;
    };
    EXPECT_EQ(dividers(), 2);
    QAbstractButton* hideFixed = named(*view, QStringLiteral("findings.hideFixed"));
    ASSERT_NE(hideFixed, nullptr);
    EXPECT_EQ(hideFixed->text(), QStringLiteral("Hide fixed · 1"));
    EXPECT_EQ(hideFixed->toolTip(), QStringLiteral("Hide the findings that were fixed, to see what's left"));
    click(hideFixed);
    hideFixed = named(*view, QStringLiteral("findings.hideFixed"));
    EXPECT_EQ(hideFixed->toolTip(), QStringLiteral("Show fixed findings again"));

    click(named(*view, QStringLiteral("findings.outcome"), QStringLiteral("Open")));
    QAbstractButton* status = named(*view, QStringLiteral("findings.statusChip"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Open"));
    click(named(*view, QStringLiteral("findings.area")));
    QAbstractButton* area = named(*view, QStringLiteral("findings.areaChip"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->text(), QStringLiteral("lib/auth"));
    EXPECT_EQ(dividers(), 3);
    click(area);
    EXPECT_EQ(view->filters().area, std::nullopt);
    click(named(*view, QStringLiteral("findings.statusChip")));
    EXPECT_EQ(view->filters().status, std::nullopt);
    EXPECT_EQ(named(*view, QStringLiteral("findings.outcome"))->text(), QStringLiteral("Fixed")) << "the legend's count is drawn beside its label";
}

// A row tells the pointer what each part does: the box picks, the dot names the severity, the rest
// opens the task.
TEST_F(FindingsViews, ARowsPartsSayWhatTheyDo)
{
    auto view = explorer();
    QListView* list = view->listView();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    const auto help = [&](QPoint at) {
        QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &event);
        return QToolTip::text();
    };
    const QPoint box = first.topLeft() + QPoint(6 + 9, 10 + 9);
    EXPECT_EQ(help(box), QStringLiteral("Select, to make a task from it"));
    view->toggle(0);
    settle();
    EXPECT_EQ_SOON(help(box), QStringLiteral("Deselect"));
    EXPECT_EQ_SOON(help(first.topLeft() + QPoint(6 + 18 + 12 + 4, 15 + 4)), QStringLiteral("Major"));
    EXPECT_EQ_SOON(help(first.center()), QStringLiteral("Open ATL-141"));
    QToolTip::hideText();
}

// A new summary with the same rows in the same places, one of them reworded, shows the new words at
// the height they need; the picks and filters stay.
TEST_F(FindingsViews, ANewSummaryRewordingARowLaysItOutAgain)
{
    auto view = explorer(true);
    view->toggle(0);
    view->setHideFixed(false);
    QListView* list = view->listView();
    const auto height = [&](int row) { return list->visualRect(list->model()->index(row, 0)).height(); };
    const int oneLine = height(1);
    Wire::StatsSummary next = summary();
    QString longer;
    while (QFontMetrics(Theme::font(12.5)).horizontalAdvance(longer) < 1400)
        longer += QStringLiteral("the edge keeps the session ");
    next.findings->recent[1].text = longer.toStdString();
    next.totals.findings = 10;
    view->setSummary(next);
    settle();
    EXPECT_EQ_SOON(list->model()->index(1, 0).data().toString(), longer);
    QTRY_VERIFY_WITH_TIMEOUT(height(1) > oneLine, 5000);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("findings.totals"))->text(), QStringLiteral("10 findings in 6 rounds"));
    EXPECT_EQ(picks.keys().size(), 1u);
    EXPECT_EQ(list->model()->rowCount(), 5);

    Wire::StatsSummary bare = next;
    bare.findings.reset();
    view->setSummary(bare);
    settle();
    EXPECT_SOON(view->findChild<QWidget*>(QStringLiteral("findings.noBreakdown"))->isVisibleTo(view.get()));
    EXPECT_SOON(!view->findChild<QWidget*>(QStringLiteral("findings.grid"))->isVisibleTo(view.get()));
    view->setSummary(next);
    settle();
    EXPECT_SOON(view->findChild<QWidget*>(QStringLiteral("findings.grid"))->isVisibleTo(view.get()));
    EXPECT_EQ_SOON(list->model()->rowCount(), 5);
}

TEST_F(FindingsViews, ASummaryWithoutABreakdownSaysSo)
{
    Wire::StatsSummary bare;
    bare.totals.findings = 1;
    bare.totals.reviewRounds = 1;
    auto view = explorer(false, bare);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("findings.totals"))->text(), QStringLiteral("1 finding in 1 round"));
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("findings.noBreakdown")), nullptr);
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("findings.grid")), nullptr);
    state().script().post(FindingsView::demoFindings, QStringList{"clear"});
    settle();
    EXPECT_EQ_SOON(view->listView(), nullptr);
}

// A click on a grid cell with motion asked for: the list holds the new rows at once and takes clicks
// on them, while its first frame still draws the rows where they were; at rest it draws what the
// change draws with motion reduced.
TEST_F(FindingsViews, AClickMovesTheRowsWhileTheListIsNewAtOnce)
{
    Motion::shared().setReduced(false);
    auto view = explorer();
    const QImage before = rowsDrawn(*view);
    QAbstractButton* cell = codeMajorCell(*view);
    ASSERT_NE(cell, nullptr);
    cell->click();
    ASSERT_TRUE(rowMotion(*view));
    QListView* list = view->listView();
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(tasksOf(view->visible()), (std::vector<std::string>{"ATL-141", "BIL-91", "GONE-1"}));
    EXPECT_EQ(rowsDrawn(*view), before) << "the first frame draws the rows where they were";

    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.topLeft() + QPoint(6 + 9, 10 + 9));
    EXPECT_EQ(picks.keys(), (std::set<std::string>{"BIL-91#1#Out-of-order events flip two tests"})) << "a click during the motion picks the new row there";

    EXPECT_TRUE(waitUntil([&] { return !rowMotion(*view); }));
    EXPECT_EQ(rowsDrawn(*view), rowsAtOnce(view->filters())) << "at rest the rows are drawn as without motion";
}

// A second click while the rows move takes them on from where they are drawn, without a jump, and
// ends in the newest rows with no motion left over; in light and dark, as the rows lie on the card.
TEST_F(FindingsViews, AClickDuringTheMotionTakesTheRowsOnFromWhereTheyAre)
{
    Motion::shared().setReduced(false);
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        auto view = explorer();
        view->setPalette(Theme::palette(scheme));
        settle();
        const QImage before = rowsDrawn(*view);
        codeMajorCell(*view)->click();
        const QPointer<QVariantAnimation> first = rowMotion(*view);
        ASSERT_TRUE(first);
        ASSERT_TRUE(waitUntil([&] { return !first || first->currentTime() > first->duration() / 3; }));
        ASSERT_TRUE(first) << "the motion is still on its way";
        const QImage midway = rowsDrawn(*view);
        EXPECT_NE(midway, before) << "midway the rows that go are fading";
        EXPECT_TRUE(midway.save(renderPath(QStringLiteral("findings-rows-moving-") + QLatin1String(schemeName(scheme)))));

        QAbstractButton* clear = named(*view, QStringLiteral("findings.clearFilters"));
        ASSERT_NE(clear, nullptr);
        clear->click();
        EXPECT_EQ(view->visible().size(), 5u);
        EXPECT_EQ(rowsDrawn(*view), midway) << "the newer motion starts where the older one had the rows";
        EXPECT_TRUE(waitUntil([&] { return !rowMotion(*view); }));
        EXPECT_EQ(rowsDrawn(*view), before);
        EXPECT_TRUE(waitUntil([&] { return view->listView()->findChildren<QVariantAnimation*>().isEmpty(); })) << "no motion is left over";
    }
}

// With more rows than the list shows, the motion outlasts the layout that follows the click, and a
// scroll of the list during it ends it: the rows are drawn where the scroll puts them.
TEST_F(FindingsViews, AScrollOfTheListEndsTheMotion)
{
    Motion::shared().setReduced(false);
    Wire::StatsSummary made = summary();
    for (int each = 0; each < 40; ++each)
        made.findings->recent.push_back(
            finding("MANY-" + std::to_string(each), "Row " + std::to_string(each), Wire::FindingKind::code, Wire::Severity::major, Wire::FindingStatus::open, "lib/many"));
    auto view = explorer(false, made);
    QScrollBar* bar = view->listView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    codeMajorCell(*view)->click();
    ASSERT_TRUE(rowMotion(*view));
    settle();
    EXPECT_SOON(rowMotion(*view)) << "the list's own layout after the click leaves the motion running";
    bar->setValue(bar->maximum() / 2);
    const QImage scrolled = rowsDrawn(*view);
    EXPECT_FALSE(rowMotion(*view)) << "the scroll ends the motion";
    settle();
    EXPECT_EQ_SOON(rowsDrawn(*view), scrolled) << "the rows were drawn in their places at once";
}

// Motion reduced, a click changes the drawing at once; typing in the search never moves the rows,
// and ends a click's motion with the typed rows drawn at once.
TEST_F(FindingsViews, WithMotionReducedOrByTypingTheRowsChangeAtOnce)
{
    auto view = explorer();
    click(codeMajorCell(*view));
    EXPECT_FALSE(rowMotion(*view));
    EXPECT_EQ(rowsDrawn(*view), rowsAtOnce(view->filters()));

    Motion::shared().setReduced(false);
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("findings.search"));
    search->setText(QStringLiteral("billing"));
    EXPECT_FALSE(rowMotion(*view));
    settle();
    EXPECT_EQ_SOON(rowsDrawn(*view), rowsAtOnce(view->filters()));

    search->clear();
    codeMajorCell(*view)->click();
    EXPECT_TRUE(rowMotion(*view));
    search->setText(QStringLiteral("events"));
    EXPECT_FALSE(rowMotion(*view)) << "typing ends the motion";
    EXPECT_EQ(tasksOf(view->visible()), (std::vector<std::string>{"BIL-91"}));
    settle();
    EXPECT_EQ_SOON(rowsDrawn(*view), rowsAtOnce(view->filters()));
}

// What a person sees of the explorer's panels: each shown button, label and divider with its place,
// text, help and font, in reading order.
std::vector<std::string> panelsShown(const FindingsView& view)
{
    std::vector<std::string> seen;
    for (QWidget* each : view.findChildren<QWidget*>()) {
        const auto* button = qobject_cast<QAbstractButton*>(each);
        const auto* label = qobject_cast<QLabel*>(each);
        if ((!button && !label && !qobject_cast<Hairline*>(each)) || !each->isVisibleTo(&view))
            continue;
        const QRect place(each->mapTo(&view, QPoint(0, 0)), each->size());
        const QString text = button ? button->text() : label ? label->text() : QString();
        seen.push_back(QStringLiteral("%1,%2 %3x%4 %5 '%6' help '%7' named '%8' %9")
                           .arg(place.y(), 5, 10, QLatin1Char('0'))
                           .arg(place.x(), 5, 10, QLatin1Char('0'))
                           .arg(place.width())
                           .arg(place.height())
                           .arg(each->objectName(), text, each->toolTip(), each->accessibleName(), each->font().toString())
                           .toStdString());
    }
    std::ranges::sort(seen);
    return seen;
}

// A summary with a risk finding of its own, as a later period may bring, and none of scope.
Wire::StatsSummary summaryWithRisk()
{
    Wire::StatsSummary made = summary();
    std::erase_if(made.findings->recent, [](const Row& row) { return row.kind == Wire::FindingKind::scope; });
    made.findings->recent.push_back(finding("RSK-7", "Keys logged in plain text", Wire::FindingKind::risk, Wire::Severity::blocker, Wire::FindingStatus::open, "lib/keys"));
    made.findings->matrix = {{Wire::FindingKind::code, Wire::Severity::major, 3}, {Wire::FindingKind::risk, Wire::Severity::blocker, 2}, {Wire::FindingKind::proof, Wire::Severity::minor, 1}};
    made.findings->outcomes = {1, 3, 1, 0, 1.5};
    return made;
}

// One filter change taken in place, from `from` to `to`; `next`, when given, is a new summary that
// comes between them, and `picked` the summary's rows picked before the change.
struct FilterChange {
    const char* name;
    FindingsRules::Filters from;
    FindingsRules::Filters to;
    Wire::StatsSummary (*next)() = nullptr;
    std::vector<std::size_t> picked = {};
};

FindingsRules::Filters kindOnly(Wire::FindingKind kind)
{
    return {.kind = kind};
}

FindingsRules::Filters statusOnly(Wire::FindingStatus status)
{
    return {.status = status};
}

const std::vector<FilterChange>& filterChanges()
{
    using K = Wire::FindingKind;
    using S = Wire::Severity;
    using F = Wire::FindingStatus;
    static const std::vector<FilterChange> changes = {
        {"a kind chip on", {}, kindOnly(K::code)},
        {"a kind chip off", kindOnly(K::code), {}},
        {"one kind for another", kindOnly(K::code), kindOnly(K::scope)},
        {"a grid cell", {}, {.kind = K::code, .severity = S::major}},
        {"a grid cell for a severity alone", {.kind = K::code, .severity = S::major}, {.severity = S::minor}},
        {"a legend status", {}, statusOnly(F::open)},
        {"one status for another", statusOnly(F::open), statusOnly(F::disputed)},
        {"hiding the fixed", {}, {.hideFixed = true}},
        {"showing the fixed again", {.kind = K::code, .hideFixed = true}, kindOnly(K::code)},
        {"an area", {}, {.area = "lib/auth"}},
        {"an area and a status lifted", {.area = "lib/auth", .status = F::open}, {}},
        {"a status with an area", kindOnly(K::proof), {.area = "lib/billing", .status = F::open}},
        {"nothing left to show", {}, {.kind = K::proof, .status = F::open}},
        {"a search", kindOnly(K::code), {.query = "billing"}},
        {"every shown row picked", {}, {.kind = K::code, .severity = S::major}, nullptr, {0, 2, 4}},
        {"a new summary with a kind the grid lacked", kindOnly(K::code), kindOnly(K::risk), summaryWithRisk},
        {"a new summary without the kind filtered on", kindOnly(K::scope), {}, summaryWithRisk},
    };
    return changes;
}

// A filter change taken in place shows what an explorer made afresh for the new filters shows: the
// same chips, cells, legend, areas and status line, drawn the same, in light and after a switch to
// dark as an explorer opened in dark. The fresh one is made before its summary comes, so its panels
// are first made with the new filters already set.
TEST_F(FindingsViews, AFilterChangeInPlaceShowsWhatAFreshExplorerShows)
{
    Wire::StatsSummary bare = summary();
    bare.findings.reset();
    for (const FilterChange& change : filterChanges()) {
        SCOPED_TRACE(change.name);
        picks.set({});
        auto inPlace = explorer();
        inPlace->setFilters(change.from);
        settle();
        const Wire::StatsSummary last = change.next ? change.next() : summary();
        if (change.next)
            inPlace->setSummary(last);
        inPlace->selectAll(change.picked);
        inPlace->setFilters(change.to);
        const auto fresh = [&](Scheme scheme) {
            auto made = std::make_unique<FindingsView>(state(), bare, false, picks);
            made->setPalette(Theme::palette(scheme));
            made->resize(inPlace->size());
            made->setFilters(change.to);
            made->setSummary(last);
            made->show();
            return made;
        };
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            SCOPED_TRACE(schemeName(scheme));
            inPlace->setPalette(Theme::palette(scheme));
            const auto reference = fresh(scheme);
            EXPECT_EQ_SOON(panelsShown(*inPlace), panelsShown(*reference));
            EXPECT_EQ(tasksOf(inPlace->visible()), tasksOf(reference->visible()));
            EXPECT_SOON(inPlace->grab().toImage() == reference->grab().toImage()) << "drawn as the fresh explorer draws";
        }
    }
}

// A grid cell or a chip a person works with stays while the filters change under it: the cell
// that had the keyboard keeps it through the change its key press made and through a new count in
// a new summary of the same cells, and a chip clicked is the same chip, now active.
TEST_F(FindingsViews, TheCellAndChipAPersonUsesStayThroughTheirFilterChange)
{
    auto view = explorer();
    view->activateWindow();
    ASSERT_SOON(view->isActiveWindow());
    const QPointer<QAbstractButton> cell = codeMajorCell(*view);
    ASSERT_TRUE(cell);
    cell->setFocus();
    ASSERT_SOON(cell->hasFocus());
    QTest::keyClick(cell, Qt::Key_Space);
    EXPECT_EQ_SOON(view->visible().size(), 3u);
    ASSERT_TRUE(cell) << "the cell is kept";
    Wire::StatsSummary next = summary();
    next.findings->matrix.front().count = 4;
    view->setSummary(next);
    EXPECT_EQ_SOON(cell ? cell->text() : QString(), QStringLiteral("4")) << "a new count of the same cells is taken in place";
    EXPECT_TRUE(cell->hasFocus());

    const QPointer<QAbstractButton> chip = named(*view, QStringLiteral("findings.chip"), QStringLiteral("Proof"));
    ASSERT_TRUE(chip);
    const QImage idle = chip->grab().toImage();
    click(chip);
    EXPECT_EQ(view->filters().kind, std::optional(Wire::FindingKind::proof));
    ASSERT_TRUE(chip) << "the chip is kept";
    EXPECT_SOON(chip->grab().toImage() != idle) << "and drawn active";
}

} // namespace
} // namespace findingsviewtest
