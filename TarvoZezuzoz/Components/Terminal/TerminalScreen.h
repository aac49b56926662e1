#pragma once

// The screen model of a terminal: libvterm's state layer reads the output, and the cells it writes
// are this model's own. Cells come out as runs of equal attributes, with the rows each change
// touched, the lines scrolled off the top (up to a cap), the hyperlinks output marked, and the keys a
// person presses encoded as the program expects them. No window is involved: the painter reads it,
// and tests drive it directly.
//
// Lines are numbered for the whole session, oldest first: the scrollback holds the lines just above
// `screenTop()`, screen row r is line `screenTop() + r`.

#include <TarvoZezuzoz/Components/Terminal/OscScanner.h>

#include <QRgb>
#include <QString>

#include <vterm.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TerminalScreen {
public:
    struct Size {
        int columns = 80;
        int rows = 24;
        friend bool operator==(const Size&, const Size&) = default;
    };

    // How a run of cells is drawn; reverse video is already applied to the colours.
    struct Style {
        QRgb foreground = 0;
        QRgb background = 0;
        // The terminal's own background: nothing to fill.
        bool defaultBackground = true;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        friend bool operator==(const Style&, const Style&) = default;
    };

    // Neighbouring cells of one line with the same style and link. A wide character is a run of its
    // own over two columns.
    struct Run {
        int column = 0;
        int columns = 0;
        QString text;
        Style style;
        // 0: no link; otherwise an id for `linkTarget`.
        std::uint32_t link = 0;
        bool wide = false;
    };

    struct Position {
        long long line = 0;
        int column = 0;
        friend auto operator<=>(const Position&, const Position&) = default;
    };

    struct Cursor {
        int row = 0;
        int column = 0;
        bool visible = true;
    };

    // What the terminal tells its owner. Each may be left empty.
    struct Callbacks {
        // Bytes for the program: typed keys, pastes and the terminal's answers to its queries.
        std::function<void(std::string_view)> output;
        std::function<void()> bell;
        // The program asks to put this text on the clipboard (already decoded); the owner decides.
        std::function<void(const QString&)> clipboardWrite;
    };

    static constexpr std::size_t defaultScrollbackLines = 5'000;
    // Narrower screens are made this wide.
    static constexpr int minimumColumns = 2;

    explicit TerminalScreen(Size size, std::size_t scrollbackLines = defaultScrollbackLines);
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }

    // Output ---------------------------------------------------------------------------------
    void feed(std::string_view bytes);
    // Back to the state of a new terminal: screen, modes, scrollback and links all cleared.
    void reset();
    void resize(Size size);
    Size size() const { return m_size; }

    // Reading ---------------------------------------------------------------------------------
    // The rows changed since the last call, in order; every row after a reset or resize.
    std::vector<int> takeDamagedRows();
    bool hasDamage() const { return m_damageCount > 0; }
    long long screenTop() const { return m_screenTop; }
    long long firstLine() const { return m_screenTop - static_cast<long long>(m_scrollback.size()); }
    std::size_t scrollbackSize() const { return m_scrollback.size(); }
    std::vector<Run> runs(long long line) const;
    // The text of a screen row, trailing blanks left out.
    QString rowText(int row) const;
    // The text from one position to another (both included), lines joined by line feeds.
    QString text(Position from, Position to) const;
    Cursor cursor() const;
    std::optional<QString> linkTarget(std::uint32_t link) const;
    std::uint32_t linkAt(Position position) const;

    // Input -----------------------------------------------------------------------------------
    // One key press as the windowing system reports it (a Qt key code, its modifiers and the text it
    // types). Alt acts as Meta. False when the key types nothing.
    bool sendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    // Pasted text, bracketed when the program asked for it; line feeds go as carriage returns.
    void paste(const QString& text);

    // The most links kept at once; beyond it, links no longer shown are forgotten.
    static constexpr std::size_t maximumLinks = 4'096;

private:
    // What a cell is drawn with, as the program last set it.
    struct Pen {
        VTermColor foreground{};
        VTermColor background{};
        std::uint8_t underline = VTERM_UNDERLINE_OFF;
        bool bold = false;
        bool italic = false;
        bool reverse = false;
        bool strike = false;
    };
    struct Cell {
        // 0 in the first: nothing written; `continuationCell`: the right half of a wide character.
        std::array<std::uint32_t, VTERM_MAX_CHARS_PER_CELL> chars{};
        Pen pen;
        std::uint32_t link = 0;
        // Kept by a selective erase.
        bool guarded = false;
    };
    // A line scrolled off the top: its cells up to the last one in use.
    using Line = std::vector<Cell>;
    // The cells of one screen (the main one or the alternate one). Rows are reached through `order`,
    // so a scroll turns the order round instead of moving any cell.
    struct Grid {
        std::vector<Cell> cells;
        std::vector<int> order;
        int columns = 0;
        Cell* row(int screenRow)
        {
            return cells.data() + std::size_t(order[std::size_t(screenRow)]) * std::size_t(columns);
        }
        const Cell* row(int screenRow) const
        {
            return cells.data() + std::size_t(order[std::size_t(screenRow)]) * std::size_t(columns);
        }
    };
    struct Hooks;
    friend struct Hooks;

    void setUp();
    void markRows(int from, int to);
    void markAll();
    // Marks the rows the cursor left and reached since the last mark.
    void markCursorMove();
    void runCommand(std::string_view payload);
    void repeatLast(int count);
    void linkCommand(std::string_view payload);
    void clipboardCommand(std::string_view payload);
    void setActiveLink(std::uint32_t link);
    std::uint32_t internLink(const QString& target);
    void forgetUnusedLinks();

    // The state layer's changes to the cells.
    void putGlyph(const VTermGlyphInfo& glyph, VTermPos position);
    void erase(VTermRect rect, bool selective);
    void scroll(VTermRect rect, int downward, int rightward);
    void scrollRows(int from, int to, int downward);
    void moveCells(VTermRect destination, VTermRect source);
    void switchScreen(bool alternate);
    void resizeGrids(Size size, VTermPos& delta);
    Cell blankCell() const;
    Grid& grid() { return m_alternate ? m_alternateGrid : m_mainGrid; }
    const Grid& grid() const { return m_alternate ? m_alternateGrid : m_mainGrid; }
    bool rowIsEmpty(int row) const;

    static bool isBlank(const Cell& cell);
    void keepLine(const Cell* cells);
    // Fills a screen row with the newest kept line, which there must be.
    void giveBackLine(Cell* cells);
    // The cells of a line, blanks at the end left out; empty for a line no longer kept.
    std::span<const Cell> lineCells(long long line) const;
    Style styleOf(const Pen& pen) const;
    QRgb rgb(VTermColor color) const;

    Size m_size;
    std::size_t m_scrollbackCap;
    VTerm* m_terminal = nullptr;
    VTermState* m_state = nullptr;
    Callbacks m_callbacks;
    OscScanner m_scanner;

    Grid m_mainGrid;
    Grid m_alternateGrid;
    bool m_alternate = false;
    bool m_reverseScreen = false;
    Pen m_pen;

    std::vector<bool> m_damage;
    std::size_t m_damageCount = 0;
    bool m_cursorVisible = true;
    Cursor m_markedCursor;

    std::deque<Line> m_scrollback;
    long long m_screenTop = 0;

    // The link targets by id (id k at index k - 1); cells hold the ids.
    std::vector<QString> m_links;
    std::uint32_t m_activeLink = 0;
};
