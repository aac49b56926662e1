#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Palette/CommandPaletteView.h>
#include <TarvoZezuzoz/Views/Palette/PaletteRows.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/CommandPalette.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <memory>

namespace {

class CommandPaletteViewTest : public statetest::StateFixture {
protected:
    CommandPaletteView& palette()
    {
        if (!m_palette) {
            m_host = std::make_unique<QWidget>();
            m_host->resize(1400, 860);
            state().resizeWindow(1400);
            if (!state().palette().showPalette())
                state().palette().togglePalette();
            m_palette = new CommandPaletteView(state(), m_host.get());
            m_host->show();
            m_palette->show();
            m_palette->field()->setFocus();
            QCoreApplication::processEvents();
        }
        return *m_palette;
    }
    const PaletteRows& rows() { return static_cast<const PaletteRows&>(*palette().list()->model()); }
    // The item keys of the rows and the titles of the headers, in order.
    std::vector<std::string> lines()
    {
        std::vector<std::string> shown;
        for (int row = 0; row < rows().rowCount(); ++row)
            shown.push_back(rows().line(row).header ? rows().line(row).title : rows().line(row).item.key());
        return shown;
    }
    void type(const QString& text)
    {
        QTest::keyClicks(palette().field(), text);
        palette().flush();
    }
    void press(Qt::Key key)
    {
        QTest::keyClick(palette().field(), key);
        palette().flush();
    }
    std::string selectedKey()
    {
        const auto items = CommandPaletteModel::flatten(state().palette().paletteSections());
        const int selection = state().palette().paletteSelection();
        return selection >= 0 && std::size_t(selection) < items.size() ? items[std::size_t(selection)].key() : std::string();
    }

