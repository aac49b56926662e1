#include <TarvoZezuzoz/Components/Terminal/TerminalView.h>

#include <TarvoZezuzoz/Components/Terminal/Term.h>

#include <QClipboard>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr QColor selectionTint{164, 139, 250, 90};

bool isAllSpaces(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

} // namespace

TerminalView::TerminalView(TerminalScreen& screen, QWidget* parent)
    : QWidget(parent), m_screen(screen), m_font(Term::terminalFont())
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    const QFontMetricsF metrics(m_font);
    m_cell = QSizeF(metrics.horizontalAdvance(QLatin1Char('M')), std::ceil(metrics.lineSpacing()));
    m_ascent = metrics.ascent() + (m_cell.height() - metrics.height()) / 2;

    m_delay.setSingleShot(true);
    m_delay.setInterval(repaintDelay);
    m_cap.setSingleShot(true);
    m_cap.setInterval(repaintCap);
    connect(&m_delay, &QTimer::timeout, this, &TerminalView::repaintDamage);
    connect(&m_cap, &QTimer::timeout, this, &TerminalView::repaintDamage);

    m_screen.setCallbacks({
        [this](std::string_view bytes) { emit typed(QByteArray(bytes.data(), qsizetype(bytes.size()))); },
        [this] { emit bellRang(); },
        [this](const QString& text) { offerClipboard(text); },
    });
    m_paintedTop = m_screen.screenTop();
    m_screen.takeDamagedRows();
}

QSize TerminalView::sizeHint() const
{
    return QSize(int(std::ceil(m_cell.width() * 80)), int(m_cell.height() * 24));
}

void TerminalView::feed(std::string_view bytes)
{
    m_screen.feed(bytes);
    scheduleRepaint();
}

void TerminalView::resetScreen()
{
    m_screen.reset();
    m_selectionStart.reset();
    m_selectionEnd.reset();
    m_scrollOffset = 0;
    m_hoveredLink = 0;
    setToolTip(QString());
    setCursor(Qt::IBeamCursor);
    scheduleRepaint();
}

void TerminalView::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (readOnly)
        declineClipboardOffer();
}

bool TerminalView::opensLink(const QUrl& target)
{
    const QString scheme = target.scheme().toLower();
    return target.isValid() && !target.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Output may come from anyone who can make the program print, so it never changes the clipboard by
// itself: a person who drives the session is asked, and a watcher's clipboard is theirs alone.
void TerminalView::offerClipboard(const QString& text)
{
    if (m_readOnly)
        return;
    m_clipboardOffer = text;
    emit clipboardOfferChanged();
}

void TerminalView::acceptClipboardOffer()
{
    if (!m_clipboardOffer || m_readOnly)
        return;
    QGuiApplication::clipboard()->setText(*m_clipboardOffer);
    declineClipboardOffer();
}

void TerminalView::declineClipboardOffer()
{
    if (!m_clipboardOffer)
        return;
    m_clipboardOffer.reset();
    emit clipboardOfferChanged();
}

// Repaints -------------------------------------------------------------------------------------

void TerminalView::scheduleRepaint()
{
    m_delay.start();
    if (!m_cap.isActive())
        m_cap.start();
}

// While scrolled back, the lines shown stay put as new ones arrive, and everything is drawn again.
void TerminalView::repaintDamage()
{
    m_delay.stop();
    m_cap.stop();
    const long long top = m_screen.screenTop();
    const std::vector<int> rows = m_screen.takeDamagedRows();
    if (m_scrollOffset > 0) {
        m_scrollOffset = int(std::clamp<long long>(m_scrollOffset + (top - m_paintedTop), 0,
                                                   (long long)m_screen.scrollbackSize()));
        m_paintedTop = top;
        update();
        return;
    }
    m_paintedTop = top;
    for (const int row : rows)
        update(rowRect(row));
}

QRect TerminalView::rowRect(int row) const
{
    const int top = int(row * m_cell.height());
    return QRect(0, top, width(), int(m_cell.height()));
}

void TerminalView::updateCursorRow()
{
    update(rowRect(m_screen.cursor().row));
}

void TerminalView::scrollBy(int lines)
{
    const int offset = std::clamp(m_scrollOffset + lines, 0, int(m_screen.scrollbackSize()));
    if (offset == m_scrollOffset)
        return;
    m_scrollOffset = offset;
    m_paintedTop = m_screen.screenTop();
    update();
}

long long TerminalView::lineOfRow(int row) const
{
    return m_screen.screenTop() - m_scrollOffset + row;
}

void TerminalView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const int rows = m_screen.size().rows;
    std::vector<bool> wanted(std::size_t(rows), false);
    for (const QRect& area : event->region()) {
        const int first = std::max(0, int(area.top() / m_cell.height()));
        const int last = std::min(rows - 1, int(area.bottom() / m_cell.height()));
        for (int row = first; row <= last; ++row)
            wanted[std::size_t(row)] = true;
    }
    m_lastPaintedRows.clear();
    for (int row = 0; row < rows; ++row) {
        if (!wanted[std::size_t(row)])
            continue;
        paintRow(painter, row);
        m_lastPaintedRows.push_back(row);
    }
    const int below = int(rows * m_cell.height());
    if (event->rect().bottom() >= below)
        painter.fillRect(QRect(0, below, width(), height() - below), Term::nsBG);
    paintCursor(painter);
    emit painted();
}

