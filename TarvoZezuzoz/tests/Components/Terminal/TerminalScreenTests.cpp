// The screen model without a window: escape sequences in, cells, runs, damage, links, clipboard
// requests and key bytes out.

#include <TarvoZezuzoz/Components/Terminal/Term.h>
#include <TarvoZezuzoz/Components/Terminal/TerminalScreen.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Size = TerminalScreen::Size;

// A screen that records what it says.
struct Recorded {
    explicit Recorded(Size size = {20, 5}, std::size_t scrollback = TerminalScreen::defaultScrollbackLines)
        : screen(size, scrollback)
    {
        screen.setCallbacks({[this](std::string_view bytes) { output += bytes; }, [this] { ++bells; },
                             [this](const QString& text) { clipboard.push_back(text); }});
    }
    TerminalScreen screen;
    std::string output;
    int bells = 0;
    std::vector<QString> clipboard;
};

std::string rowText(const TerminalScreen& screen, int row)
{
    return screen.rowText(row).toStdString();
}

std::string lineText(const TerminalScreen& screen, long long line)
{
    std::string text;
    for (const auto& run : screen.runs(line))
        text += run.text.toStdString();
    return text;
}

struct CellCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;
};

TEST(TerminalScreenTest, OutputLandsInTheCells)
{
    const std::vector<CellCase> cases = {
        {"plain text", "hello", {"hello", ""}},
        {"line feeds need carriage returns", "ab\r\ncd", {"ab", "cd"}},
        {"cursor position", "\x1b[2;5Hx", {"", "    x"}},
        {"erase line", "abcdef\r\x1b[K", {"", ""}},
        {"colours leave the text alone", "\x1b[31mred\x1b[0m plain", {"red plain"}},
        {"a title is no text", "\x1b]0;my title\x07x", {"x"}},
        {"a title ended by ST", "\x1b]2;t\x1b\\y", {"y"}},
        {"long lines wrap", std::string(25, 'w'), {std::string(20, 'w'), std::string(5, 'w')}},
        {"utf-8", "h\xc3\xa9llo", {"h\xc3\xa9llo"}},
        {"combining mark", "e\xcc\x81!", {"e\xcc\x81!"}},
        {"alternate screen", "main\x1b[?1049hfull\x1b[?1049l", {"main"}},
    };
    for (const CellCase& test : cases) {
        SCOPED_TRACE(test.name);
        TerminalScreen screen({20, 5});
        screen.feed(test.bytes);
        for (std::size_t row = 0; row < test.rows.size(); ++row)
            EXPECT_EQ(rowText(screen, int(row)), test.rows[row]) << "row " << row;
    }
}

TEST(TerminalScreenTest, RunsJoinCellsOfEqualAttributes)
{
    TerminalScreen screen({30, 3});
    screen.feed("\x1b[31mred\x1b[0m plain \x1b[1;44mbold\x1b[0m\x1b[7mrev\x1b[0m");
    const auto runs = screen.runs(screen.screenTop());
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "red");
    EXPECT_EQ(runs[0].column, 0);
    EXPECT_NE(runs[0].style.foreground, Term::nsText.rgb());
    EXPECT_TRUE(runs[0].style.defaultBackground);
    EXPECT_EQ(runs[1].text, " plain ");
    EXPECT_EQ(runs[1].column, 3);
    EXPECT_EQ(runs[1].style.foreground, Term::nsText.rgb());
    EXPECT_EQ(runs[2].text, "bold");
    EXPECT_TRUE(runs[2].style.bold);
    EXPECT_FALSE(runs[2].style.defaultBackground);
    EXPECT_EQ(runs[3].text, "rev");
    EXPECT_EQ(runs[3].style.foreground, Term::nsBG.rgb());
    EXPECT_EQ(runs[3].style.background, Term::nsText.rgb());
}

TEST(TerminalScreenTest, TrueColourAndPaletteColoursReadBack)
{
    TerminalScreen screen({20, 2});
    screen.feed("\x1b[38;2;10;20;30mA\x1b[48;5;196mB");
    const auto runs = screen.runs(screen.screenTop());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].style.foreground, qRgb(10, 20, 30));
    EXPECT_EQ(runs[1].style.background, qRgb(255, 0, 0));
}

