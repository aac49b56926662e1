#include <TarvoZezuzoz/Components/Terminal/TerminalScreen.h>

#include <TarvoZezuzoz/Components/Terminal/Term.h>

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <numeric>
#include <utility>

namespace {

constexpr std::uint32_t continuationCell = 0xFFFFFFFF;

// libvterm writes past its rows when a wide character meets a screen one column wide.
TerminalScreen::Size usable(TerminalScreen::Size size)
{
    return {std::max(size.columns, TerminalScreen::minimumColumns), std::max(size.rows, 1)};
}

VTermColor vtermColor(QColor color)
{
    VTermColor made;
    vterm_color_rgb(&made, std::uint8_t(color.red()), std::uint8_t(color.green()), std::uint8_t(color.blue()));
    return made;
}

// The sixteen named colours, tuned to read on the terminal's dark background.
constexpr QColor namedColours[16] = {
    {59, 54, 68},    Term::red,        Term::green,      {227, 193, 94},  {108, 160, 245}, Term::violet,
    {94, 207, 216},  Term::text,       Term::dim,        {255, 156, 156}, {123, 230, 170}, {245, 215, 126},
    {147, 187, 255}, {196, 177, 255},  {139, 227, 234},  {255, 255, 255},
};

void appendCodePoint(QString& text, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        text += QChar(QChar::highSurrogate(codePoint));
        text += QChar(QChar::lowSurrogate(codePoint));
    } else {
        text += QChar(char16_t(codePoint));
    }
}

void appendCellText(QString& text, const std::array<std::uint32_t, VTERM_MAX_CHARS_PER_CELL>& chars)
{
    if (chars[0] == 0) {
        text += QLatin1Char(' ');
        return;
    }
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && chars[std::size_t(k)] != 0; ++k)
        appendCodePoint(text, chars[std::size_t(k)]);
}

VTermColor defaultColour(QColor colour, std::uint8_t flag)
{
    VTermColor made = vtermColor(colour);
    made.type |= flag;
    return made;
}

// The command number before the first ';', or none.
std::optional<int> commandNumber(std::string_view payload, std::string_view& rest)
{
    const std::size_t separator = payload.find(';');
    const std::string_view number = payload.substr(0, separator);
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    rest = separator == std::string_view::npos ? std::string_view() : payload.substr(separator + 1);
    return value;
}

VTermModifier modifiersOf(Qt::KeyboardModifiers modifiers)
{
    int made = VTERM_MOD_NONE;
    if (modifiers & Qt::ShiftModifier)
        made |= VTERM_MOD_SHIFT;
    if (modifiers & Qt::AltModifier)
        made |= VTERM_MOD_ALT;
    if (modifiers & Qt::ControlModifier)
        made |= VTERM_MOD_CTRL;
    return VTermModifier(made);
}

struct KeyName {
    int key;
    VTermKey vterm;
};

constexpr KeyName namedKeys[] = {
    {Qt::Key_Return, VTERM_KEY_ENTER},      {Qt::Key_Enter, VTERM_KEY_ENTER},        {Qt::Key_Tab, VTERM_KEY_TAB},
    {Qt::Key_Backtab, VTERM_KEY_TAB},       {Qt::Key_Backspace, VTERM_KEY_BACKSPACE}, {Qt::Key_Escape, VTERM_KEY_ESCAPE},
    {Qt::Key_Up, VTERM_KEY_UP},             {Qt::Key_Down, VTERM_KEY_DOWN},          {Qt::Key_Left, VTERM_KEY_LEFT},
    {Qt::Key_Right, VTERM_KEY_RIGHT},       {Qt::Key_Insert, VTERM_KEY_INS},         {Qt::Key_Delete, VTERM_KEY_DEL},
    {Qt::Key_Home, VTERM_KEY_HOME},         {Qt::Key_End, VTERM_KEY_END},            {Qt::Key_PageUp, VTERM_KEY_PAGEUP},
    {Qt::Key_PageDown, VTERM_KEY_PAGEDOWN},
};

