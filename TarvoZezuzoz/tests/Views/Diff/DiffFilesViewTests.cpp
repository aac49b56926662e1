// The diff files view offscreen: selecting rows by click, drag and Shift-click, the "+" asking for a
// comment, folding files, cards under rows made only when near and kept by id, the topmost file
// reported, colourings of an older diff dropped, and a large file opened without a widget per row.

#include <TarvoZezuzoz/tests/Views/Diff/DiffRowsFixture.h>

#include <QLabel>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

QPoint gutterPoint(const DiffFilesView& view, const std::string& path, std::size_t row)
{
    const std::optional<QRect> rect = view.rowRect(path, row);
    EXPECT_TRUE(rect.has_value()) << path << " row " << row;
    return rect ? QPoint(20, rect->center().y()) : QPoint();
}

QPoint plusPoint(const DiffFilesView& view, const std::string& path, std::size_t row)
{
    const std::optional<QRect> rect = view.rowRect(path, row);
    EXPECT_TRUE(rect.has_value()) << path << " row " << row;
    return rect ? QPoint(DiffFilesView::gutterWidth, rect->center().y()) : QPoint();
}

void sendMouse(DiffFilesView& view, QEvent::Type type, QPoint point, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {})
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(point), QPointF(view.viewport()->mapToGlobal(point)), button, buttons, modifiers);
    QCoreApplication::sendEvent(view.viewport(), &event);
}

void drag(DiffFilesView& view, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
{
    sendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    sendMouse(view, QEvent::MouseMove, to, Qt::LeftButton, modifiers);
    sendMouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
}

std::vector<DiffFile> sampleFiles()
{
    return DiffFile::parse(DiffRowsSamples::multiFileDiff());
}

const std::string cppPath = "src/net/Retry.cpp";
const std::string tsPath = "web/src/fetchTask.ts";
const std::string largePath = "src/gen/Table.cpp";

// A card whose height a test can change.
QWidget* makeCard(QWidget* parent, int height)
{
    auto* card = new QLabel(QStringLiteral("card"), parent);
    card->setObjectName(QStringLiteral("card"));
    card->setMinimumHeight(height);
    card->setMaximumHeight(height);
    return card;
}

DiffFilesView::Extra cardExtra(std::string id, std::string path, std::size_t row, int height, int* made = nullptr)
{
    return DiffFilesView::Extra{std::move(id), std::move(path), row, [height, made](QWidget* parent) {
                                    if (made)
                                        ++*made;
                                    return makeCard(parent, height);
                                }};
}

} // namespace

TEST(DiffFilesViewSelection, ClicksDragsAndShiftClicksInTheGutter)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::size_t, std::size_t>> drags;
        bool shiftOnLast;
        std::optional<LineSelection> selection;
        int commentRequests;
    };
    const std::vector<Case> cases{
        {"a click selects one row", {{3, 3}}, false, LineSelection{cppPath, 3, 3}, 0},
        {"a drag down selects the rows it passes and asks for a comment",
         {{2, 5}},
         false,
         LineSelection{cppPath, 2, 5},
         1},
        {"a drag up keeps where it began", {{6, 1}}, false, LineSelection{cppPath, 6, 1}, 1},
        {"a Shift-click moves the head", {{2, 2}, {7, 7}}, true, LineSelection{cppPath, 2, 7}, 1},
        {"a plain click elsewhere starts anew", {{2, 4}, {8, 8}}, false, LineSelection{cppPath, 8, 8}, 1},
    };
    for (const Case& item : cases) {
        DiffRowsView shown(sampleFiles());
        QSignalSpy comments(&shown.view, &DiffFilesView::commentRequested);
        for (std::size_t index = 0; index < item.drags.size(); ++index) {
            const bool shift = item.shiftOnLast && index + 1 == item.drags.size();
            drag(shown.view, gutterPoint(shown.view, cppPath, item.drags[index].first),
                 gutterPoint(shown.view, cppPath, item.drags[index].second),
                 shift ? Qt::ShiftModifier : Qt::NoModifier);
        }
        EXPECT_EQ(shown.view.selection(), item.selection) << item.name;
        EXPECT_EQ(comments.count(), item.commentRequests) << item.name;
    }
}

