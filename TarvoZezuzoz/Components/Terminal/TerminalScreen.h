#pragma once

// The screen model of a terminal, on libvterm: output bytes go in, cells come out as runs of equal
// attributes, with the rows each change touched, the lines scrolled off the top (up to a cap), the
// hyperlinks output marked, and the keys a person presses encoded as the program expects them.
// No window is involved: the painter reads it, and tests drive it directly.
//
// Lines are numbered for the whole session, oldest first: the scrollback holds the lines just above
// `screenTop()`, screen row r is line `screenTop() + r`.

#include <TarvoZezuzoz/Components/Terminal/OscScanner.h>

#include <QRgb>
#include <QString>

#include <vterm.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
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
    // A line scrolled off the top: its cells up to the last one in use.
    using Line = std::vector<VTermScreenCell>;
    struct Hooks;
    friend struct Hooks;

    void setUp();
    void markRows(int from, int to);
    void markAll();
    // Marks the rows the cursor left and reached since the last mark.
    void markCursorMove();
    void feedPlain(std::string_view bytes);
    void runCommand(std::string_view payload);
    void repeatLast(int count);
    void linkCommand(std::string_view payload);
    void clipboardCommand(std::string_view payload);
    void setActiveLink(std::uint32_t link);
    std::uint32_t internLink(const QString& target);
    void forgetUnusedLinks();
    void tagCells(VTermRect rect);
    void moveLinks(VTermRect destination, VTermRect source);
    void keepLine(int columns, const VTermScreenCell* cells);
    bool giveBackLine(int columns, VTermScreenCell* cells);
    // The cells of a line, blanks at the end left out; empty for a line no longer kept.
    Line lineCells(long long line) const;
    Style styleOf(const VTermScreenCell& cell) const;
    QRgb rgb(VTermColor color) const;

    Size m_size;
    std::size_t m_scrollbackCap;
    VTerm* m_terminal = nullptr;
    VTermScreen* m_screen = nullptr;
    VTermState* m_state = nullptr;
    Callbacks m_callbacks;
    OscScanner m_scanner;

    std::vector<bool> m_damage;
    std::size_t m_damageCount = 0;
    bool m_cursorVisible = true;
    Cursor m_markedCursor;

    std::deque<Line> m_scrollback;
    long long m_screenTop = 0;

    // The link of each screen cell, row by row, and the targets by id (id k at index k - 1).
    std::vector<std::uint32_t> m_cellLinks;
    std::vector<QString> m_links;
    std::uint32_t m_activeLink = 0;
};
