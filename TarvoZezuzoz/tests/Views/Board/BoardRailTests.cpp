#include "BoardFixture.h"

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QImage>
#include <QPainter>

#include <vector>

namespace boardtest {
namespace {

TEST(BoardUpright, TurnedSizesSwapWidthAndHeight)
{
    EXPECT_EQ(Upright::turned(QSize(80, 15)), QSize(15, 80));
    EXPECT_EQ(Upright::turned(QSize(0, 0)), QSize(0, 0));
    const Upright empty(QString(), Theme::textMuted, Theme::font(12.5));
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0)) << "no text takes no room";
    const Upright title(QStringLiteral("Awaiting approval"), Theme::textMuted, Theme::font(12.5));
    EXPECT_EQ(title.sizeHint(), Upright::turned(title.ideal()));
    EXPECT_GT(title.sizeHint().height(), title.sizeHint().width());
}

TEST(BoardSymbols, EveryColumnsSymbolIsInTheIconMap)
{
    for (const ColumnID& id : Board::orderedColumns())
        EXPECT_TRUE(Icons::find(Board::look(id).icon)) << Board::columnKey(id) << ": " << Board::look(id).icon;
}

// A rail blits kept pictures of its background and outline; after each change of what they show
// (its size, its scheme, a size shown before) the rail must look exactly as its shape drawn in place
// over the same page.
TEST(BoardRailPicture, ARailLooksAsItsShapeDrawnInPlaceAfterEachChange)
{
    struct Step {
        const char* what;
        QSize size;
        Scheme scheme;
    };
    const std::vector<Step> steps{
        {"first shown", {EmptyColumnRail::railWidth, EmptyColumnRail::railMinimumHeight}, Scheme::light},
        {"as tall as a board", {EmptyColumnRail::railWidth, 731}, Scheme::light},
        {"a line shorter", {EmptyColumnRail::railWidth, 730}, Scheme::light},
        {"in the dark scheme", {EmptyColumnRail::railWidth, 730}, Scheme::dark},
        {"back to its first size", {EmptyColumnRail::railWidth, EmptyColumnRail::railMinimumHeight}, Scheme::dark},
        {"light again", {EmptyColumnRail::railWidth, 730}, Scheme::light}};
    EmptyColumnRail rail(Board::look(ColumnID::of(TaskState::merged)));
    for (const Step& step : steps) {
        rail.setPalette(Theme::palette(step.scheme));
        rail.resize(step.size);
        const QColor pageColor = rail.palette().color(QPalette::Window);
        QImage blitted(step.size, QImage::Format_ARGB32_Premultiplied);
        blitted.fill(pageColor);
        rail.render(&blitted, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        QImage inPlace(step.size, QImage::Format_ARGB32_Premultiplied);
        inPlace.fill(pageColor);
        QColor background = Theme::columnBG.in(rail);
        background.setAlphaF(background.alphaF() * 0.5F);
        QPainter painter(&inPlace);
        EmptyColumnRail::drawShape(painter, QRect(QPoint(0, 0), step.size), background, Theme::stroke.in(rail));
        painter.end();
        EXPECT_EQ(blitted, inPlace) << step.what;
    }
}

class BoardRailTest : public BoardFixture {};

TEST_F(BoardRailTest, AnEmptyColumnShowsANarrowRailWithItsHint)
{
    useTasks({sampleTask("B-1", TaskState::building)});
    board();
    EmptyColumnRail& rail = column(ColumnID::of(TaskState::merged)).rail();
    ASSERT_TRUE(rail.isVisibleTo(&board()));
    EXPECT_EQ(rail.width(), EmptyColumnRail::railWidth);
    EXPECT_GE(rail.height(), EmptyColumnRail::railMinimumHeight);
    EXPECT_EQ(rail.toolTip(), QStringLiteral("Tasks land here once their branch is merged."));
    EXPECT_EQ(rail.findChild<ThemedLabel*>(QStringLiteral("EmptyColumnRail.count"))->text(), QStringLiteral("0"));
    EXPECT_EQ(rail.title().text(), QStringLiteral("Merged"));
}

TEST_F(BoardRailTest, ALongTitleMakesTheRailTallerNeverWider)
{
    Board::ColumnLook look = Board::look(ColumnID::of(TaskState::closed));
    const std::string longTitle(120, 'W');
    look.title = longTitle;
    EmptyColumnRail rail(look);
    rail.adjustSize();
    EXPECT_EQ(rail.width(), EmptyColumnRail::railWidth);
    EXPECT_GT(rail.sizeHint().height(), EmptyColumnRail::railMinimumHeight);
}

TEST_F(BoardRailTest, ATaskArrivingTurnsTheRailIntoAColumn)
{
    useTasks({sampleTask("B-1", TaskState::building)});
    board();
    BoardColumnView& merged = column(ColumnID::of(TaskState::merged));
    ASSERT_TRUE(merged.showsRail());
    const auto resets = countResets();
    state().demo().update("B-1", [](ZezuzozTask& task) { task.state = TaskState::merged; });
    settle();
    EXPECT_SOON(!merged.showsRail());
    EXPECT_SOON(!merged.rail().isVisibleTo(&board()));
    EXPECT_EQ_SOON(merged.width(), BoardColumnView::shellWidth);
    EXPECT_SOON(column(ColumnID::of(TaskState::building)).showsRail());
    EXPECT_EQ_SOON(*resets, 0);
}

} // namespace
} // namespace boardtest
