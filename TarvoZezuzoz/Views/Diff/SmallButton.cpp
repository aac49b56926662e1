#include <TarvoZezuzoz/Views/Diff/SmallButton.h>

#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double smallButtonTitleSize = 12;

} // namespace

SmallButton::SmallButton(const QString& title, bool primary, QWidget* parent)
    : QAbstractButton(parent), m_primary(primary)
{
    setText(title);
    setFont(Theme::font(smallButtonTitleSize, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
}

QSize SmallButton::sizeHint() const
{
    return {QFontMetrics(font()).horizontalAdvance(text()) + 2 * sidePadding, buttonHeight};
}

void SmallButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
}

void SmallButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool filled = m_primary && isEnabled();
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(m_primary ? QPen(Qt::NoPen) : QPen(Theme::stroke.in(*this), 1));
    painter.setBrush(filled ? Theme::accent.in(*this) : Theme::fill.in(*this));
    painter.drawRoundedRect(shape, cornerRadius, cornerRadius);
    const ThemeColor ink = !m_primary ? Theme::text : (isEnabled() ? Theme::onAccent : Theme::textFaint);
    painter.setPen(ink.in(*this));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

DiffIconButton::DiffIconButton(Symbol symbol, const QString& help, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol)
{
    setToolTip(help);
    setAccessibleName(help);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(side, side);
}

void DiffIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap glyphPixmap = Icons::pixmap(m_symbol, Theme::textMuted.in(*this), glyph, devicePixelRatioF());
    const QSizeF size = QSizeF(glyphPixmap.size()) / glyphPixmap.devicePixelRatio();
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), glyphPixmap);
}

DiffCardFrame::DiffCardFrame(ThemeColor border, QWidget* parent) : QWidget(parent), m_border(border)
{
    // Inside a scroll area's viewport labels would take the text colour of its base ground.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
}

// A card stands among a view's rows without a layout above it: when its content settles (Markdown
// written, a fold flipped) the view is told that its size changed.
bool DiffCardFrame::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return handled;
}

void DiffCardFrame::followHeightOf(MarkdownPreview& preview)
{
    preview.installEventFilter(this);
}

// The preview lays its text views out again (text written, a new width): every widget between it
// and the card keeps its last size hint until told, and so does the view the card stands in.
bool DiffCardFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        for (auto* step = qobject_cast<QWidget*>(watched); step && step != this; step = step->parentWidget())
            step->updateGeometry();
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

ThemeColor DiffCardFrame::faded(ThemeColor color, double opacity)
{
    color.light.alpha *= opacity;
    color.dark.alpha *= opacity;
    return color;
}

void DiffCardFrame::setCardOpacity(double opacity)
{
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    if (opacity >= 1) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(opacity);
    setGraphicsEffect(effect);
}

void DiffCardFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - shadowRoom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 10));
    painter.drawRoundedRect(card.translated(0, 1), cornerRadius, cornerRadius);
    painter.setBrush(Theme::cardBG.in(*this));
    painter.setPen(QPen(m_border.in(*this), 1));
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
}