constexpr KeyName keypadKeys[] = {
    {Qt::Key_Enter, VTERM_KEY_KP_ENTER},   {Qt::Key_Asterisk, VTERM_KEY_KP_MULT}, {Qt::Key_Plus, VTERM_KEY_KP_PLUS},
    {Qt::Key_Comma, VTERM_KEY_KP_COMMA},   {Qt::Key_Minus, VTERM_KEY_KP_MINUS},   {Qt::Key_Period, VTERM_KEY_KP_PERIOD},
    {Qt::Key_Slash, VTERM_KEY_KP_DIVIDE},  {Qt::Key_Equal, VTERM_KEY_KP_EQUAL},
};

std::optional<VTermKey> vtermKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VTermKey(VTERM_KEY_KP_0 + (key - Qt::Key_0));
        for (const KeyName& name : keypadKeys)
            if (name.key == key)
                return name.vterm;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VTermKey(VTERM_KEY_FUNCTION(key - Qt::Key_F1 + 1));
    for (const KeyName& name : namedKeys)
        if (name.key == key)
            return name.vterm;
    return std::nullopt;
}

bool isControlCharacter(char32_t c)
{
    return c < 0x20 || c == 0x7F;
}

} // namespace

// libvterm's state layer reports each change to the cells; the screen below it is this model's own.
struct TerminalScreen::Hooks {
    static TerminalScreen& of(void* user) { return *static_cast<TerminalScreen*>(user); }

    static int putGlyph(VTermGlyphInfo* glyph, VTermPos position, void* user)
    {
        of(user).putGlyph(*glyph, position);
        return 1;
    }
    static int scroll(VTermRect rect, int downward, int rightward, void* user)
    {
        of(user).scroll(rect, downward, rightward);
        return 1;
    }
    static int moveRect(VTermRect destination, VTermRect source, void* user)
    {
        of(user).moveCells(destination, source);
        return 1;
    }
    static int erase(VTermRect rect, int selective, void* user)
    {
        of(user).erase(rect, selective != 0);
        return 1;
    }
    static int setPenAttribute(VTermAttr attribute, VTermValue* value, void* user)
    {
        Pen& pen = of(user).m_pen;
        switch (attribute) {
        case VTERM_ATTR_BOLD: pen.bold = value->boolean != 0; break;
        case VTERM_ATTR_UNDERLINE: pen.underline = std::uint8_t(value->number); break;
        case VTERM_ATTR_ITALIC: pen.italic = value->boolean != 0; break;
        case VTERM_ATTR_REVERSE: pen.reverse = value->boolean != 0; break;
        case VTERM_ATTR_STRIKE: pen.strike = value->boolean != 0; break;
        case VTERM_ATTR_FOREGROUND: pen.foreground = value->color; break;
        case VTERM_ATTR_BACKGROUND: pen.background = value->color; break;
        default: break;
        }
        return 1;
    }
    static int setProperty(VTermProp property, VTermValue* value, void* user)
    {
        TerminalScreen& screen = of(user);
        if (property == VTERM_PROP_CURSORVISIBLE) {
            screen.m_cursorVisible = value->boolean != 0;
            const Cursor cursor = screen.cursor();
            screen.markRows(cursor.row, cursor.row + 1);
        } else if (property == VTERM_PROP_ALTSCREEN) {
            screen.switchScreen(value->boolean != 0);
        } else if (property == VTERM_PROP_REVERSE) {
            screen.m_reverseScreen = value->boolean != 0;
            screen.markAll();
        }
        return 1;
    }
    static int bell(void* user)
    {
        TerminalScreen& screen = of(user);
        if (screen.m_callbacks.bell)
            screen.m_callbacks.bell();
        return 1;
    }
    static int resize(int rows, int columns, VTermPos* delta, void* user)
    {
        of(user).resizeGrids({columns, rows}, *delta);
        return 1;
    }
    static void wrote(const char* bytes, std::size_t length, void* user)
    {
        TerminalScreen& screen = of(user);
        if (screen.m_callbacks.output)
            screen.m_callbacks.output(std::string_view(bytes, length));
    }

