// The terminal's painter offscreen: renders of a coloured session, repaints of changed rows only,
// keys, links, the clipboard, selection and scrollback.

#include <TarvoZezuzoz/Components/Terminal/Term.h>
#include <TarvoZezuzoz/Components/Terminal/TerminalView.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A coloured session: a prompt, an `ls` listing, a wide character and a link.
const std::string colouredSession =
    "\x1b[1;32manna@box\x1b[0m:\x1b[1;34m~/tarvo\x1b[0m$ ls -l --color\r\n"
    "drwxr-xr-x 2 anna anna 4096 \x1b[1;34mbench\x1b[0m\r\n"
    "-rwxr-xr-x 1 anna anna  812 \x1b[1;32mbuild.sh\x1b[0m\r\n"
    "lrwxrwxrwx 1 anna anna   12 \x1b[1;36mlatest\x1b[0m -> \x1b[1;34mbench\x1b[0m\r\n"
    "-rw-r--r-- 1 anna anna 2210 \x1b[31mrelease.tar.gz\x1b[0m\r\n"
    "\x1b[7m reverse \x1b[0m \x1b[4munderlined\x1b[0m \x1b[3mitalic\x1b[0m \x1b[9mstruck\x1b[0m\r\n"
    "\x1b[48;5;22m\x1b[38;5;231m on green \x1b[0m \x1b[38;2;255;122;72mtrue colour\x1b[0m\r\n"
    "wide: \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e | docs: \x1b]8;;https://example.com/docs\x1b\\example.com\x1b]8;;\x1b\\\r\n"
    "\x1b[1;32manna@box\x1b[0m:\x1b[1;34m~/tarvo\x1b[0m$ ";

class TerminalViewTest : public ::testing::Test {
protected:
    TerminalViewTest() : screen({80, 24}), view(std::make_unique<TerminalView>(screen))
    {
        view->setLinkOpener([this](const QUrl& url) { opened.push_back(url); });
        QObject::connect(view.get(), &TerminalView::typed, view.get(),
                         [this](const QByteArray& bytes) { typed += bytes.toStdString(); });
        QObject::connect(view.get(), &TerminalView::painted, view.get(), [this] { ++paints; });
    }

    // Shown at its grid's size, with everything painted.
    void show(int columns = 80, int rows = 24)
    {
        view->resize(int(std::ceil(view->cellSize().width() * columns)), int(view->cellSize().height() * rows));
        view->show();
        view->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(waitUntil([&] { return paints > 0; }));
        settle();
    }

    // Lets the coalesced repaint run and waits for its paint.
    void settle()
    {
        const int before = paints;
        const bool pending = view->repaintPending();
        ASSERT_TRUE(waitUntil([&] { return !view->repaintPending(); }));
        if (pending)
            waitUntil([&] { return paints > before; }, std::chrono::milliseconds(500));
        QCoreApplication::processEvents();
    }

    QPoint cellCentre(int row, int column) const
    {
        const QSizeF cell = view->cellSize();
        return QPoint(int((column + 0.5) * cell.width()), int((row + 0.5) * cell.height()));
    }

    TerminalScreen screen;
    std::unique_ptr<TerminalView> view;
    std::vector<QUrl> opened;
    std::string typed;
    int paints = 0;
};

TEST_F(TerminalViewTest, RendersAColouredSessionDarkWhateverTheAppScheme)
{
    view->resize(int(std::ceil(view->cellSize().width() * 80)), int(view->cellSize().height() * 12));
    view->feed(colouredSession);
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const QImage image = drawInScheme(*view, scheme);
        ASSERT_TRUE(image.save(renderPath(QStringLiteral("terminal-session-%1").arg(schemeName(scheme)))));
        const QColor corner = image.pixelColor(image.width() - 2, image.height() - 2);
        EXPECT_EQ(corner.rgb(), Term::nsBG.rgb()) << schemeName(scheme);
        // Row 6 starts with a green background behind white text.
        const QRgb green = screen.runs(screen.screenTop() + 6).front().style.background;
        EXPECT_NE(green, Term::nsBG.rgb());
        const QSizeF cell = view->cellSize() * image.devicePixelRatio();
        EXPECT_EQ(image.pixelColor(int(cell.width() * 0.2), int(cell.height() * 6.1)).rgb(), green);
    }
}

