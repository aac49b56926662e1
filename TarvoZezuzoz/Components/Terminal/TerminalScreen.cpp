#include <TarvoZezuzoz/Components/Terminal/TerminalScreen.h>

#include <TarvoZezuzoz/Components/Terminal/Term.h>

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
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

bool isBlank(const VTermScreenCell& cell)
{
    return (cell.chars[0] == 0 || cell.chars[0] == ' ') && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && !cell.attrs.reverse &&
           !cell.attrs.underline && !cell.attrs.strike;
}

void appendCodePoint(QString& text, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        text += QChar(QChar::highSurrogate(codePoint));
        text += QChar(QChar::lowSurrogate(codePoint));
    } else {
        text += QChar(char16_t(codePoint));
    }
}

void appendCellText(QString& text, const VTermScreenCell& cell)
{
    if (cell.chars[0] == 0) {
        text += QLatin1Char(' ');
        return;
    }
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k)
        appendCodePoint(text, cell.chars[k]);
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

// libvterm's callbacks, which reach the screen through its user pointer.
struct TerminalScreen::Hooks {
    static TerminalScreen& of(void* user) { return *static_cast<TerminalScreen*>(user); }

    static int damage(VTermRect rect, void* user)
    {
        TerminalScreen& screen = of(user);
        screen.markRows(rect.start_row, rect.end_row);
        screen.tagCells(rect);
        return 1;
    }
    static int moveRect(VTermRect destination, VTermRect source, void* user)
    {
        TerminalScreen& screen = of(user);
        screen.markRows(destination.start_row, destination.end_row);
        screen.moveLinks(destination, source);
        return 1;
    }
    static int setProperty(VTermProp property, VTermValue* value, void* user)
    {
        TerminalScreen& screen = of(user);
        if (property == VTERM_PROP_CURSORVISIBLE) {
            screen.m_cursorVisible = value->boolean != 0;
            const Cursor cursor = screen.cursor();
            screen.markRows(cursor.row, cursor.row + 1);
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
    static int pushLine(int columns, const VTermScreenCell* cells, void* user)
    {
        of(user).keepLine(columns, cells);
        return 1;
    }
    static int popLine(int columns, VTermScreenCell* cells, void* user)
    {
        return of(user).giveBackLine(columns, cells) ? 1 : 0;
    }
    static void wrote(const char* bytes, std::size_t length, void* user)
    {
        TerminalScreen& screen = of(user);
        if (screen.m_callbacks.output)
            screen.m_callbacks.output(std::string_view(bytes, length));
    }

    // The cursor's moves are not followed one by one (a call per character written): its row is
    // compared once per feed instead.
    static constexpr VTermScreenCallbacks screenCallbacks{damage, moveRect, nullptr, setProperty, bell, nullptr,
                                                          pushLine, popLine};
};

TerminalScreen::TerminalScreen(Size size, std::size_t scrollbackLines)
    : m_size(usable(size)), m_scrollbackCap(scrollbackLines)
{
    m_terminal = vterm_new(m_size.rows, m_size.columns);
    vterm_set_utf8(m_terminal, 1);
    vterm_output_set_callback(m_terminal, &Hooks::wrote, this);
    m_screen = vterm_obtain_screen(m_terminal);
    m_state = vterm_obtain_state(m_terminal);
    vterm_screen_set_callbacks(m_screen, &Hooks::screenCallbacks, this);
    vterm_screen_enable_altscreen(m_screen, 1);
    // Changes are gathered row by row, so a burst of output costs a call per row it touches and the
    // rows reported are exactly those that changed.
    vterm_screen_set_damage_merge(m_screen, VTERM_DAMAGE_ROW);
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
    m_damage.assign(std::size_t(m_size.rows), false);
    m_cellLinks.assign(std::size_t(m_size.rows) * std::size_t(m_size.columns), 0);
    m_links.clear();
    m_activeLink = 0;
    m_cursorVisible = true;
    vterm_screen_reset(m_screen, 1);
    vterm_screen_flush_damage(m_screen);
    markAll();
    m_markedCursor = cursor();
}

void TerminalScreen::feed(std::string_view bytes)
{
    m_scanner.scan(
        bytes, [this](std::string_view plain) { vterm_input_write(m_terminal, plain.data(), plain.size()); },
        [this](std::string_view payload) { runCommand(payload); }, [this](int count) { repeatLast(count); });
    vterm_screen_flush_damage(m_screen);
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
    vterm_screen_set_damage_merge(m_screen, VTERM_DAMAGE_ROW);
    setUp();
}

void TerminalScreen::resize(Size size)
{
    size = usable(size);
    if (size == m_size)
        return;
    vterm_screen_flush_damage(m_screen);
    m_size = size;
    m_damage.assign(std::size_t(m_size.rows), false);
    m_damageCount = 0;
    m_cellLinks.assign(std::size_t(m_size.rows) * std::size_t(m_size.columns), 0);
    vterm_set_size(m_terminal, m_size.rows, m_size.columns);
    vterm_screen_flush_damage(m_screen);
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

// Commands -------------------------------------------------------------------------------------

// The character before the cursor again, `count` times up to the end of the row; nothing when there
// is none.
void TerminalScreen::repeatLast(int count)
{
    VTermPos position;
    vterm_state_get_cursorpos(m_state, &position);
    if (position.col == 0)
        return;
    VTermScreenCell cell;
    vterm_screen_get_cell(m_screen, VTermPos{position.row, position.col - 1}, &cell);
    if (cell.chars[0] == continuationCell && position.col >= 2)
        vterm_screen_get_cell(m_screen, VTermPos{position.row, position.col - 2}, &cell);
    if (cell.chars[0] == 0 || cell.chars[0] == continuationCell)
        return;
    QString text;
    appendCellText(text, cell);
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

// Cells written while a link is open carry it. Until then the changes gathered so far belong to the
// previous link, and while it is open every cell is reported on its own, so that exactly the cells
// written are tagged.
void TerminalScreen::setActiveLink(std::uint32_t link)
{
    if (link == m_activeLink)
        return;
    vterm_screen_flush_damage(m_screen);
    m_activeLink = link;
    vterm_screen_set_damage_merge(m_screen, link ? VTERM_DAMAGE_CELL : VTERM_DAMAGE_ROW);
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
    for (const std::uint32_t link : m_cellLinks)
        keep(link);
    if (kept.size() >= maximumLinks) {
        kept.clear();
        std::fill(renumbered.begin(), renumbered.end(), 0);
    }
    for (std::uint32_t& link : m_cellLinks)
        link = renumbered[link];
    m_activeLink = renumbered[m_activeLink];
    m_links = std::move(kept);
}

void TerminalScreen::tagCells(VTermRect rect)
{
    if (m_links.empty())
        return;
    const int fromRow = std::max(rect.start_row, 0);
    const int toRow = std::min(rect.end_row, m_size.rows);
    const int fromColumn = std::max(rect.start_col, 0);
    const int toColumn = std::min(rect.end_col, m_size.columns);
    for (int row = fromRow; row < toRow; ++row) {
        for (int column = fromColumn; column < toColumn; ++column) {
            std::uint32_t link = 0;
            if (m_activeLink) {
                VTermScreenCell cell;
                vterm_screen_get_cell(m_screen, VTermPos{row, column}, &cell);
                link = cell.chars[0] != 0 ? m_activeLink : 0;
            }
            m_cellLinks[std::size_t(row) * std::size_t(m_size.columns) + std::size_t(column)] = link;
        }
    }
}

void TerminalScreen::moveLinks(VTermRect destination, VTermRect source)
{
    if (m_links.empty())
        return;
    const auto columns = std::size_t(m_size.columns);
    const std::vector<std::uint32_t> before = m_cellLinks;
    for (int row = 0; row < destination.end_row - destination.start_row; ++row) {
        const int to = destination.start_row + row;
        const int from = source.start_row + row;
        if (to < 0 || to >= m_size.rows || from < 0 || from >= m_size.rows)
            continue;
        for (int column = 0; column < destination.end_col - destination.start_col; ++column) {
            const int toColumn = destination.start_col + column;
            const int fromColumn = source.start_col + column;
            if (toColumn < 0 || toColumn >= m_size.columns || fromColumn < 0 || fromColumn >= m_size.columns)
                continue;
            m_cellLinks[std::size_t(to) * columns + std::size_t(toColumn)] =
                before[std::size_t(from) * columns + std::size_t(fromColumn)];
        }
    }
}

// Scrollback -----------------------------------------------------------------------------------

void TerminalScreen::keepLine(int columns, const VTermScreenCell* cells)
{
    ++m_screenTop;
    if (m_scrollbackCap == 0)
        return;
    int used = columns;
    while (used > 0 && isBlank(cells[used - 1]))
        --used;
    Line line;
    if (m_scrollback.size() >= m_scrollbackCap) {
        // The oldest line's storage is taken over, so a full scrollback allocates nothing.
        line = std::move(m_scrollback.front());
        m_scrollback.pop_front();
    }
    line.assign(cells, cells + used);
    m_scrollback.push_back(std::move(line));
}

bool TerminalScreen::giveBackLine(int columns, VTermScreenCell* cells)
{
    if (m_scrollback.empty())
        return false;
    const Line& line = m_scrollback.back();
    VTermScreenCell blank{};
    blank.width = 1;
    blank.fg = vtermColor(Term::nsText);
    blank.fg.type |= VTERM_COLOR_DEFAULT_FG;
    blank.bg = vtermColor(Term::nsBG);
    blank.bg.type |= VTERM_COLOR_DEFAULT_BG;
    for (int column = 0; column < columns; ++column) {
        const bool kept = std::size_t(column) < line.size();
        // A wide character kept from a wider screen may start in the last column of the narrower
        // one; libvterm would then write past the line while it resizes, so it comes back blank.
        const bool fits = kept && column + std::max(int(line[std::size_t(column)].width), 1) <= columns;
        cells[column] = fits ? line[std::size_t(column)] : blank;
    }
    m_scrollback.pop_back();
    --m_screenTop;
    return true;
}

// Reading --------------------------------------------------------------------------------------

TerminalScreen::Line TerminalScreen::lineCells(long long line) const
{
    if (line >= m_screenTop && line < m_screenTop + m_size.rows) {
        const int row = int(line - m_screenTop);
        Line cells(std::size_t(m_size.columns));
        for (int column = 0; column < m_size.columns; ++column)
            vterm_screen_get_cell(m_screen, VTermPos{row, column}, &cells[std::size_t(column)]);
        while (!cells.empty() && isBlank(cells.back()))
            cells.pop_back();
        return cells;
    }
    if (line >= firstLine() && line < m_screenTop)
        return m_scrollback[std::size_t(line - firstLine())];
    return {};
}

QRgb TerminalScreen::rgb(VTermColor color) const
{
    vterm_screen_convert_color_to_rgb(m_screen, &color);
    return qRgb(color.rgb.red, color.rgb.green, color.rgb.blue);
}

TerminalScreen::Style TerminalScreen::styleOf(const VTermScreenCell& cell) const
{
    Style style;
    style.foreground = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? Term::nsText.rgb() : rgb(cell.fg);
    style.defaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
    style.background = style.defaultBackground ? Term::nsBG.rgb() : rgb(cell.bg);
    if (cell.attrs.reverse) {
        std::swap(style.foreground, style.background);
        style.defaultBackground = false;
    }
    style.bold = cell.attrs.bold;
    style.italic = cell.attrs.italic;
    style.underline = cell.attrs.underline != VTERM_UNDERLINE_OFF;
    style.strike = cell.attrs.strike;
    return style;
}

std::vector<TerminalScreen::Run> TerminalScreen::runs(long long line) const
{
    const Line cells = lineCells(line);
    const bool onScreen = line >= m_screenTop;
    const int row = onScreen ? int(line - m_screenTop) : 0;
    std::vector<Run> made;
    for (int column = 0; column < int(cells.size()); ++column) {
        const VTermScreenCell& cell = cells[std::size_t(column)];
        if (cell.chars[0] == continuationCell)
            continue;
        const bool wide = cell.width == 2;
        // A line kept from a wider screen shows as far as the screen reaches.
        if (column + (wide ? 2 : 1) > m_size.columns)
            break;
        const Style style = styleOf(cell);
        const std::uint32_t link =
            onScreen ? m_cellLinks[std::size_t(row) * std::size_t(m_size.columns) + std::size_t(column)] : 0;
        const bool joins = !made.empty() && !wide && made.back().style == style && made.back().link == link &&
                           made.back().column + made.back().columns == column && made.back().text.size() > 0 &&
                           !made.back().wide;
        if (!joins)
            made.push_back(Run{column, 0, {}, style, link, wide});
        Run& run = made.back();
        appendCellText(run.text, cell);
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
        const Line cells = lineCells(line);
        const int first = line == from.line ? from.column : 0;
        const int last = line == to.line ? to.column : int(cells.size()) - 1;
        QString text;
        for (int column = std::max(first, 0); column <= last && column < int(cells.size()); ++column)
            if (cells[std::size_t(column)].chars[0] != continuationCell)
                appendCellText(text, cells[std::size_t(column)]);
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
    return m_cellLinks[std::size_t(row) * std::size_t(m_size.columns) + std::size_t(position.column)];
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