TEST(TerminalScreenTest, AWideCharacterIsARunOfTwoColumns)
{
    TerminalScreen screen({20, 2});
    screen.feed("\xe6\x97\xa5\xe6\x9c\xacx");
    const auto runs = screen.runs(screen.screenTop());
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].column, 0);
    EXPECT_EQ(runs[0].columns, 2);
    EXPECT_TRUE(runs[0].wide);
    EXPECT_EQ(runs[1].column, 2);
    EXPECT_EQ(runs[1].columns, 2);
    EXPECT_EQ(runs[2].column, 4);
    EXPECT_EQ(runs[2].text, "x");
    EXPECT_EQ(screen.cursor().column, 5);
}

TEST(TerminalScreenTest, AScreenTooNarrowForAWideCharacterIsWidened)
{
    for (const Size size : {Size{1, 1}, Size{0, 2}, Size{-3, 0}}) {
        TerminalScreen screen(size);
        EXPECT_EQ(screen.size().columns, TerminalScreen::minimumColumns);
        EXPECT_GE(screen.size().rows, 1);
        screen.feed("\xe6\x97\xa5\xe6\x9c\xac\r\n\xe6\x97\xa5");
        screen.resize({1, 3});
        screen.feed("\xe6\x97\xa5x\xe6\x9c\xac");
        EXPECT_EQ(screen.size(), (Size{TerminalScreen::minimumColumns, 3}));
    }
}

struct DamageCase {
    const char* name;
    std::string bytes;
    std::vector<int> rows;
};

TEST(TerminalScreenTest, OnlyTouchedRowsAreDamaged)
{
    const std::vector<DamageCase> cases = {
        {"one row", "\x1b[3;1Hx", {0, 2}},
        {"text on the cursor's row", "abc", {0}},
        {"two rows", "\x1b[2;1Ha\x1b[4;1Hb", {0, 1, 3}},
        {"cursor move alone", "\x1b[5;3H", {0, 4}},
        {"a colour change alone", "\x1b[31m", {}},
        {"scrolling moves every row", "\x1b[5;1H\n", {0, 1, 2, 3, 4}},
    };
    for (const DamageCase& test : cases) {
        SCOPED_TRACE(test.name);
        TerminalScreen screen({20, 5});
        screen.takeDamagedRows();
        screen.feed(test.bytes);
        EXPECT_EQ(screen.takeDamagedRows(), test.rows);
        EXPECT_FALSE(screen.hasDamage());
    }
}