    // The cursor's moves are not followed one by one (a call per character written): its row is
    // compared once per feed instead.
    static constexpr VTermStateCallbacks stateCallbacks{putGlyph, nullptr,         scroll, moveRect, erase, nullptr,
                                                        setPenAttribute, setProperty, bell, resize, nullptr};
};

TerminalScreen::TerminalScreen(Size size, std::size_t scrollbackLines)
    : m_size(usable(size)), m_scrollbackCap(scrollbackLines)
{
    m_terminal = vterm_new(m_size.rows, m_size.columns);
    vterm_set_utf8(m_terminal, 1);
    vterm_output_set_callback(m_terminal, &Hooks::wrote, this);
    m_state = vterm_obtain_state(m_terminal);
    vterm_state_set_callbacks(m_state, &Hooks::stateCallbacks, this);
    setUp();
}

TerminalScreen::~TerminalScreen()
{
    vterm_free(m_terminal);
}

void TerminalScreen::setUp()
{
    const VTermColor foreground = vtermColor(Term::nsText);
    const VTermColor background = vtermColor(Term::nsBG);
    vterm_state_set_default_colors(m_state, &foreground, &background);
    vterm_state_set_bold_highbright(m_state, 1);
    for (int index = 0; index < 16; ++index) {
        const VTermColor colour = vtermColor(namedColours[index]);
        vterm_state_set_palette_color(m_state, index, &colour);
    }
    m_pen = Pen{};
    m_pen.foreground = defaultColour(Term::nsText, VTERM_COLOR_DEFAULT_FG);
    m_pen.background = defaultColour(Term::nsBG, VTERM_COLOR_DEFAULT_BG);
    m_alternate = false;
    m_reverseScreen = false;
    const auto cells = std::size_t(m_size.rows) * std::size_t(m_size.columns);
    for (Grid* each : {&m_mainGrid, &m_alternateGrid}) {
        each->cells.assign(cells, blankCell());
        each->order.resize(std::size_t(m_size.rows));
        std::iota(each->order.begin(), each->order.end(), 0);
        each->columns = m_size.columns;
    }
    m_damage.assign(std::size_t(m_size.rows), false);
    m_damageCount = 0;
    m_links.clear();
    m_activeLink = 0;
    m_cursorVisible = true;
    vterm_state_reset(m_state, 1);
    // A cursor restored before any was saved (leaving an alternate screen never entered, as a replay's
    // start does) brings back the saved colours, and libvterm's unsaved ones are black on black, not the
    // terminal's own: the plain cursor is saved at once, so such a restore is plain, as in other terminals.
    static constexpr std::string_view saveCursor = "\x1b" "7";
    vterm_input_write(m_terminal, saveCursor.data(), saveCursor.size());
    markAll();
    m_markedCursor = cursor();
}

void TerminalScreen::feed(std::string_view bytes)
{
    m_scanner.scan(
        bytes, [this](std::string_view plain) { vterm_input_write(m_terminal, plain.data(), plain.size()); },
        [this](std::string_view payload) { runCommand(payload); }, [this](int count) { repeatLast(count); });
    markCursorMove();
}

void TerminalScreen::markCursorMove()
{
    const Cursor now = cursor();
    if (now.row == m_markedCursor.row && now.column == m_markedCursor.column)
        return;
    markRows(m_markedCursor.row, m_markedCursor.row + 1);
    markRows(now.row, now.row + 1);
    m_markedCursor = now;
}

void TerminalScreen::reset()
{
    m_scanner.reset();
    m_scrollback.clear();
    m_screenTop = 0;
    setUp();
}

void TerminalScreen::resize(Size size)
{
    size = usable(size);
    if (size == m_size)
        return;
    vterm_set_size(m_terminal, size.rows, size.columns);
    markAll();
    m_markedCursor = cursor();
}