// A session's replay that begins by leaving the alternate screen, as the runner's did: its first line is
// drawn, and every cell stands on the terminal's own background, the cleared ones as the written ones.
TEST_F(TerminalViewTest, AReplaysFirstLineIsDrawnOnThePlainBackground)
{
    view->resize(int(std::ceil(view->cellSize().width() * 80)), int(view->cellSize().height() * 6));
    view->feed("\x1b[0m\x1b[?1049l\x1b[H\x1b[2J\x1b[3JStand-in agent (not Claude): fix the login\x1b[0m\r\n"
               "Plan: \x1b[32mread\x1b[0m, change, commit\x1b[0m\r\n\x1b[0m\x1b[3;1H");
    const QImage image = drawInScheme(*view, Scheme::dark);
    ASSERT_TRUE(image.save(renderPath(QStringLiteral("terminal-replay-first-line"))));
    const QSizeF cell = view->cellSize() * image.devicePixelRatio();
    int inked = 0;
    for (int x = 0; x < int(cell.width() * 20); ++x) {
        for (int y = 0; y < int(cell.height()); ++y) {
            const QRgb pixel = image.pixel(x, y);
            EXPECT_NE(pixel, qRgb(0, 0, 0)) << x << "," << y;
            inked += pixel != Term::nsBG.rgb();
        }
    }
    EXPECT_GT(inked, 0) << "the first line is not drawn";
    for (const int row : {0, 1, 4})
        EXPECT_EQ(image.pixelColor(int(cell.width() * 78.5), int(cell.height() * (row + 0.5))).rgb(), Term::nsBG.rgb())
            << "row " << row;
}

TEST_F(TerminalViewTest, TheGridFollowsTheWidgetsSize)
{
    QSignalSpy sizes(view.get(), &TerminalView::gridSizeChanged);
    const QSizeF cell = view->cellSize();
    view->resize(int(cell.width() * 100 + 1), int(cell.height() * 30 + 1));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(screen.size(), (TerminalScreen::Size{100, 30}));
    ASSERT_GE(sizes.count(), 1);
    EXPECT_EQ(sizes.last(), (QList<QVariant>{100, 30}));
    view->resize(int(cell.width() * 40 + 1), int(cell.height() * 10 + 1));
    EXPECT_EQ(screen.size(), (TerminalScreen::Size{40, 10}));
    EXPECT_EQ(sizes.last(), (QList<QVariant>{40, 10}));
}

TEST_F(TerminalViewTest, OnlyChangedRowsArePaintedAndBurstsCoalesce)
{
    show();
    view->feed("\x1b[10;1Hfirst");
    view->feed(" second");
    view->feed(" third");
    const int before = paints;
    EXPECT_TRUE(view->repaintPending());
    settle();
    EXPECT_EQ_SOON(paints, before + 1);
    EXPECT_EQ_SOON(view->lastPaintedRows(), (std::vector<int>{0, 9}));
    view->feed("\x1b[12;1Hx");
    settle();
    EXPECT_EQ_SOON(view->lastPaintedRows(), (std::vector<int>{9, 11}));
}

struct TypedCase {
    const char* name;
    std::string modes;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::string bytes;
};

TEST_F(TerminalViewTest, KeysGoOutAsBytes)
{
    const std::vector<TypedCase> cases = {
        {"letter", "", Qt::Key_A, Qt::NoModifier, "a"},
        {"Ctrl+C", "", Qt::Key_C, Qt::ControlModifier, "\x03"},
        {"Alt as Meta", "", Qt::Key_B, Qt::AltModifier, "\x1b" "b"},
        {"Tab stays in the terminal", "", Qt::Key_Tab, Qt::NoModifier, "\t"},
        {"Up", "", Qt::Key_Up, Qt::NoModifier, "\x1b[A"},
        {"Up, application cursor", "\x1b[?1h", Qt::Key_Up, Qt::NoModifier, "\x1bOA"},
        {"Return", "", Qt::Key_Return, Qt::NoModifier, "\r"},
    };
    show();
    for (const TypedCase& test : cases) {
        SCOPED_TRACE(test.name);
        view->resetScreen();
        view->feed(test.modes);
        typed.clear();
        QTest::keyClick(view.get(), Qt::Key(test.key), test.modifiers);
        EXPECT_EQ(typed, test.bytes);
    }
}

TEST_F(TerminalViewTest, AReadOnlyViewSendsNothing)
{
    show();
    view->setReadOnly(true);
    QGuiApplication::clipboard()->setText("pasted");
    QTest::keyClick(view.get(), Qt::Key_A);
    QTest::keyClick(view.get(), Qt::Key_Return);
    QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(typed, "");
    view->setReadOnly(false);
    QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(typed, "pasted");
}

struct LinkCase {
    const char* name;
    std::string target;
    bool opens;
};