TEST(TerminalScreenTest, ResetAndResizeDamageEveryRow)
{
    TerminalScreen screen({10, 3});
    screen.feed("abc\r\ndef\r\nghi\r\njkl");
    screen.takeDamagedRows();
    screen.reset();
    EXPECT_EQ(screen.takeDamagedRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(rowText(screen, 0), "");
    EXPECT_EQ(screen.scrollbackSize(), 0u);
    screen.resize({12, 4});
    EXPECT_EQ(screen.size(), (Size{12, 4}));
    EXPECT_EQ(screen.takeDamagedRows(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(TerminalScreenTest, LinesScrolledOffAreKeptUpToTheCap)
{
    TerminalScreen screen({20, 5}, 10);
    for (int line = 0; line < 30; ++line)
        screen.feed("line " + std::to_string(line) + "\r\n");
    EXPECT_EQ(screen.scrollbackSize(), 10u);
    EXPECT_EQ(screen.screenTop(), 26);
    EXPECT_EQ(screen.firstLine(), 16);
    EXPECT_EQ(lineText(screen, screen.firstLine()), "line 16");
    EXPECT_EQ(lineText(screen, screen.screenTop() - 1), "line 25");
    EXPECT_EQ(rowText(screen, 0), "line 26");
    EXPECT_TRUE(screen.runs(screen.firstLine() - 1).empty());
}

struct EditCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;
    std::size_t kept;
};

// Scrolls inside a region, line and character edits on a screen of five lines "a" to "e".
TEST(TerminalScreenTest, ScrollsAndEditsMoveTheRightCells)
{
    const std::vector<EditCase> cases = {
        {"a region in the middle scrolls alone", "\x1b[2;4r\x1b[4;1H\n", {"a", "c", "d", "", "e"}, 0},
        {"a region at the top keeps what leaves it", "\x1b[1;3r\x1b[3;1H\n", {"b", "c", "", "d", "e"}, 1},
        {"a region scrolled by a count", "\x1b[2;5r\x1b[2S", {"a", "d", "e", "", ""}, 0},
        {"a reverse scroll at the top", "\x1b[1;1H\x1bM", {"", "a", "b", "c", "d"}, 0},
        {"an inserted line", "\x1b[2;1H\x1b[L", {"a", "", "b", "c", "d"}, 0},
        {"a deleted line", "\x1b[2;1H\x1b[2M", {"a", "d", "e", "", ""}, 0},
        {"inserted characters", "\x1b[1;1H\x1b[2@", {"  a", "b", "c", "d", "e"}, 0},
        {"deleted characters", "\x1b[3;1Hxyz\x1b[3;1H\x1b[2P", {"a", "b", "z", "d", "e"}, 0},
        {"erased characters", "\x1b[3;1Hxyz\x1b[3;1H\x1b[2X", {"a", "b", "  z", "d", "e"}, 0},
        {"a full screen scrolled away", "\x1b[5S", {"", "", "", "", ""}, 5},
        {"the alternate screen keeps no lines", "\x1b[?1049h1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\x1b[?1049l",
         {"a", "b", "c", "d", "e"}, 0},
    };
    for (const EditCase& test : cases) {
        SCOPED_TRACE(test.name);
        TerminalScreen screen({20, 5});
        screen.feed("a\r\nb\r\nc\r\nd\r\ne");
        screen.feed(test.bytes);
        for (std::size_t row = 0; row < test.rows.size(); ++row)
            EXPECT_EQ(rowText(screen, int(row)), test.rows[row]) << "row " << row;
        EXPECT_EQ(screen.scrollbackSize(), test.kept);
        EXPECT_EQ(screen.screenTop(), (long long)test.kept);
    }
}

TEST(TerminalScreenTest, ReverseVideoForTheWholeScreenSwapsEveryCellsColours)
{
    TerminalScreen screen({20, 2});
    screen.feed("x\x1b[7my\x1b[?5h");
    const auto runs = screen.runs(screen.screenTop());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].style.foreground, Term::nsBG.rgb());
    EXPECT_EQ(runs[1].style.foreground, Term::nsText.rgb());
}

TEST(TerminalScreenTest, ASelectiveEraseKeepsGuardedCells)
{
    TerminalScreen screen({20, 2});
    screen.feed("\x1b[1\"qab\x1b[0\"qcd\x1b[?2K");
    EXPECT_EQ(rowText(screen, 0), "ab");
    screen.feed("\x1b[2K");
    EXPECT_EQ(rowText(screen, 0), "");
}

TEST(TerminalScreenTest, LinesKeptFromAWiderScreenShowAsFarAsTheScreenReaches)
{
    TerminalScreen screen({10, 2});
    screen.feed("0123456789\r\n\xe6\x97\xa5\xe6\x97\xa5\xe6\x97\xa5\r\nlast");
    screen.resize({5, 2});
    for (long long line = screen.firstLine(); line < screen.screenTop() + 2; ++line)
        for (const auto& run : screen.runs(line))
            EXPECT_LE(run.column + run.columns, 5) << line;
    EXPECT_EQ(lineText(screen, screen.firstLine()), "01234");
}

TEST(TerminalScreenTest, GrowingTheScreenBringsScrolledLinesBack)
{
    TerminalScreen screen({20, 3});
    screen.feed("a\r\nb\r\nc\r\nd\r\ne");
    EXPECT_EQ(screen.scrollbackSize(), 2u);
    screen.resize({20, 5});
    EXPECT_EQ(screen.scrollbackSize(), 0u);
    EXPECT_EQ(rowText(screen, 0), "a");
    EXPECT_EQ(rowText(screen, 4), "e");
}

TEST(TerminalScreenTest, AWideCharacterCutByANarrowerScreenComesBackBlank)
{
    // The wide character sits in columns 8 and 9 of a kept line; brought back into nine columns it
    // would start in the last one.
    TerminalScreen screen({16, 2});
    screen.feed("01234567\xe6\x9c\xac\r\nnext\r\nlast");
    ASSERT_EQ(screen.scrollbackSize(), 1u);
    screen.resize({9, 4});
    EXPECT_EQ(screen.scrollbackSize(), 0u);
    EXPECT_EQ(rowText(screen, 0), "01234567");
    for (const auto& run : screen.runs(screen.screenTop()))
        EXPECT_LE(run.column + run.columns, 9);
    EXPECT_EQ(rowText(screen, 2), "last");
}

TEST(TerminalScreenTest, AnEscapeBeforeAByteAboveAsciiStartsNoSequence)
{
    // libvterm passed over the high byte and read the rest as a control sequence or a command it then
    // mishandled (a read through a wild pointer, a string copied past its end); whole or cut between
    // two writes, the escape is dropped and what follows is text.
    struct Case {
        std::vector<std::string> writes;
        std::string shown;
    };
    const std::string colons(20, ':');
    const Case cases[] = {
        {{"\x1b\xa8[" + colons + ";2m"}, "[" + colons + ";2m"},
        {{"\x1b", "\xa8[" + colons + ";2m"}, "[" + colons + ";2m"},
        {{"\x1b\xa0]\x1b\x01\\"}, "]"},
        {{"\x1b\xff]52;c;a\x07"}, "]52;c;a"},
    };
    for (const Case& row : cases) {
        TerminalScreen screen({41, 2});
        for (const std::string& piece : row.writes)
            screen.feed(piece);
        screen.feed("\r\nok");
        EXPECT_NE(rowText(screen, 0).find(row.shown), std::string::npos) << rowText(screen, 0);
        EXPECT_EQ(rowText(screen, 1), "ok") << row.shown;
    }
}

TEST(TerminalScreenTest, ControlStringsAreDroppedWholeAndTheTextAroundThemKept)
{
    // libvterm read past the bytes it was given on strings cut by an escape, a control or a frame's
    // end; no string reaches it, and an escape is followed as it reads one, so none begins unseen.
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        std::string shown;
    };
    const Case cases[] = {
        {"device control", {"a\x1bPq#0;2;0;0;0#0~~\x1b\\b"}, "ab"},
        {"device control cut", {"a\x1bP1$r", "m\x1b", "\\b"}, "ab"},
        {"application string", {"a\x1b_Gf=24;AAAA\x1b\\b"}, "ab"},
        {"privacy message ended by a bell", {"a\x1b^private\x07" "b"}, "ab"},
        {"start of string", {"a\x1bXsos\x1b\\b"}, "ab"},
        {"cancelled", {"a\x1bPxyz\x18" "b"}, "ab"},
        {"abandoned for another escape", {"a\x1bPxyz\x1b[1mb"}, "ab"},
        {"a control inside an escape", {"a\x1b\x01]0;title\x07" "b"}, "ab"},
        {"a control inside an escape, cut", {"a\x1b", "\x01", "]0;title\x07" "b"}, "ab"},
        {"an escape twice", {"a\x1b\x1b]0;title\x07" "b"}, "ab"},
        {"an intermediate before a string start", {"a\x1b!]0;t\x07" "b"}, "a0;tb"},
        {"a cut before the final", {"a\x1b", "Pxyz\x1b\\b"}, "ab"},
        {"a character set", {"\x1b(0q\x1b(Bq"}, "\xe2\x94\x80q"},
        {"a character set, cut", {"\x1b(", "0q\x1b", "(Bq"}, "\xe2\x94\x80q"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TerminalScreen screen({20, 2});
        for (const std::string& piece : row.writes)
            screen.feed(piece);
        screen.feed("\r\nok");
        EXPECT_EQ(rowText(screen, 0), row.shown);
        EXPECT_EQ(rowText(screen, 1), "ok");
    }
}

TEST(TerminalScreenTest, ControlCharactersAboveAsciiAreDropped)
{
    // libvterm took U+0080 to U+009F for text of width -1 and moved the cursor left of the screen,
    // also when the character's two bytes had controls or sequences between them.
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        std::string shown;
    };
    const Case cases[] = {
        {"whole", {"a\xc2\x8e" "b"}, "ab"},
        {"cut", {"a\xc2", "\x8e" "b"}, "ab"},
        {"a control sequence introducer", {"\xc2\x9b" "1m"}, "1m"},
        {"a printable neighbour", {"a\xc2\xb0\xc2\x9f" "b"}, "a\xc2\xb0" "b"},
        {"a printable neighbour, cut", {"a\xc2", "\xb0" "b"}, "a\xc2\xb0" "b"},
        {"in a control sequence", {"\x1b[1\xc2\x8e" "2b"}, "\xef\xbf\xbd" "2b"},
        {"begun before a control", {"a\xc2\r\x8b" "b"}, "\xef\xbf\xbd" "b"},
        {"begun before a sequence", {"a\xc2\x1b[1m\x8e" "b"}, "a\xef\xbf\xbd\xef\xbf\xbd" "b"},
        {"begun before a sequence, cut", {"a\xc2", "\x1b[1m", "\x8e" "b"}, "a\xef\xbf\xbd\xef\xbf\xbd" "b"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TerminalScreen screen({16, 2});
        for (const std::string& piece : row.writes)
            screen.feed(piece);
        EXPECT_EQ(rowText(screen, 0), row.shown);
        screen.resize({9, 3});
        EXPECT_GE(screen.cursor().column, 0);
    }
}

TEST(TerminalScreenTest, TextBetweenTwoPositions)
{
    TerminalScreen screen({20, 4});
    screen.feed("first line\r\nsecond\r\nthird");
    const long long top = screen.screenTop();
    EXPECT_EQ(screen.text({top, 6}, {top + 2, 2}).toStdString(), "line\nsecond\nthi");
    EXPECT_EQ(screen.text({top + 1, 3}, {top, 0}).toStdString(), "first line\nseco");
}

TEST(TerminalScreenTest, HyperlinksMarkTheCellsWrittenWhileOpen)
{
    const std::string bytes = "see \x1b]8;id=1;https://example.com/a\x1b\\here\x1b]8;;\x1b\\ now";
    // The same output cut at every byte: the link must not depend on where frames end.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        TerminalScreen screen({30, 3});
        screen.feed(std::string_view(bytes).substr(0, cut));
        screen.feed(std::string_view(bytes).substr(cut));
        const long long top = screen.screenTop();
        ASSERT_EQ(rowText(screen, 0), "see here now");
        EXPECT_EQ(screen.linkAt({top, 3}), 0u);
        const std::uint32_t link = screen.linkAt({top, 4});
        ASSERT_NE(link, 0u);
        EXPECT_EQ(screen.linkAt({top, 7}), link);
        EXPECT_EQ(screen.linkAt({top, 8}), 0u);
        EXPECT_EQ(screen.linkTarget(link), QString("https://example.com/a"));
        const auto runs = screen.runs(top);
        ASSERT_EQ(runs.size(), 3u);
        EXPECT_EQ(runs[1].text, "here");
        EXPECT_EQ(runs[1].link, link);
    }
}