void TerminalScreen::markRows(int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, m_size.rows);
    for (int row = from; row < to; ++row) {
        if (!m_damage[std::size_t(row)]) {
            m_damage[std::size_t(row)] = true;
            ++m_damageCount;
        }
    }
}

void TerminalScreen::markAll()
{
    markRows(0, m_size.rows);
}

std::vector<int> TerminalScreen::takeDamagedRows()
{
    std::vector<int> rows;
    rows.reserve(m_damageCount);
    for (int row = 0; row < m_size.rows; ++row)
        if (m_damage[std::size_t(row)])
            rows.push_back(row);
    std::fill(m_damage.begin(), m_damage.end(), false);
    m_damageCount = 0;
    return rows;
}

// Cells ----------------------------------------------------------------------------------------

// An erased cell keeps only the pen's colours.
TerminalScreen::Cell TerminalScreen::blankCell() const
{
    Cell blank;
    blank.pen.foreground = m_pen.foreground;
    blank.pen.background = m_pen.background;
    return blank;
}

void TerminalScreen::putGlyph(const VTermGlyphInfo& glyph, VTermPos position)
{
    if (position.row < 0 || position.row >= m_size.rows || position.col < 0 || position.col >= m_size.columns)
        return;
    Cell* row = grid().row(position.row);
    Cell& cell = row[position.col];
    std::size_t k = 0;
    for (; k < cell.chars.size() && glyph.chars[k] != 0; ++k)
        cell.chars[k] = glyph.chars[k];
    std::fill(cell.chars.begin() + std::ptrdiff_t(k), cell.chars.end(), 0);
    cell.pen = m_pen;
    cell.link = m_activeLink;
    cell.guarded = glyph.protected_cell != 0;
    for (int column = position.col + 1; column < std::min(position.col + glyph.width, m_size.columns); ++column) {
        row[column] = cell;
        row[column].chars = {continuationCell};
    }
    markRows(position.row, position.row + 1);
}

void TerminalScreen::erase(VTermRect rect, bool selective)
{
    const int fromRow = std::max(rect.start_row, 0);
    const int toRow = std::min(rect.end_row, m_size.rows);
    const int fromColumn = std::max(rect.start_col, 0);
    const int toColumn = std::min(rect.end_col, m_size.columns);
    if (fromColumn >= toColumn)
        return;
    const Cell blank = blankCell();
    for (int row = fromRow; row < toRow; ++row) {
        Cell* cells = grid().row(row);
        for (int column = fromColumn; column < toColumn; ++column)
            if (!selective || !cells[column].guarded)
                cells[column] = blank;
    }
    markRows(fromRow, toRow);
}

// A scroll of whole rows turns their order round; lines leaving the top of the main screen are kept.
void TerminalScreen::scroll(VTermRect rect, int downward, int rightward)
{
    rect.start_row = std::max(rect.start_row, 0);
    rect.end_row = std::min(rect.end_row, m_size.rows);
    rect.start_col = std::max(rect.start_col, 0);
    rect.end_col = std::min(rect.end_col, m_size.columns);
    if (rect.start_row >= rect.end_row || rect.start_col >= rect.end_col)
        return;
    if (rightward == 0 && rect.start_col == 0 && rect.end_col == m_size.columns) {
        scrollRows(rect.start_row, rect.end_row, downward);
        return;
    }
    vterm_scroll_rect(rect, downward, rightward, &Hooks::moveRect, &Hooks::erase, this);
}

void TerminalScreen::scrollRows(int from, int to, int downward)
{
    const int height = to - from;
    downward = std::clamp(downward, -height, height);
    if (downward == 0)
        return;
    Grid& cells = grid();
    const auto first = cells.order.begin() + from;
    const auto last = cells.order.begin() + to;
    if (downward > 0) {
        if (from == 0 && !m_alternate)
            for (int row = 0; row < downward; ++row)
                keepLine(cells.row(row));
        std::rotate(first, first + downward, last);
        erase(VTermRect{to - downward, to, 0, m_size.columns}, false);
    } else {
        std::rotate(first, last + downward, last);
        erase(VTermRect{from, from - downward, 0, m_size.columns}, false);
    }
    markRows(from, to);
}

