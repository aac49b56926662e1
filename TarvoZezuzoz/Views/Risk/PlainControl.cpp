#include "PlainControl.h"

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>

namespace {

constexpr int plainControlPadding = 10;
constexpr int plainControlHeight = 26;
constexpr int plainControlSpacing = 4;

} // namespace

PlainControl::PlainControl(const QString& text, Look look, QWidget* parent) : QAbstractButton(parent), m_look(std::move(look))
{
    setText(text);
    setFont(m_look.font);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double PlainControl::symbolSize() const
{
    return m_look.symbol ? QFontMetricsF(font()).height() * 0.85 : 0;
}

QSize PlainControl::sizeHint() const
{
    const QFontMetricsF metrics(font());
    double width = metrics.horizontalAdvance(text());
    if (m_look.symbol)
        width += symbolSize() + plainControlSpacing;
    const int padding = m_look.framed ? plainControlPadding : 0;
    const int height = m_look.framed ? plainControlHeight : qCeil(metrics.height()) + 2;
    return {qCeil(width) + 2 * padding, height};
}

void PlainControl::paintEvent(QPaintEvent*)
{
    if (m_look.framed)
        paintCardSurface(*this, 6, Theme::cardBG, Theme::stroke);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = m_look.color.in(*this);
    double x = m_look.framed ? plainControlPadding : 0;
    if (m_look.symbol) {
        const double side = symbolSize();
        painter.drawPixmap(QPointF(x, (height() - side) / 2), Icons::pixmap(*m_look.symbol, ink, side, devicePixelRatioF()));
        x += side + plainControlSpacing;
    }
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