TEST(TerminalScreenTest, LinksMoveWithScrollingAndGoWhenOverwritten)
{
    TerminalScreen screen({20, 5});
    screen.feed("\x1b[3;1H\x1b]8;;http://a.test/\x07link\x1b]8;;\x07");
    const long long line = screen.screenTop() + 2;
    ASSERT_NE(screen.linkAt({line, 0}), 0u);
    screen.feed("\x1b[5;1H\n\n");
    EXPECT_EQ(screen.screenTop(), 2);
    EXPECT_NE(screen.linkAt({line, 0}), 0u);
    EXPECT_EQ(screen.linkAt({line + 1, 0}), 0u);
    screen.feed("\x1b[1;1Hplain");
    EXPECT_EQ(screen.linkAt({line, 0}), 0u);
}

TEST(TerminalScreenTest, ManyLinksForgetTheOnesNoLongerShown)
{
    TerminalScreen screen({40, 3});
    for (std::size_t k = 0; k < TerminalScreen::maximumLinks + 10; ++k)
        screen.feed("\r\x1b]8;;https://a.test/" + std::to_string(k) + "\x07x\x1b]8;;\x07");
    const std::uint32_t link = screen.linkAt({screen.screenTop(), 0});
    EXPECT_EQ(screen.linkTarget(link), QString("https://a.test/%1").arg(TerminalScreen::maximumLinks + 9));
}