void TerminalScreen::moveCells(VTermRect destination, VTermRect source)
{
    const int height = destination.end_row - destination.start_row;
    const int width = destination.end_col - destination.start_col;
    const bool upward = destination.start_row <= source.start_row;
    for (int k = 0; k < height; ++k) {
        const int offset = upward ? k : height - 1 - k;
        const int to = destination.start_row + offset;
        const int from = source.start_row + offset;
        if (to < 0 || to >= m_size.rows || from < 0 || from >= m_size.rows)
            continue;
        const int toColumn = std::max(destination.start_col, 0);
        const int fromColumn = source.start_col + (toColumn - destination.start_col);
        const int count = std::min({width - (toColumn - destination.start_col), m_size.columns - toColumn,
                                    m_size.columns - fromColumn});
        if (count <= 0 || fromColumn < 0)
            continue;
        // Within one row the ranges may overlap.
        std::memmove(static_cast<void*>(grid().row(to) + toColumn), grid().row(from) + fromColumn,
                     std::size_t(count) * sizeof(Cell));
    }
    markRows(destination.start_row, destination.end_row);
}

// The alternate screen starts blank (the state layer erases it); the main one comes back as left.
void TerminalScreen::switchScreen(bool alternate)
{
    if (alternate == m_alternate)
        return;
    m_alternate = alternate;
    markAll();
}

bool TerminalScreen::rowIsEmpty(int row) const
{
    const Cell* cells = grid().row(row);
    return std::all_of(cells, cells + m_size.columns, [](const Cell& cell) { return cell.chars[0] == 0; });
}

// A shorter main screen first scrolls up as far as the cursor and the text below it need, keeping
// the lines that leave; a taller one brings kept lines back above the screen's text.
void TerminalScreen::resizeGrids(Size size, VTermPos& delta)
{
    VTermPos cursorAt;
    vterm_state_get_cursorpos(m_state, &cursorAt);
    if (!m_alternate && size.rows < m_size.rows) {
        int firstBlank = m_size.rows;
        while (firstBlank > size.rows && firstBlank - 1 != cursorAt.row && rowIsEmpty(firstBlank - 1))
            --firstBlank;
        if (firstBlank > size.rows) {
            scrollRows(0, m_size.rows, firstBlank - size.rows);
            delta.row -= firstBlank - size.rows;
        }
    }
    const Cell blank = blankCell();
    for (Grid* each : {&m_mainGrid, &m_alternateGrid}) {
        Grid resized;
        resized.columns = size.columns;
        resized.cells.assign(std::size_t(size.rows) * std::size_t(size.columns), blank);
        resized.order.resize(std::size_t(size.rows));
        std::iota(resized.order.begin(), resized.order.end(), 0);
        const int keptColumns = std::min(size.columns, m_size.columns);
        for (int row = 0; row < std::min(size.rows, m_size.rows); ++row)
            std::copy_n(each->row(row), keptColumns, resized.row(row));
        *each = std::move(resized);
    }
    const int grownBy = size.rows - m_size.rows;
    m_size = size;
    m_damage.assign(std::size_t(m_size.rows), false);
    m_damageCount = 0;
    if (m_alternate)
        return;
    for (int row = 0; row < grownBy && !m_scrollback.empty(); ++row) {
        scrollRows(0, m_size.rows, -1);
        giveBackLine(grid().row(0));
        ++delta.row;
    }
}

// Commands -------------------------------------------------------------------------------------