TEST_F(TerminalViewTest, OnlyWebLinksOpenAndOnlyOnAClick)
{
    const std::vector<LinkCase> cases = {
        {"https", "https://example.com/a?b=c", true},
        {"http", "http://example.com/", true},
        {"javascript", "javascript:alert(1)", false},
        {"file", "file:///etc/passwd", false},
        {"an app's own scheme", "tarvofactory://open?task=1", false},
        {"no host", "https:///path", false},
        {"not a URL", "://", false},
    };
    show();
    for (const LinkCase& test : cases) {
        SCOPED_TRACE(test.name);
        opened.clear();
        view->resetScreen();
        view->feed("\x1b]8;;" + test.target + "\x1b\\click me\x1b]8;;\x1b\\");
        settle();
        QTest::mouseMove(view.get(), cellCentre(5, 5));
        QTest::mouseMove(view.get(), cellCentre(0, 2));
        EXPECT_EQ(view->toolTip().toStdString(), test.target);
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, cellCentre(0, 2));
        ASSERT_EQ(opened.size(), test.opens ? 1u : 0u);
        if (test.opens)
            EXPECT_EQ(opened.front(), QUrl(QString::fromStdString(test.target)));
    }
}

TEST_F(TerminalViewTest, DraggingOverALinkSelectsInsteadOfOpening)
{
    show();
    view->feed("\x1b]8;;https://example.com/\x1b\\click me\x1b]8;;\x1b\\");
    settle();
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, cellCentre(0, 0));
    QTest::mouseMove(view.get(), cellCentre(0, 4));
    QMouseEvent move(QEvent::MouseMove, cellCentre(0, 4), view->mapToGlobal(cellCentre(0, 4)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &move);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, cellCentre(0, 4));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(view->selectedText().toStdString(), "click");
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "click");
    EXPECT_EQ(typed, "");
}

// The program's clipboard writes are only offered: a watcher is never asked, and the person who
// drives gets the text on their clipboard only when they say yes.
TEST_F(TerminalViewTest, TheProgramWritesTheClipboardOnlyWhenTheDrivingPersonAgrees)
{
    show();
    QGuiApplication::clipboard()->setText("mine");
    view->setReadOnly(true);
    view->feed("\x1b]52;c;cm0gLXJmIH4=\x07");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "mine");
    EXPECT_FALSE(view->clipboardOffer()) << "a watcher is not asked";
    view->setReadOnly(false);
    QSignalSpy offered(view.get(), &TerminalView::clipboardOfferChanged);
    view->feed("\x1b]52;c;cm0gLXJmIH4=\x07");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "mine") << "the clipboard changed without asking";
    EXPECT_EQ(view->clipboardOffer(), QStringLiteral("rm -rf ~"));
    EXPECT_EQ(offered.count(), 1);
    view->declineClipboardOffer();
    EXPECT_FALSE(view->clipboardOffer());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "mine");
    view->feed("\x1b]52;c;aGVsbG8=\x07");
    view->acceptClipboardOffer();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "hello");
    EXPECT_FALSE(view->clipboardOffer());
    view->feed("\x1b]52;c;aGVsbG8=\x07");
    view->setReadOnly(true);
    EXPECT_FALSE(view->clipboardOffer()) << "an offer ends when the person stops driving";
}

TEST_F(TerminalViewTest, TheWheelScrollsBackAndTypingReturnsToTheScreen)
{
    show(80, 10);
    for (int line = 0; line < 40; ++line)
        view->feed("line " + std::to_string(line) + "\r\n");
    settle();
    QWheelEvent wheel(QPointF(cellCentre(2, 2)), view->mapToGlobal(QPointF(cellCentre(2, 2))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.get(), &wheel);
    EXPECT_EQ(view->scrollOffset(), TerminalView::wheelLines);
    // New output keeps the lines being read where they are.
    view->feed("more\r\n");
    settle();
    EXPECT_EQ_SOON(view->scrollOffset(), TerminalView::wheelLines + 1);
    QTest::keyClick(view.get(), Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(view->scrollOffset(), TerminalView::wheelLines + 11);
    EXPECT_EQ(typed, "");
    QTest::keyClick(view.get(), Qt::Key_X);
    EXPECT_EQ(view->scrollOffset(), 0);
    EXPECT_EQ(typed, "x");
}

TEST_F(TerminalViewTest, TheBellIsReported)
{
    QSignalSpy bells(view.get(), &TerminalView::bellRang);
    view->feed("\x07");
    EXPECT_EQ(bells.count(), 1);
}

} // namespace