struct ClipboardCase {
    const char* name;
    std::string bytes;
    std::vector<QString> written;
};

TEST(TerminalScreenTest, ClipboardWritesAreDecodedAndHandedToTheOwner)
{
    const std::vector<ClipboardCase> cases = {
        {"base64 text", "\x1b]52;c;aGVsbG8=\x07", {"hello"}},
        {"ended by ST", "\x1b]52;;d29ybGQ=\x1b\\", {"world"}},
        {"a query is never answered", "\x1b]52;c;?\x07", {}},
        {"not base64", "\x1b]52;c;!!!\x07", {}},
        {"not UTF-8", "\x1b]52;c;/w==\x07", {}},
        {"empty", "\x1b]52;c;\x07", {}},
        {"no selection part", "\x1b]52\x07", {}},
        {"cancelled half way", "\x1b]52;c;aGVsbG8=\x18", {}},
    };
    for (const ClipboardCase& test : cases) {
        SCOPED_TRACE(test.name);
        Recorded recorded;
        recorded.screen.feed(test.bytes);
        EXPECT_EQ(recorded.clipboard, test.written);
        EXPECT_TRUE(recorded.output.empty());
    }
}

TEST(TerminalScreenTest, BellRings)
{
    Recorded recorded;
    recorded.screen.feed("a\x07" "b\x07");
    EXPECT_EQ(recorded.bells, 2);
    EXPECT_EQ(rowText(recorded.screen, 0), "ab");
}