// The character before the cursor again, `count` times up to the end of the row; nothing when there
// is none.
void TerminalScreen::repeatLast(int count)
{
    VTermPos position;
    vterm_state_get_cursorpos(m_state, &position);
    if (position.col == 0 || position.row < 0 || position.row >= m_size.rows)
        return;
    const Cell* row = grid().row(position.row);
    const Cell* cell = &row[position.col - 1];
    if (cell->chars[0] == continuationCell && position.col >= 2)
        cell = &row[position.col - 2];
    if (cell->chars[0] == 0 || cell->chars[0] == continuationCell)
        return;
    QString text;
    appendCellText(text, cell->chars);
    const QByteArray character = text.toUtf8();
    const int times = std::min(count, m_size.columns - position.col);
    for (int k = 0; k < times; ++k)
        vterm_input_write(m_terminal, character.constData(), std::size_t(character.size()));
}

void TerminalScreen::runCommand(std::string_view payload)
{
    std::string_view rest;
    const std::optional<int> number = commandNumber(payload, rest);
    if (number == 8)
        return linkCommand(rest);
    if (number == 52)
        return clipboardCommand(rest);
    // Titles and the rest are the model's own business, handed over whole.
    std::string whole = "\x1b]";
    whole.append(payload);
    whole.append("\x1b\\");
    vterm_input_write(m_terminal, whole.data(), whole.size());
}

// "8;params;target" opens a link over the text that follows; an empty target closes it.
void TerminalScreen::linkCommand(std::string_view rest)
{
    const std::size_t separator = rest.find(';');
    if (separator == std::string_view::npos)
        return;
    const std::string_view target = rest.substr(separator + 1);
    setActiveLink(target.empty() ? 0 : internLink(QString::fromUtf8(target.data(), qsizetype(target.size()))));
}

// "52;selection;base64": a request to set the clipboard. A query ("?") is never answered, and text
// that is not base64 of UTF-8 is dropped.
void TerminalScreen::clipboardCommand(std::string_view rest)
{
    const std::size_t separator = rest.find(';');
    if (separator == std::string_view::npos || !m_callbacks.clipboardWrite)
        return;
    const std::string_view data = rest.substr(separator + 1);
    if (data.empty() || data == "?")
        return;
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(data.data(), qsizetype(data.size())),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(*decoded);
    if (utf8.hasError())
        return;
    m_callbacks.clipboardWrite(text);
}

// Cells written while a link is open carry it.
void TerminalScreen::setActiveLink(std::uint32_t link)
{
    m_activeLink = link;
}

std::uint32_t TerminalScreen::internLink(const QString& target)
{
    const auto known = std::find(m_links.begin(), m_links.end(), target);
    if (known != m_links.end())
        return std::uint32_t(known - m_links.begin()) + 1;
    if (m_links.size() >= maximumLinks)
        forgetUnusedLinks();
    m_links.push_back(target);
    return std::uint32_t(m_links.size());
}

void TerminalScreen::forgetUnusedLinks()
{
    std::vector<std::uint32_t> renumbered(m_links.size() + 1, 0);
    std::vector<QString> kept;
    const auto keep = [&](std::uint32_t link) {
        if (link != 0 && renumbered[link] == 0) {
            kept.push_back(m_links[link - 1]);
            renumbered[link] = std::uint32_t(kept.size());
        }
    };
    keep(m_activeLink);
    for (Grid* each : {&m_mainGrid, &m_alternateGrid})
        for (const Cell& cell : each->cells)
            keep(cell.link);
    if (kept.size() >= maximumLinks) {
        kept.clear();
        std::fill(renumbered.begin(), renumbered.end(), 0);
    }
    for (Grid* each : {&m_mainGrid, &m_alternateGrid})
        for (Cell& cell : each->cells)
            cell.link = renumbered[cell.link];
    m_activeLink = renumbered[m_activeLink];
    m_links = std::move(kept);
}

// Scrollback -----------------------------------------------------------------------------------

bool TerminalScreen::isBlank(const Cell& cell)
{
    return (cell.chars[0] == 0 || cell.chars[0] == ' ') && VTERM_COLOR_IS_DEFAULT_BG(&cell.pen.background) &&
           !cell.pen.reverse && cell.pen.underline == VTERM_UNDERLINE_OFF && !cell.pen.strike;
}

