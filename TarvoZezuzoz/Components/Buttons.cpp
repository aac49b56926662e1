#include <TarvoZezuzoz/Components/Buttons.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double titleSize = 12.5;
constexpr double glyphSize = 11;

} // namespace

PrimaryButton::PrimaryButton(const QString& title, std::optional<Symbol> icon, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setText(title);
    setFont(Theme::font(titleSize, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PrimaryButton::sizeHint() const
{
    int width = fontMetrics().horizontalAdvance(text()) + 2 * sidePadding;
    if (m_icon)
        width += qCeil(glyphSize) + iconSpacing;
    return {width, buttonHeight};
}

void PrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A button that cannot act now fades, so it never looks like one that can.
    painter.setOpacity(isEnabled() ? 1.0 : Theme::disabledOpacity);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, Theme::accent.in(*this));
    if (isDown())
        painter.fillPath(shape, Theme::fillSelected.in(*this));

    const QColor ink = Theme::onAccent.in(*this);
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int contentWidth = textWidth + (m_icon ? qCeil(glyphSize) + iconSpacing : 0);
    double x = (width() - contentWidth) / 2.0;
    if (m_icon) {
        painter.drawPixmap(QPointF(x, (height() - glyphSize) / 2),
                           Icons::pixmap(*m_icon, ink, glyphSize, devicePixelRatioF()));
        x += qCeil(glyphSize) + iconSpacing;
    }
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

TextButton::TextButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setFont(Theme::font(titleSize));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TextButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 2, fontMetrics().height()};
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A button that cannot act now fades, so it never looks like one that can.
    painter.setOpacity(isEnabled() ? 1.0 : Theme::disabledOpacity);
    painter.setPen(Theme::accent.in(*this));
    painter.drawText(rect(), Qt::AlignCenter, text());
}