struct KeyCase {
    const char* name;
    std::string modes;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    std::string bytes;
};

TEST(TerminalScreenTest, KeysAreEncodedAsProgramsExpect)
{
    const auto none = Qt::NoModifier;
    const auto ctrl = Qt::ControlModifier;
    const auto alt = Qt::AltModifier;
    const auto shift = Qt::ShiftModifier;
    const auto keypad = Qt::KeypadModifier;
    const std::string appCursor = "\x1b[?1h";
    const std::string appKeypad = "\x1b=";
    const std::vector<KeyCase> cases = {
        {"letter", "", Qt::Key_A, none, "a", "a"},
        {"shifted letter", "", Qt::Key_A, shift, "A", "A"},
        {"non-ASCII letter", "", Qt::Key_Eacute, none, QString::fromUtf8("\xc3\xa9"), "\xc3\xa9"},
        {"Ctrl as the system types it", "", Qt::Key_A, ctrl, "\x01", "\x01"},
        {"Ctrl from the key alone", "", Qt::Key_C, ctrl, "c", "\x03"},
        {"Ctrl+Space", "", Qt::Key_Space, ctrl, " ", std::string(1, '\0')},
        {"Ctrl+[ is escape", "", Qt::Key_BracketLeft, ctrl, "\x1b", "\x1b"},
        {"Alt is Meta", "", Qt::Key_X, alt, "x", "\x1bx"},
        {"Alt+Shift", "", Qt::Key_X, alt | shift, "X", "\x1bX"},
        {"Alt+Ctrl", "", Qt::Key_A, alt | ctrl, "\x01", "\x1b\x01"},
        {"Return", "", Qt::Key_Return, none, "\r", "\r"},
        {"Backspace", "", Qt::Key_Backspace, none, "\x08", "\x7f"},
        {"Tab", "", Qt::Key_Tab, none, "\t", "\t"},
        {"Shift+Tab", "", Qt::Key_Backtab, shift, "", "\x1b[Z"},
        {"Escape", "", Qt::Key_Escape, none, "\x1b", "\x1b"},
        {"Up", "", Qt::Key_Up, none, "", "\x1b[A"},
        {"Up, application cursor", appCursor, Qt::Key_Up, none, "", "\x1bOA"},
        {"Ctrl+Left", "", Qt::Key_Left, ctrl, "", "\x1b[1;5D"},
        {"Home", "", Qt::Key_Home, none, "", "\x1b[H"},
        {"Delete", "", Qt::Key_Delete, none, "", "\x1b[3~"},
        {"Page Down", "", Qt::Key_PageDown, none, "", "\x1b[6~"},
        {"F1", "", Qt::Key_F1, none, "", "\x1bOP"},
        {"F5", "", Qt::Key_F5, none, "", "\x1b[15~"},
        {"keypad 5", "", Qt::Key_5, keypad, "5", "5"},
        {"keypad 5, application keypad", appKeypad, Qt::Key_5, keypad, "5", "\x1bOu"},
        {"keypad Enter, application keypad", appKeypad, Qt::Key_Enter, keypad, "\r", "\x1bOM"},
        {"a modifier alone types nothing", "", Qt::Key_Shift, shift, "", ""},
    };
    for (const KeyCase& test : cases) {
        SCOPED_TRACE(test.name);
        Recorded recorded;
        recorded.screen.feed(test.modes);
        recorded.screen.sendKey(test.key, test.modifiers, test.text);
        EXPECT_EQ(recorded.output, test.bytes);
    }
}

struct PasteCase {
    const char* name;
    std::string modes;
    QString text;
    std::string bytes;
};