void TerminalView::paintRow(QPainter& painter, int row)
{
    const QRectF line(0, row * m_cell.height(), width(), m_cell.height());
    painter.fillRect(line, Term::nsBG);
    paintRuns(painter, row, m_screen.runs(lineOfRow(row)));
    paintSelection(painter, row);
}

void TerminalView::paintRuns(QPainter& painter, int row, const std::vector<TerminalScreen::Run>& runs)
{
    const qreal top = row * m_cell.height();
    for (const TerminalScreen::Run& run : runs) {
        const QRectF cells(run.column * m_cell.width(), top, run.columns * m_cell.width(), m_cell.height());
        if (!run.style.defaultBackground)
            painter.fillRect(cells, QColor::fromRgb(run.style.background));
        if (isAllSpaces(run.text) && !run.style.underline && !run.style.strike)
            continue;
        const Face& face = faceFor(run.style);
        painter.setPen(QColor::fromRgb(run.style.foreground));
        if (!paintOnGrid(painter, face, run, QPointF(cells.left(), top + m_ascent))) {
            painter.setFont(face.font);
            painter.drawText(QPointF(cells.left(), top + m_ascent), run.text);
        }
        if (run.link != 0 && run.link == m_hoveredLink) {
            const qreal under = top + m_ascent + 2;
            painter.drawLine(QPointF(cells.left(), under), QPointF(cells.right(), under));
        }
    }
}

// Text of one character per cell, all in the font itself, is placed cell by cell with no shaping,
// which took most of a repaint. Wide characters, combining marks, characters another font has to
// supply and lined text (a glyph run draws no lines) are laid out by the painter.
bool TerminalView::paintOnGrid(QPainter& painter, const Face& face, const TerminalScreen::Run& run, QPointF origin)
{
    if (run.wide || run.style.underline || run.style.strike || run.text.size() != run.columns || !face.raw.isValid())
        return false;
    const QList<quint32> glyphs = face.raw.glyphIndexesForString(run.text);
    if (glyphs.size() != run.text.size() || glyphs.contains(0u))
        return false;
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    for (qsizetype k = 0; k < glyphs.size(); ++k)
        positions.push_back(QPointF(origin.x() + qreal(k) * m_cell.width(), origin.y()));
    QGlyphRun line;
    line.setRawFont(face.raw);
    line.setGlyphIndexes(glyphs);
    line.setPositions(positions);
    painter.drawGlyphRun(QPointF(), line);
    return true;
}

void TerminalView::paintSelection(QPainter& painter, int row)
{
    if (!m_selectionStart || !m_selectionEnd)
        return;
    const Position from = std::min(*m_selectionStart, *m_selectionEnd);
    const Position to = std::max(*m_selectionStart, *m_selectionEnd);
    const long long line = lineOfRow(row);
    if (line < from.line || line > to.line)
        return;
    const int first = line == from.line ? from.column : 0;
    const int last = line == to.line ? to.column : m_screen.size().columns - 1;
    if (last < first)
        return;
    painter.fillRect(QRectF(first * m_cell.width(), row * m_cell.height(), (last - first + 1) * m_cell.width(),
                            m_cell.height()),
                     selectionTint);
}