// Links are screen-only: ids of lines kept above may be forgotten and given to other targets.
void TerminalScreen::keepLine(const Cell* cells)
{
    ++m_screenTop;
    if (m_scrollbackCap == 0)
        return;
    int used = m_size.columns;
    while (used > 0 && isBlank(cells[used - 1]))
        --used;
    Line line;
    if (m_scrollback.size() >= m_scrollbackCap) {
        // The oldest line's storage is taken over, so a full scrollback allocates nothing.
        line = std::move(m_scrollback.front());
        m_scrollback.pop_front();
    }
    line.assign(cells, cells + used);
    for (Cell& cell : line)
        cell.link = 0;
    m_scrollback.push_back(std::move(line));
}

void TerminalScreen::giveBackLine(Cell* cells)
{
    const Line& line = m_scrollback.back();
    Cell blank;
    blank.pen.foreground = defaultColour(Term::nsText, VTERM_COLOR_DEFAULT_FG);
    blank.pen.background = defaultColour(Term::nsBG, VTERM_COLOR_DEFAULT_BG);
    const auto columns = std::size_t(m_size.columns);
    for (std::size_t column = 0; column < columns; ++column) {
        const bool kept = column < line.size();
        // A wide character kept from a wider screen may start in the last column of the narrower
        // one: it comes back blank.
        const bool cut = kept && column + 1 == columns && column + 1 < line.size() &&
                         line[column + 1].chars[0] == continuationCell;
        cells[column] = kept && !cut ? line[column] : blank;
    }
    m_scrollback.pop_back();
    --m_screenTop;
}

// Reading --------------------------------------------------------------------------------------

std::span<const TerminalScreen::Cell> TerminalScreen::lineCells(long long line) const
{
    if (line >= m_screenTop && line < m_screenTop + m_size.rows) {
        const Cell* cells = grid().row(int(line - m_screenTop));
        int used = m_size.columns;
        while (used > 0 && isBlank(cells[used - 1]))
            --used;
        return {cells, std::size_t(used)};
    }
    if (line >= firstLine() && line < m_screenTop)
        return m_scrollback[std::size_t(line - firstLine())];
    return {};
}

QRgb TerminalScreen::rgb(VTermColor color) const
{
    vterm_state_convert_color_to_rgb(m_state, &color);
    return qRgb(color.rgb.red, color.rgb.green, color.rgb.blue);
}

TerminalScreen::Style TerminalScreen::styleOf(const Pen& pen) const
{
    Style style;
    style.foreground = VTERM_COLOR_IS_DEFAULT_FG(&pen.foreground) ? Term::nsText.rgb() : rgb(pen.foreground);
    style.defaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&pen.background);
    style.background = style.defaultBackground ? Term::nsBG.rgb() : rgb(pen.background);
    if (pen.reverse != m_reverseScreen) {
        std::swap(style.foreground, style.background);
        style.defaultBackground = false;
    }
    style.bold = pen.bold;
    style.italic = pen.italic;
    style.underline = pen.underline != VTERM_UNDERLINE_OFF;
    style.strike = pen.strike;
    return style;
}

std::vector<TerminalScreen::Run> TerminalScreen::runs(long long line) const
{
    const std::span<const Cell> cells = lineCells(line);
    const bool onScreen = line >= m_screenTop;
    std::vector<Run> made;
    const Pen* styled = nullptr;
    Style style;
    for (std::size_t column = 0; column < cells.size(); ++column) {
        const Cell& cell = cells[column];
        if (cell.chars[0] == continuationCell)
            continue;
        const bool wide = column + 1 < cells.size() && cells[column + 1].chars[0] == continuationCell;
        // A line kept from a wider screen shows as far as the screen reaches.
        if (int(column) + (wide ? 2 : 1) > m_size.columns)
            break;
        // Neighbours mostly share a pen: its colours are looked up once.
        if (!styled || std::memcmp(styled, &cell.pen, sizeof(Pen)) != 0) {
            style = styleOf(cell.pen);
            styled = &cell.pen;
        }
        const std::uint32_t link = onScreen ? cell.link : 0;
        const bool joins = !made.empty() && !wide && made.back().style == style && made.back().link == link &&
                           made.back().column + made.back().columns == int(column) && made.back().text.size() > 0 &&
                           !made.back().wide;
        if (!joins)
            made.push_back(Run{int(column), 0, {}, style, link, wide});
        Run& run = made.back();
        appendCellText(run.text, cell.chars);
        run.columns += wide ? 2 : 1;
    }
    return made;
}