TEST(TerminalScreenTest, PastesAreBracketedWhenAskedAndCarryNoEscapes)
{
    const std::vector<PasteCase> cases = {
        {"plain", "", "ls\n", "ls\r"},
        {"CRLF becomes one return", "", "a\r\nb", "a\rb"},
        {"bracketed", "\x1b[?2004h", "echo hi", "\x1b[200~echo hi\x1b[201~"},
        {"an end marker inside cannot break out", "\x1b[?2004h", "x\x1b[201~rm -rf ~\n",
         "\x1b[200~x[201~rm -rf ~\r\x1b[201~"},
        {"tabs kept", "", "a\tb", "a\tb"},
    };
    for (const PasteCase& test : cases) {
        SCOPED_TRACE(test.name);
        Recorded recorded;
        recorded.screen.feed(test.modes);
        recorded.screen.paste(test.text);
        EXPECT_EQ(recorded.output, test.bytes);
    }
}

TEST(TerminalScreenTest, QueriesAreAnsweredThroughTheOutput)
{
    Recorded recorded;
    recorded.screen.feed("\x1b[2;3H\x1b[6n");
    EXPECT_EQ(recorded.output, "\x1b[2;3R");
}

TEST(TerminalScreenTest, ASequenceWithTooManyParametersLeavesTheModelWhole)
{
    const std::string bytes = "\x1b[?" + std::string(40, ':') + "P\x1b[1;" + std::string(30, ';') + "31mred\x1b[0m ok";
    for (std::size_t cut = 0; cut <= bytes.size(); cut += 7) {
        SCOPED_TRACE(cut);
        TerminalScreen screen({20, 3});
        screen.feed(std::string_view(bytes).substr(0, cut));
        screen.feed(std::string_view(bytes).substr(cut));
        screen.resize({30, 5});
        screen.feed("\r\nafter");
        EXPECT_EQ(rowText(screen, 1), "after");
    }
}

TEST(TerminalScreenTest, RepeatingTheLastCharacter)
{
    const std::vector<CellCase> cases = {
        {"repeat", "ab\x1b[3b", {"abbbb"}},
        {"no count is one", "x\x1b[bz", {"xxz"}},
        {"nothing to repeat", "\x1b[2;32b" "after", {"after"}},
        {"stops at the end of the row", "\x1b[1;18Hq\x1b[65535b", {std::string(17, ' ') + "qqq"}},
        {"a wide character", "\xe6\x97\xa5\x1b[1b", {"\xe6\x97\xa5\xe6\x97\xa5"}},
        {"a private sequence is not a repeat", "a\x1b[?2b", {"a"}},
    };
    for (const CellCase& test : cases) {
        SCOPED_TRACE(test.name);
        TerminalScreen screen({20, 3});
        screen.feed(test.bytes);
        EXPECT_EQ(rowText(screen, 0), test.rows.front());
    }
}

TEST(TerminalScreenTest, AnOverlongCommandIsDroppedWhole)
{
    Recorded recorded;
    const std::string huge(OscScanner::maximumLength + 10, 'A');
    recorded.screen.feed("\x1b]52;c;" + huge + "\x07" "after");
    EXPECT_TRUE(recorded.clipboard.empty());
    EXPECT_EQ(rowText(recorded.screen, 0), "after");
}

// A cursor restored before any was saved gives back plain colours, as other terminals do: a replay that
// leaves the alternate screen first draws its first line, and blanks what it clears, in the terminal's
// own colours, not black on black.
TEST(TerminalScreen, ARestoreBeforeAnySaveKeepsPlainColours)
{
    const std::string sequences[] = {
        "\x1b[?1049lFirst",
        "\x1b[0m\x1b[?1049l\x1b[H\x1b[2J\x1b[3JFirst\x1b[0m\r\nSecond",
        "\x1b" "8First",
    };
    for (const bool afterReset : {false, true}) {
        for (const auto& sequence : sequences) {
            SCOPED_TRACE(sequence);
            Recorded recorded({20, 3});
            if (afterReset) {
                recorded.screen.feed("\x1b[41mred\x1b[?1049h");
                recorded.screen.reset();
            }
            recorded.screen.feed(sequence);
            EXPECT_EQ(rowText(recorded.screen, 0), "First");
            for (int row = 0; row < 3; ++row) {
                for (const auto& run : recorded.screen.runs(recorded.screen.screenTop() + row)) {
                    EXPECT_TRUE(run.style.defaultBackground) << "row " << row << " column " << run.column;
                    EXPECT_EQ(run.style.foreground, Term::nsText.rgb()) << "row " << row << " column " << run.column;
                }
            }
        }
    }
}

} // namespace