void TerminalView::paintCursor(QPainter& painter)
{
    const TerminalScreen::Cursor cursor = m_screen.cursor();
    if (!cursor.visible || m_scrollOffset != 0)
        return;
    const QRectF cell(cursor.column * m_cell.width(), cursor.row * m_cell.height(), m_cell.width(), m_cell.height());
    if (hasFocus()) {
        QColor caret = Term::nsCaret;
        caret.setAlpha(170);
        painter.fillRect(cell, caret);
    } else {
        painter.setPen(Term::nsCaret);
        painter.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

const TerminalView::Face& TerminalView::faceFor(const TerminalScreen::Style& style)
{
    const std::size_t key = (style.bold ? 1u : 0u) | (style.italic ? 2u : 0u) | (style.underline ? 4u : 0u) |
                            (style.strike ? 8u : 0u);
    std::optional<Face>& face = m_faces[key];
    if (!face) {
        QFont font = m_font;
        font.setBold(style.bold);
        font.setItalic(style.italic);
        font.setUnderline(style.underline);
        font.setStrikeOut(style.strike);
        face = Face{font, QRawFont::fromFont(font)};
    }
    return *face;
}

// Size -----------------------------------------------------------------------------------------

void TerminalView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const TerminalScreen::Size size{std::max(TerminalScreen::minimumColumns, int(width() / m_cell.width())),
                                    std::max(1, int(height() / m_cell.height()))};
    if (size == m_screen.size())
        return;
    m_screen.resize(size);
    // Everything is drawn again, so the rows the resize touched need no repaint of their own.
    m_screen.takeDamagedRows();
    m_scrollOffset = std::min(m_scrollOffset, int(m_screen.scrollbackSize()));
    m_paintedTop = m_screen.screenTop();
    update();
    emit gridSizeChanged(size.columns, size.rows);
}

// Keys -----------------------------------------------------------------------------------------

bool TerminalView::focusNextPrevChild(bool)
{
    // Tab belongs to the program in the terminal.
    return false;
}

bool TerminalView::handleShortcut(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_C) {
        copySelection();
        return true;
    }
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_V) {
        pasteClipboard();
        return true;
    }
    if (modifiers == Qt::ShiftModifier && event->key() == Qt::Key_PageUp) {
        scrollBy(m_screen.size().rows);
        return true;
    }
    if (modifiers == Qt::ShiftModifier && event->key() == Qt::Key_PageDown) {
        scrollBy(-m_screen.size().rows);
        return true;
    }
    return false;
}

void TerminalView::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (handleShortcut(event) || m_readOnly)
        return;
    if (m_screen.sendKey(event->key(), event->modifiers(), event->text()))
        scrollBy(-m_scrollOffset);
}

void TerminalView::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();
    if (m_readOnly || event->commitString().isEmpty())
        return;
    m_screen.sendKey(0, Qt::NoModifier, event->commitString());
}

void TerminalView::pasteClipboard()
{
    if (m_readOnly)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        m_screen.paste(text);
}

void TerminalView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    updateCursorRow();
}

void TerminalView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    updateCursorRow();
}

// Mouse ----------------------------------------------------------------------------------------

TerminalView::Position TerminalView::positionAt(QPointF point) const
{
    const TerminalScreen::Size size = m_screen.size();
    const int row = std::clamp(int(point.y() / m_cell.height()), 0, size.rows - 1);
    const int column = std::clamp(int(point.x() / m_cell.width()), 0, size.columns - 1);
    return {lineOfRow(row), column};
}

void TerminalView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const Position at = positionAt(event->position());
    m_pressedLink = m_screen.linkAt(at);
    m_selectionStart = at;
    m_selectionEnd.reset();
    m_selecting = true;
    update();
}

void TerminalView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        const Position at = positionAt(event->position());
        if (at != m_selectionStart || m_selectionEnd) {
            m_selectionEnd = at;
            m_pressedLink = 0;
            update();
        }
        return;
    }
    hover(event->position(), event->globalPosition().toPoint());
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_selecting = false;
    const std::uint32_t link = m_screen.linkAt(positionAt(event->position()));
    if (!m_selectionEnd) {
        m_selectionStart.reset();
        if (link != 0 && link == m_pressedLink)
            openLink(link);
    }
    m_pressedLink = 0;
    update();
}

void TerminalView::hover(QPointF point, QPoint globalPoint)
{
    const std::uint32_t link = m_screen.linkAt(positionAt(point));
    if (link == m_hoveredLink)
        return;
    m_hoveredLink = link;
    update();
    const std::optional<QString> target = m_screen.linkTarget(link);
    if (!target) {
        setCursor(Qt::IBeamCursor);
        setToolTip(QString());
        QToolTip::hideText();
        return;
    }
    setCursor(opensLink(QUrl(*target)) ? Qt::PointingHandCursor : Qt::IBeamCursor);
    // The target is shown as it is, so a link whose text says one thing cannot hide another.
    setToolTip(*target);
    QToolTip::showText(globalPoint, *target, this);
}

void TerminalView::openLink(std::uint32_t link)
{
    const std::optional<QString> target = m_screen.linkTarget(link);
    if (!target)
        return;
    const QUrl url(*target, QUrl::StrictMode);
    if (opensLink(url) && m_openLink)
        m_openLink(url);
}

void TerminalView::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        scrollBy(steps * wheelLines);
    event->accept();
}

// Selection ------------------------------------------------------------------------------------

QString TerminalView::selectedText() const
{
    if (!m_selectionStart || !m_selectionEnd)
        return {};
    return m_screen.text(*m_selectionStart, *m_selectionEnd);
}

void TerminalView::copySelection()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}