    std::unique_ptr<QWidget> m_host;
    CommandPaletteView* m_palette = nullptr;
};

TEST_F(CommandPaletteViewTest, EachKeystrokeChangesRowsAndNeverResetsTheList)
{
    palette();
    ASSERT_GT(rows().rowCount(), 0) << "the defaults show with nothing typed";
    int resets = 0;
    QObject::connect(&rows(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    const std::string first = state().taskSource().tasks().front().title;
    const QString typed = QString::fromStdString(first.substr(0, 6));
    for (const QChar c : typed) {
        type(QString(c));
        EXPECT_EQ(lines(), [&] {
            std::vector<std::string> expected;
            for (const PaletteLine& line : paletteLines(state().palette().paletteSections()))
                expected.push_back(line.header ? line.title : line.item.key());
            return expected;
        }()) << "after " << state().palette().paletteQuery();
        EXPECT_EQ(state().palette().paletteSelection(), 0) << "typing selects the first row again";
    }
    EXPECT_EQ(state().palette().paletteQuery(), typed.toStdString());
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(palette().list()->isVisible());
}

// Typed into before the tasks are indexed, the palette shows what the first tasks hold; the rest
// comes into the rows when the index is ready, with no key pressed.
TEST_F(CommandPaletteViewTest, RowsFillInWhenTheTasksAreIndexed)
{
    std::vector<ZezuzozTask> tasks;
    for (std::size_t i = 0; i <= CommandPaletteModel::tasksScoredUnranked; ++i)
        tasks.push_back(statetest::sampleTask("BILL-" + std::to_string(i), TaskState::drafting));
    tasks.back().title = "Invoice rounding";
    const std::string last = PaletteItem::task(tasks.back().id).key();
    state().setTasks(std::move(tasks));
    palette();
    type(QStringLiteral("invoice rounding"));
    ASSERT_FALSE(state().palette().paletteSearchPrepared());
    EXPECT_EQ(std::ranges::count(lines(), last), 0);
    EXPECT_SOON(std::ranges::count(lines(), last) == 1);
}

TEST_F(CommandPaletteViewTest, TheArrowsWrapAndReturnRunsTheHighlightedRow)
{
    palette();
    const auto count = int(CommandPaletteModel::flatten(state().palette().paletteSections()).size());
    ASSERT_GT(count, 2);
    press(Qt::Key_Up);
    EXPECT_EQ(state().palette().paletteSelection(), count - 1) << "up on the first row selects the last";
    press(Qt::Key_Down);
    EXPECT_EQ(state().palette().paletteSelection(), 0) << "down on the last row selects the first";
    press(Qt::Key_Down);
    EXPECT_EQ(state().palette().paletteSelection(), 1);
    type(QStringLiteral("Activity"));
    ASSERT_EQ(selectedKey(), "page:activity");
    press(Qt::Key_Return);
    EXPECT_FALSE(state().palette().showPalette());
    EXPECT_EQ(state().navigation().destination().encoded(), "activity");
}

TEST_F(CommandPaletteViewTest, EscapeLeavesMoveModeFirstAndThenClosesThePalette)
{
    palette();
    state().palette().setPaletteMovingTask(state().taskSource().tasks().front().id);
    palette().flush();
    EXPECT_TRUE(palette().findChild<ThemedLabel*>(QStringLiteral("palette.movingChip"))->isVisible());
    EXPECT_EQ(palette().findChild<ThemedLabel*>(QStringLiteral("palette.escapeHint"))->text(), QStringLiteral("esc to go back"));
    ASSERT_FALSE(rows().rowCount() == 0);
    EXPECT_EQ(rows().line(0).title.substr(0, 12), "Move to goal");
    press(Qt::Key_Escape);
    EXPECT_TRUE(state().palette().showPalette()) << "Escape in move mode keeps the palette open";
    EXPECT_FALSE(state().palette().paletteMovingTask().has_value());
    press(Qt::Key_Escape);
    EXPECT_FALSE(state().palette().showPalette());
}

TEST_F(CommandPaletteViewTest, TheFieldKeepsTheLettersTheListsWalkWith)
{
    state().navigation().setNavLayout(TaskKeyNav::Layout::list({state().taskSource().tasks().front().id}));
    palette();
    type(QStringLiteral("jk hl"));
    EXPECT_EQ(state().palette().paletteQuery(), "jk hl");
    EXPECT_FALSE(state().navigation().keyboardCursor().has_value()) << "typing moves no cursor";
    EXPECT_TRUE(state().palette().showPalette());
}

TEST_F(CommandPaletteViewTest, NothingMatchingShowsTheQueryAndReturnDoesNothing)
{
    palette();
    type(QStringLiteral("zzqqxx"));
    const auto* empty = palette().findChild<ThemedLabel*>(QStringLiteral("palette.empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("No tasks, goals or pages match “zzqqxx”"));
    press(Qt::Key_Return);
    EXPECT_TRUE(state().palette().showPalette());
}

// The empty state's line has its room above and below, between the field's and the footer's lines.
TEST_F(CommandPaletteViewTest, TheEmptyStateHasRoomAboveAndBelowItsLine)
{
    palette();
    type(QStringLiteral("zzqqxx"));
    const auto* empty = palette().findChild<ThemedLabel*>(QStringLiteral("palette.empty"));
    ASSERT_NE(empty, nullptr);
    QWidget* card = palette().findChild<QWidget*>(QStringLiteral("CommandPalette"));
    ASSERT_NE(card, nullptr);
    const QList<Hairline*> lines = card->findChildren<Hairline*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(lines.size(), 2);
    const int textHeight = QFontMetrics(empty->font()).height();
    const auto between = [&] { return lines[1]->geometry().top() - lines[0]->geometry().bottom() - 1; };
    EXPECT_SOON(between() >= 2 * 28 + textHeight) << between() << " between the lines";
    const QRect text = empty->contentsRect();
    EXPECT_GE(empty->mapTo(card, text.topLeft()).y() - lines[0]->geometry().bottom() - 1, 28);
    EXPECT_GE(lines[1]->geometry().top() - empty->mapTo(card, text.bottomLeft()).y() - 1, 28);
}

TEST_F(CommandPaletteViewTest, HoverSelectsAndAClickRunsTheRow)
{
    palette();
    type(QStringLiteral("Activity"));
    const int row = rows().rowOfFlat(0);
    ASSERT_GE(row, 0);
    const QRect rect = palette().list()->visualRect(rows().index(row));
    QTest::mouseClick(palette().list()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_FALSE(state().palette().showPalette());
}

TEST_F(CommandPaletteViewTest, AClickOnTheBackdropClosesThePalette)
{
    palette();
    QTest::mouseClick(palette().findChild<ThemedLabel*>(QStringLiteral("palette.escapeHint")), Qt::LeftButton);
    EXPECT_TRUE(state().palette().showPalette()) << "a click on the card's footer keeps it open";
    QTest::mouseClick(&palette(), Qt::LeftButton, {}, QPoint(10, 500));
    EXPECT_FALSE(state().palette().showPalette());
}

TEST_F(CommandPaletteViewTest, TheCardFollowsTheWindowWidth)
{
    palette();
    EXPECT_EQ(palette().card()->width(), CommandPaletteView::cardWidest);
    EXPECT_TRUE(palette().findChild<ThemedLabel*>(QStringLiteral("palette.filterHint"))->isVisibleTo(&palette()));
    state().resizeWindow(600);
    m_host->resize(600, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(palette().card()->width(), 568);
    EXPECT_FALSE(palette().findChild<ThemedLabel*>(QStringLiteral("palette.filterHint"))->isVisibleTo(&palette()));
}

TEST_F(CommandPaletteViewTest, RendersTheDefaultsASearchAndMoveMode)
{
    const auto make = [this](const std::string& query, bool moving) {
        return [this, query, moving] {
            auto host = std::make_unique<QWidget>();
            host->resize(1400, 760);
            state().palette().setShowPalette(true);
            state().palette().setPaletteMovingTask(moving ? std::optional(state().taskSource().tasks().front().id) : std::nullopt);
            state().palette().setPaletteQuery(query);
            if (!query.empty())
                state().palette().setPaletteSelection(1);
            new CommandPaletteView(state(), host.get());
            return host;
        };
    };
    state().resizeWindow(1400);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("palette-defaults"), make({}, false)));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("palette-search"), make("auth", false)));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("palette-move"), make({}, true)));
}

} // namespace