// The application remembers the keys of the last input it saw anywhere (a Shift-click in another
// view, even in an earlier test); a press in the gutter goes by its own keys alone.
TEST(DiffFilesViewSelection, APressIsAShiftClickOnlyByItsOwnKeys)
{
    DiffRowsView shown(sampleFiles());
    drag(shown.view, gutterPoint(shown.view, cppPath, 2), gutterPoint(shown.view, cppPath, 2));
    QTest::keyPress(shown.view.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    drag(shown.view, gutterPoint(shown.view, cppPath, 6), gutterPoint(shown.view, cppPath, 6));
    QTest::keyRelease(shown.view.windowHandle(), Qt::Key_Shift);
    EXPECT_EQ(shown.view.selection(), (LineSelection{cppPath, 6, 6}));
}

TEST(DiffFilesViewSelection, ADragPastTheFileHoldsToItsRowsAndTheCodeSideSelectsNothing)
{
    DiffRowsView shown(sampleFiles(), {900, 1400});
    const QPoint start = gutterPoint(shown.view, cppPath, 10);
    const QPoint inNextFile = gutterPoint(shown.view, tsPath, 2);
    drag(shown.view, start, inNextFile);
    const auto lastRow = std::int64_t(shown.view.entryFor(cppPath)->lines().size()) - 1;
    EXPECT_EQ(shown.view.selection(), (LineSelection{cppPath, 10, lastRow}));

    drag(shown.view, gutterPoint(shown.view, tsPath, 4), QPoint(20, 1));
    EXPECT_EQ(shown.view.selection(), (LineSelection{tsPath, 4, 0}));

    shown.view.clearSelection();
    const QPoint code(400, gutterPoint(shown.view, cppPath, 3).y());
    drag(shown.view, code, code);
    EXPECT_EQ(shown.view.selection(), std::nullopt);
}

TEST(DiffFilesViewSelection, ADragHeldBelowTheRowsScrollsThemAndKeepsSelecting)
{
    DiffRowsView shown(DiffFile::parse(DiffRowsSamples::largeFileDiff(400)), {900, 300});
    sendMouse(shown.view, QEvent::MouseButtonPress, gutterPoint(shown.view, largePath, 2), Qt::LeftButton);
    sendMouse(shown.view, QEvent::MouseMove, QPoint(20, 320), Qt::LeftButton);
    const std::int64_t shownHead = shown.view.selection()->head;
    EXPECT_TRUE(waitUntil([&] { return shown.view.selection()->head > shownHead + 5; }));
    EXPECT_GT(shown.view.verticalScrollBar()->value(), 0);
    sendMouse(shown.view, QEvent::MouseButtonRelease, QPoint(20, 320), Qt::NoButton);
    const int stopped = shown.view.verticalScrollBar()->value();
    const std::optional<LineSelection> selected = shown.view.selection();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.view.verticalScrollBar()->value(), stopped);
    EXPECT_EQ(shown.view.selection(), selected);
    EXPECT_EQ(selected->anchor, 2);
}

TEST(DiffFilesViewSelection, ThePlusAsksForACommentOnItsRowOrOnTheSelectionItEnds)
{
    DiffRowsView shown(sampleFiles());
    QSignalSpy comments(&shown.view, &DiffFilesView::commentRequested);
    sendMouse(shown.view, QEvent::MouseMove, gutterPoint(shown.view, cppPath, 4), Qt::NoButton);
    drag(shown.view, plusPoint(shown.view, cppPath, 4), plusPoint(shown.view, cppPath, 4));
    ASSERT_EQ(comments.count(), 1);
    EXPECT_EQ(comments.at(0).at(0).value<LineSelection>(), (LineSelection{cppPath, 4, 4}));

    drag(shown.view, gutterPoint(shown.view, cppPath, 6), gutterPoint(shown.view, cppPath, 8));
    comments.clear();
    drag(shown.view, plusPoint(shown.view, cppPath, 8), plusPoint(shown.view, cppPath, 8));
    ASSERT_EQ(comments.count(), 1);
    EXPECT_EQ(comments.at(0).at(0).value<LineSelection>(), (LineSelection{cppPath, 6, 8}));
}