QString TerminalScreen::rowText(int row) const
{
    QString text;
    for (const Run& run : runs(m_screenTop + row))
        text += run.text;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString TerminalScreen::text(Position from, Position to) const
{
    if (to < from)
        std::swap(from, to);
    QString made;
    for (long long line = from.line; line <= to.line; ++line) {
        const std::span<const Cell> cells = lineCells(line);
        const int first = line == from.line ? from.column : 0;
        const int last = line == to.line ? to.column : int(cells.size()) - 1;
        QString text;
        for (int column = std::max(first, 0); column <= last && column < int(cells.size()); ++column)
            if (cells[std::size_t(column)].chars[0] != continuationCell)
                appendCellText(text, cells[std::size_t(column)].chars);
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        if (line != from.line)
            made += QLatin1Char('\n');
        made += text;
    }
    return made;
}

TerminalScreen::Cursor TerminalScreen::cursor() const
{
    VTermPos position;
    vterm_state_get_cursorpos(m_state, &position);
    return {position.row, position.col, m_cursorVisible};
}

std::optional<QString> TerminalScreen::linkTarget(std::uint32_t link) const
{
    if (link == 0 || link > m_links.size())
        return std::nullopt;
    return m_links[link - 1];
}

std::uint32_t TerminalScreen::linkAt(Position position) const
{
    const long long row = position.line - m_screenTop;
    if (row < 0 || row >= m_size.rows || position.column < 0 || position.column >= m_size.columns)
        return 0;
    return grid().row(int(row))[position.column].link;
}

// Input ----------------------------------------------------------------------------------------

bool TerminalScreen::sendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    VTermModifier held = modifiersOf(modifiers);
    if (key == Qt::Key_Backtab)
        held = VTermModifier(held | VTERM_MOD_SHIFT);
    if (const auto named = vtermKey(key, modifiers)) {
        vterm_keyboard_key(m_terminal, *named, held);
        return true;
    }
    const QList<uint> typed = text.toUcs4();
    // The windowing system already made the control character (Ctrl+[ is ESC, Ctrl+M is CR): sent as
    // such, Alt still putting ESC before it.
    if (typed.size() == 1 && isControlCharacter(typed.front())) {
        vterm_keyboard_unichar(m_terminal, typed.front(), VTermModifier(held & VTERM_MOD_ALT));
        return true;
    }
    if ((held & VTERM_MOD_CTRL) && key >= 0x20 && key < 0x7F) {
        vterm_keyboard_unichar(m_terminal, uint32_t(QChar::toLower(char32_t(key))), held);
        return true;
    }
    if (typed.isEmpty())
        return false;
    for (const uint codePoint : typed)
        vterm_keyboard_unichar(m_terminal, codePoint, held);
    return true;
}

void TerminalScreen::paste(const QString& text)
{
    vterm_keyboard_start_paste(m_terminal);
    const QList<uint> codePoints = text.toUcs4();
    for (qsizetype k = 0; k < codePoints.size(); ++k) {
        uint codePoint = codePoints[k];
        if (codePoint == '\r' && k + 1 < codePoints.size() && codePoints[k + 1] == '\n')
            continue;
        if (codePoint == '\n')
            codePoint = '\r';
        // A pasted escape could end the bracketing early and run what follows as typed keys.
        if (isControlCharacter(codePoint) && codePoint != '\r' && codePoint != '\t')
            continue;
        vterm_keyboard_unichar(m_terminal, codePoint, VTERM_MOD_NONE);
    }
    vterm_keyboard_end_paste(m_terminal);
}
