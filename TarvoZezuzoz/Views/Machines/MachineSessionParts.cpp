#include <TarvoZezuzoz/Views/Machines/MachineSessionParts.h>

#include <QFontMetrics>
#include <QPainter>

MachineFill::MachineFill(Look look, QWidget* parent) : QWidget(parent), m_look(std::move(look)) {}

void MachineFill::setLook(Look look)
{
    m_look = std::move(look);
    update();
}

void MachineFill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = m_look.radius.value_or(box.height() / 2);
    if (m_look.fill) {
        QColor fill = m_look.fill->in(*this);
        fill.setAlphaF(fill.alphaF() * float(m_look.fillOpacity));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, radius, radius);
    }
    if (m_look.stroke) {
        painter.setPen(QPen(m_look.stroke->in(*this), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, radius, radius);
    }
}

SessionStatusDot::SessionStatusDot(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SessionStatusDot::setStatus(ThemeColor color, bool halo)
{
    m_color = color;
    m_halo = halo;
    update();
}

QSize SessionStatusDot::sizeHint() const
{
    const int side = dotSize + haloWidth;
    return {side, side};
}

void SessionStatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const QColor color = m_color.in(*this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, dotSize / 2.0, dotSize / 2.0);
    if (!m_halo)
        return;
    QColor halo = color;
    halo.setAlphaF(0.3f);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(halo, haloWidth));
    painter.drawEllipse(centre, dotSize / 2.0, dotSize / 2.0);
}

StartElidedText::StartElidedText(ThemeColor color, const QFont& font, QWidget* parent) : QWidget(parent), m_color(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StartElidedText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QString StartElidedText::shownText() const
{
    return fontMetrics().elidedText(m_text, Qt::ElideLeft, width());
}

QSize StartElidedText::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text) + 1, fontMetrics().height()};
}

QSize StartElidedText::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) * 3, fontMetrics().height()};
}

void StartElidedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color.in(*this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
