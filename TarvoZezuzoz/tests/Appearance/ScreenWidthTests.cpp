// Every screen is whole at the window's minimum size, in both schemes: a page scrolls up and down,
// never sideways, and nothing on it (a card's border, a chip) runs past the edge of the port that
// shows it, under its scroll bar or out of sight. The views made to scroll sideways (the board's
// columns, the timeline's chart) are named below. A failure names the screen, the widget and how
// far it runs over.

#include <TarvoZezuzoz/tests/Appearance/AppearanceFixture.h>

#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/tests/Appearance/WidgetPaths.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace appearancetest {
namespace {

struct WidthCase {
    const Screen* screen;
    Appearance appearance;
};

std::vector<WidthCase> widthCases()
{
    std::vector<WidthCase> cases;
    for (const Screen& screen : screens())
        for (const Appearance appearance : {Appearance::light, Appearance::dark})
            cases.push_back({&screen, appearance});
    return cases;
}

// The ports whose pages are wider than they are by design, a person scrolling them sideways.
bool scrollsSideways(const QScrollArea& area)
{
    static const QStringList sideways{QStringLiteral("BoardColumns.scroll"), QStringLiteral("timeline.chartScroll")};
    return area.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff || sideways.contains(area.objectName());
}

// Whether `part` lies inside one of `parts` or inside a port of its own below `page`.
bool inside(const QWidget& part, const QList<const QWidget*>& parts, const QWidget& page)
{
    for (const QWidget* above = part.parentWidget(); above && above != &page; above = above->parentWidget())
        if (parts.contains(above) || qobject_cast<const QAbstractScrollArea*>(above))
            return true;
    return false;
}

// What is wrong with the page `area` shows: a sideways scroll bar, a page wider than its port, a
// part of it past the port's right edge.
QStringList overrunsOf(const QScrollArea& area)
{
    QStringList problems;
    const QWidget* page = area.widget();
    if (!page || !page->isVisible())
        return problems;
    const QWidget& port = *area.viewport();
    const QString where = widgetPath(area);
    if (area.horizontalScrollBar()->isVisible())
        problems.append(where + QStringLiteral(" scrolls sideways"));
    if (page->width() > port.width())
        problems.append(where + QStringLiteral(": its page is %1 px wide in a port of %2 px").arg(page->width()).arg(port.width()));
    QList<const QWidget*> over;
    for (const QWidget* part : page->findChildren<QWidget*>()) {
        if (!part->isVisible() || part->isWindow() || part->size().isEmpty() || inside(*part, over, *page))
            continue;
        const int right = part->mapTo(&port, QPoint(part->width(), 0)).x();
        if (right <= port.width())
            continue;
        over.append(part);
        problems.append(widgetPath(*part) + QStringLiteral(" ends %1 px past the right edge of its port").arg(right - port.width()));
    }
    return problems;
}

class ScreenWidth : public AppearanceFixture, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(ScreenWidth, EveryPageFitsTheWidthOfItsPortAtTheMinimumSize)
{
    const WidthCase& row = GetParam();
    openApp(row.appearance, QSize(MainWindow::minimumWidth, MainWindow::minimumHeight));
    // The factory rail, shown once two factories are saved, leaves a page the least room.
    state().windowLayout().setZezuzozRailPreference(true);
    QWidget* shown = row.screen->open(*this);
    ASSERT_TRUE(shown) << row.screen->name << " did not open";
    if (shown != &window() && shown->isWindow() && !(shown->windowFlags() & Qt::Popup))
        shown->resize(shown->minimumSize().expandedTo(shown->minimumSizeHint()));
    const QImage picture = stillPicture(*shown);
    ASSERT_FALSE(picture.isNull()) << row.screen->name << " never held still";
    const QString scheme = row.appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
    picture.save(renderPath(QStringLiteral("width-%1-minimum-%2").arg(QString::fromStdString(testName(*row.screen)), scheme)));

    QStringList problems;
    for (const QScrollArea* area : shown->findChildren<QScrollArea*>())
        if (area->isVisible() && !scrollsSideways(*area))
            problems += overrunsOf(*area);
    EXPECT_TRUE(problems.isEmpty()) << row.screen->name << " " << scheme.toStdString() << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
}

// The findings open from their link at their own top, whatever the focus the link held on the
// dashboard went on to in the page shown: their way back and their filters are in sight.
TEST_F(AppearanceFixture, TheFindingsOpenAtTheirTopFromTheirLink)
{
    openApp(Appearance::light, QSize(MainWindow::minimumWidth, MainWindow::minimumHeight));
    const auto findings = std::ranges::find(screens(), std::string("statistics findings"), &Screen::name);
    ASSERT_NE(findings, screens().end());
    ASSERT_TRUE(findings->open(*this));
    const auto* scroll = window().findChild<QScrollArea*>(QStringLiteral("stats.scroll"));
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenWidth, ::testing::ValuesIn(widthCases()),
    [](const ::testing::TestParamInfo<WidthCase>& info) {
        return testName(*info.param.screen) + (info.param.appearance == Appearance::dark ? "Dark" : "Light");
    });

} // namespace
} // namespace appearancetest