TEST(DiffFilesViewSelection, ThePlusSaysWhatItComments)
{
    DiffRowsView shown(sampleFiles());
    const auto helpAt = [&](QPoint point) {
        QHelpEvent help(QEvent::ToolTip, point, shown.view.viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(shown.view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    drag(shown.view, gutterPoint(shown.view, cppPath, 2), gutterPoint(shown.view, cppPath, 5));
    EXPECT_EQ(helpAt(plusPoint(shown.view, cppPath, 5)), QStringLiteral("Comment on these lines"));
    sendMouse(shown.view, QEvent::MouseMove, QPoint(300, gutterPoint(shown.view, cppPath, 9).y()), Qt::NoButton);
    EXPECT_EQ(helpAt(plusPoint(shown.view, cppPath, 9)), QStringLiteral("Comment on this line"));
}

TEST(DiffFilesViewSelection, ReadOnlyIgnoresTheGutterAndShowsNoPlus)
{
    DiffRowsView shown(sampleFiles());
    shown.view.setReadOnly(true);
    QSignalSpy comments(&shown.view, &DiffFilesView::commentRequested);
    sendMouse(shown.view, QEvent::MouseMove, gutterPoint(shown.view, cppPath, 4), Qt::NoButton);
    drag(shown.view, plusPoint(shown.view, cppPath, 4), plusPoint(shown.view, cppPath, 4));
    drag(shown.view, gutterPoint(shown.view, cppPath, 2), gutterPoint(shown.view, cppPath, 5));
    EXPECT_EQ(shown.view.selection(), std::nullopt);
    EXPECT_EQ(comments.count(), 0);
}

TEST(DiffFilesViewSelection, EscapeClearsAndANewKeyKeepsOnlyASelectionThatStillFits)
{
    DiffRowsView shown(sampleFiles());
    QSignalSpy changes(&shown.view, &DiffFilesView::selectionChanged);
    drag(shown.view, gutterPoint(shown.view, tsPath, 1), gutterPoint(shown.view, tsPath, 3));
    EXPECT_EQ(changes.count(), 2);
    QTest::keyClick(&shown.view, Qt::Key_Escape);
    EXPECT_EQ(shown.view.selection(), std::nullopt);

    drag(shown.view, gutterPoint(shown.view, tsPath, 1), gutterPoint(shown.view, tsPath, 3));
    shown.view.setFiles(sampleFiles(), "key-2");
    EXPECT_EQ(shown.view.selection(), (LineSelection{tsPath, 1, 3}));
    shown.view.setFiles(DiffFile::parse(DiffRowsSamples::largeFileDiff(50)), "key-3");
    EXPECT_EQ(shown.view.selection(), std::nullopt);
}

TEST(DiffFilesViewFolding, AHeaderClickFoldsAndOpensAndANewKeyForgetsGoneFiles)
{
    DiffRowsView shown(sampleFiles(), {900, 2000});
    const std::optional<QRect> header = shown.view.fileHeaderRect(cppPath);
    ASSERT_TRUE(header);
    const int tsTop = shown.view.fileHeaderRect(tsPath)->top();
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, {}, header->center());
    EXPECT_TRUE(shown.view.isFileFolded(cppPath));
    EXPECT_FALSE(shown.view.rowRect(cppPath, 0).has_value());
    EXPECT_EQ(shown.view.fileHeaderRect(tsPath)->top(), header->bottom() + 1);
    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, {}, header->center());
    EXPECT_FALSE(shown.view.isFileFolded(cppPath));
    EXPECT_EQ(shown.view.fileHeaderRect(tsPath)->top(), tsTop);

    shown.view.setFileFolded(cppPath, true);
    shown.view.setFileFolded(tsPath, true);
    std::vector<DiffFile> withoutTs;
    for (DiffFile& file : sampleFiles()) {
        if (file.path() != tsPath)
            withoutTs.push_back(std::move(file));
    }
    shown.view.setFiles(withoutTs, "key-2");
    EXPECT_TRUE(shown.view.isFileFolded(cppPath));
    EXPECT_FALSE(shown.view.isFileFolded(tsPath));
}

TEST(DiffFilesViewScrolling, ScrollingToAFileReportsItAsTheTopmost)
{
    std::vector<DiffFile> files = sampleFiles();
    for (DiffFile& file : DiffFile::parse(DiffRowsSamples::largeFileDiff(400)))
        files.push_back(std::move(file));
    DiffRowsView shown(files, {900, 300});
    QSignalSpy visible(&shown.view, &DiffFilesView::visibleFileChanged);
    for (const std::string& path : {largePath, tsPath, cppPath}) {
        shown.view.scrollToFile(path);
        EXPECT_EQ(shown.view.fileHeaderRect(path)->top(), 0) << path;
        ASSERT_FALSE(visible.isEmpty()) << path;
        EXPECT_EQ(visible.last().at(0).toString(), QString::fromStdString(path));
    }
}

TEST(DiffFilesViewExtras, CardsSitUnderTheirRowsAndPushTheRowsBelowDown)
{
    DiffRowsView shown(sampleFiles(), {900, 1200});
    const int rowBelow = shown.view.rowRect(cppPath, 5)->top();
    shown.view.setExtras(
        {cardExtra("a", cppPath, 3, 60), cardExtra("b", cppPath, 3, 30), cardExtra("c", cppPath, 999, 40)});
    QWidget* first = shown.view.extraWidget("a");
    QWidget* second = shown.view.extraWidget("b");
    QWidget* last = shown.view.extraWidget("c");
    ASSERT_TRUE(first && second && last);
    EXPECT_EQ(first->parentWidget(), shown.view.viewport());
    const QRect row = *shown.view.rowRect(cppPath, 3);
    const int cardWidth = std::min(860, shown.view.viewport()->width() - DiffFilesView::gutterWidth - 16);
    EXPECT_EQ(first->geometry(), QRect(DiffFilesView::gutterWidth, row.bottom() + 1 + 8, cardWidth, 60));
    EXPECT_EQ(second->y(), first->geometry().bottom() + 1 + 8);
    EXPECT_EQ(second->height(), 30);
    EXPECT_EQ(shown.view.rowRect(cppPath, 5)->top(), rowBelow + 8 + 60 + 8 + 30 + 8);
    const std::size_t lastRow = shown.view.entryFor(cppPath)->lines().size() - 1;
    EXPECT_EQ(last->y(), shown.view.rowRect(cppPath, lastRow)->bottom() + 1 + 8) << "a row past the end: the last row";

    first->setMinimumHeight(100);
    first->setMaximumHeight(100);
    EXPECT_TRUE(waitUntil([&] { return shown.view.rowRect(cppPath, 5)->top() == rowBelow + 8 + 100 + 8 + 30 + 8; }));
    EXPECT_EQ(first->height(), 100);
}

TEST(DiffFilesViewExtras, CardsAreKeptByIdAndDeletedWhenGone)
{
    DiffRowsView shown(sampleFiles());
    int made = 0;
    shown.view.setExtras({cardExtra("a", cppPath, 1, 40, &made), cardExtra("b", cppPath, 2, 40, &made)});
    QPointer<QWidget> a = shown.view.extraWidget("a");
    QPointer<QWidget> b = shown.view.extraWidget("b");
    ASSERT_TRUE(a && b);
    shown.view.setExtras({cardExtra("a", cppPath, 6, 40, &made)});
    EXPECT_EQ(shown.view.extraWidget("a"), a.data());
    EXPECT_EQ(shown.view.extraWidget("b"), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(made, 2);
    EXPECT_EQ(a->y(), shown.view.rowRect(cppPath, 6)->bottom() + 1 + 8) << "moved under its new row";

    shown.view.setFileFolded(cppPath, true);
    EXPECT_FALSE(a->isVisible()) << "a folded file hides its cards";
    shown.view.setFileFolded(cppPath, false);
    EXPECT_TRUE(a->isVisible());
}

// A card that tells of its own end from inside its event handler and then goes on with itself,
// as a composer's cancel does.
class CancellingCard final : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> cancelled;

protected:
    void mouseReleaseEvent(QMouseEvent*) override
    {
        cancelled();
        setProperty("cancelled", true);
    }
};

TEST(DiffFilesViewExtras, ACardMayTakeItselfAwayFromItsOwnEventHandler)
{
    DiffRowsView shown(sampleFiles());
    shown.view.setExtras({DiffFilesView::Extra{"composer", cppPath, 2, [&shown](QWidget* parent) {
                                                   auto* card = new CancellingCard(parent);
                                                   card->setMinimumHeight(40);
                                                   card->cancelled = [&shown] { shown.view.setExtras({}); };
                                                   return card;
                                               }}});
    QPointer<QWidget> composer = shown.view.extraWidget("composer");
    ASSERT_TRUE(composer);
    QTest::mouseClick(composer, Qt::LeftButton);
    EXPECT_EQ(shown.view.extraWidget("composer"), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(composer.isNull());
}

TEST(DiffFilesViewLarge, ALargeFileOpensWithoutAWidgetPerRowAndMakesFarCardsWhenNear)
{
    DiffRowsView shown(DiffFile::parse(DiffRowsSamples::largeFileDiff(20'000)));
    ASSERT_EQ(shown.view.entryFor(largePath)->lines().size(), 20'000u);
    EXPECT_TRUE(shown.view.viewport()->findChildren<QWidget*>().isEmpty());
    EXPECT_LT(shown.view.findChildren<QWidget*>().size(), 20);

    int made = 0;
    shown.view.setExtras({cardExtra("near", largePath, 3, 40, &made), cardExtra("far", largePath, 19'000, 40, &made)});
    EXPECT_NE(shown.view.extraWidget("near"), nullptr);
    EXPECT_EQ(shown.view.extraWidget("far"), nullptr);
    EXPECT_EQ(made, 1);
    shown.view.verticalScrollBar()->setValue(19'000 * DiffFilesView::rowHeight);
    ASSERT_NE(shown.view.extraWidget("far"), nullptr);
    EXPECT_TRUE(shown.view.extraWidget("far")->isVisible());
    EXPECT_EQ(shown.view.viewport()->findChildren<QWidget*>().size(), 2);
}

TEST(DiffFilesViewColouring, VisibleRowsAreColouredOnAWorkerAndAnOlderDiffsResultIsDropped)
{
    DiffRowsView shown(sampleFiles());
    const auto entry = shown.view.entryFor(cppPath);
    shown.view.grab();
    EXPECT_TRUE(waitUntil([&] { return entry->colouredCount() == entry->lines().size(); }));

    shown.view.setFiles(DiffFile::parse(DiffRowsSamples::largeFileDiff(200)), "key-2");
    const auto large = shown.view.entryFor(largePath);
    shown.view.grab();
    // Another diff arrives while the colouring of the first is still under way.
    shown.view.setFiles(sampleFiles(), "key-3");
    shown.view.renderCache().waitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_EQ(large->colouredCount(), 0u);

    const auto current = shown.view.entryFor(cppPath);
    EXPECT_NE(current, entry) << "a parse again is a new entry";
    shown.view.grab();
    EXPECT_TRUE(waitUntil([&] { return current->colouredCount() > 0; }));
}

TEST(DiffFilesViewColouring, ADroppedResultIsReportedSoItsRowsAreAskedForAgain)
{
    DiffRenderCache cache;
    const std::vector<DiffFile> files = sampleFiles();
    const auto entry = cache.entry(cppPath, "v", files.front().hunks(), false);
    int settled = 0;
    ASSERT_TRUE(cache.colourLater(entry, 0, 5, [&settled] { ++settled; }));
    EXPECT_FALSE(cache.colourLater(entry, 0, 5, {})) << "asked for already";
    cache.nextGeneration();
    cache.waitForWorkers();
    EXPECT_TRUE(waitUntil([&] { return settled == 1; }));
    EXPECT_EQ(entry->colouredCount(), 0u);

    ASSERT_TRUE(cache.colourLater(entry, 0, 5, [&settled] { ++settled; }));
    EXPECT_TRUE(waitUntil([&] { return settled == 2; }));
    EXPECT_EQ(entry->colouredCount(), 5u);
}

TEST(DiffFilesViewColouring, ProseIsNeverColoured)
{
    DiffRowsView shown(sampleFiles(), {900, 2400});
    shown.view.grab();
    const auto cpp = shown.view.entryFor(cppPath);
    EXPECT_TRUE(waitUntil([&] { return cpp->colouredCount() == cpp->lines().size(); }));
    const auto readme = shown.view.entryFor("README.md");
    ASSERT_TRUE(readme);
    EXPECT_TRUE(readme->prose());
    EXPECT_EQ(readme->colouredCount(), 0u);
}
