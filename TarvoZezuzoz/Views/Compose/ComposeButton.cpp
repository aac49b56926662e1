#include <TarvoZezuzoz/Views/Compose/ComposeButton.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double composeHintSize = 11;
constexpr double composeHintOpacity = 0.7;
constexpr double composeBusyOpacity = 0.5;
constexpr double composeCornerRadius = 8;

} // namespace

ComposeButton::ComposeButton(Look look, Symbol symbol, const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_look(look), m_symbol(symbol)
{
    const Metrics shape = metrics(look);
    setText(title);
    setFont(Theme::font(shape.titleSize, shape.weight));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ComposeButton::Metrics ComposeButton::metrics(Look look)
{
    switch (look) {
    case Look::chip:
        return {12, QFont::Normal, 10.5, 9, 26, 5};
    case Look::ai:
        return {12, QFont::Medium, 10.5, 10, 26, 5};
    case Look::discard:
        return {12, QFont::Medium, 11, 8, 28, 5};
    case Look::secondary:
        return {13, QFont::Normal, 11, 12, 32, 6};
    case Look::primary:
        return {13, QFont::Medium, 11, 14, 32, 7};
    }
    return {12, QFont::Normal, 11, 8, 28, 5};
}

void ComposeButton::setHint(const QString& hint)
{
    m_hint = hint;
    updateGeometry();
    update();
}

void ComposeButton::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    setToolTip(compact ? text() : QString());
    updateGeometry();
    update();
}

int ComposeButton::hintWidth() const
{
    if (m_hint.isEmpty())
        return 0;
    return QFontMetrics(Theme::font(composeHintSize, QFont::Medium)).horizontalAdvance(m_hint) + metrics(m_look).spacing;
}

QSize ComposeButton::sizeHint() const
{
    const Metrics shape = metrics(m_look);
    return {m_compact ? qCeil(shape.glyph) + 2 * shape.padding : wholeWidth(), shape.height};
}

int ComposeButton::wholeWidth() const
{
    const Metrics shape = metrics(m_look);
    return qCeil(shape.glyph) + shape.spacing + fontMetrics().horizontalAdvance(text()) + hintWidth() + 2 * shape.padding;
}

QColor ComposeButton::ink() const
{
    switch (m_look) {
    case Look::ai:
        return Qt::white;
    case Look::discard:
        return Theme::textMuted.in(*this);
    case Look::primary:
        return Theme::onAccent.in(*this);
    case Look::chip:
    case Look::secondary:
        break;
    }
    return Theme::text.in(*this);
}

void ComposeButton::paintBackground(QPainter& painter) const
{
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    const bool capsule = m_look == Look::chip || m_look == Look::ai;
    const double radius = capsule ? frame.height() / 2 : composeCornerRadius;
    shape.addRoundedRect(frame, radius, radius);
    switch (m_look) {
    case Look::chip:
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(shape);
        break;
    case Look::ai: {
        QColor fill = Theme::State::planning.in(*this);
        // Busy drafting: the capsule stays, half seen, and takes no clicks.
        fill.setAlphaF(isEnabled() ? 1.0f : float(composeBusyOpacity));
        painter.fillPath(shape, fill);
        break;
    }
    case Look::secondary:
        painter.fillPath(shape, (isDown() ? Theme::fillSelected : Theme::fill).in(*this));
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(shape);
        break;
    case Look::primary:
        painter.fillPath(shape, Theme::accent.in(*this));
        break;
    case Look::discard:
        break;
    }
    if (isDown() && m_look != Look::secondary)
        painter.fillPath(shape, Theme::fillSelected.in(*this));
}

void ComposeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter);
    const Metrics shape = metrics(m_look);
    const QColor color = ink();
    double x = shape.padding;
    painter.drawPixmap(QPointF(x, (height() - shape.glyph) / 2), Icons::pixmap(m_symbol, color, shape.glyph, devicePixelRatioF()));
    if (m_compact)
        return;
    x += qCeil(shape.glyph) + shape.spacing;
    const int titleWidth = fontMetrics().horizontalAdvance(text());
    painter.setPen(color);
    painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_hint.isEmpty())
        return;
    x += titleWidth + shape.spacing;
    painter.setFont(Theme::font(composeHintSize, QFont::Medium));
    painter.setOpacity(composeHintOpacity);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_hint);
}
