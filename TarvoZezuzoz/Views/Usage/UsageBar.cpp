#include <TarvoZezuzoz/Views/Usage/UsageBar.h>

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Models/Usage/UsageScreenRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace usagebarparts {

void capsule(QPainter& painter, const QRectF& box, const QColor& color)
{
    if (box.width() <= 0)
        return;
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(path, color);
}

} // namespace usagebarparts

using namespace usagebarparts;

UsageBar::UsageBar(QWidget* parent) : UsageBar(UsageBarLook{}, parent)
{
}

UsageBar::UsageBar(UsageBarLook look, QWidget* parent) : QWidget(parent), m_look(look), m_color(Theme::accent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(m_look.height())));
}

QSize UsageBar::sizeHint() const
{
    return {200, int(std::ceil(m_look.height()))};
}

QSize UsageBar::minimumSizeHint() const
{
    return {20, int(std::ceil(m_look.height()))};
}

void UsageBar::bind(double value, ThemeColor color, std::optional<double> pace)
{
    if (value == m_value && color == m_color && pace == m_pace)
        return;
    m_value = value;
    m_color = color;
    m_pace = pace;
    update();
}

// The marker stays whole inside the box, so a pace at either end, or a cap of 100%, still shows.
void paintUsageBar(QPainter& painter, const QRectF& box, double value, const QColor& fill, const QColor& track, const QColor& marker,
                   std::optional<double> pace, double thickness)
{
    const QRectF meter(box.left(), box.top() + (box.height() - thickness) / 2, box.width(), thickness);
    capsule(painter, meter, track);
    const double shown = std::isfinite(value) ? value : 0;
    capsule(painter, QRectF(meter.left(), meter.top(), UsageScreenRules::meterFill(shown, meter.width()), thickness), fill);
    if (pace && std::isfinite(*pace)) {
        const double left = std::clamp(meter.left() + *pace * meter.width() - 0.75, meter.left(), std::max(meter.left(), meter.right() - 1.5));
        painter.fillRect(QRectF(left, meter.top() - 2.5, 1.5, thickness + 5), marker);
    }
}

void UsageBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintUsageBar(painter, QRectF(rect()), m_value, m_color.in(*this), Theme::fill.in(*this), Theme::textFaint.in(*this), m_pace, m_look.thickness);
}

bool UsageBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_pace && m_look.marker == UsageBarLook::Marker::pace) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (std::abs(help->pos().x() - *m_pace * width()) <= 4)
            QToolTip::showText(help->globalPos(), QStringLiteral("Even pace for this point in the window"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

ProductMark::ProductMark(bool codex, QWidget* parent) : QWidget(parent), m_codex(codex)
{
    setFixedSize(24, 24);
    setAccessibleName(codex ? QStringLiteral("Codex") : QStringLiteral("Claude Code"));
}

void ProductMark::setCodex(bool codex)
{
    if (codex == m_codex)
        return;
    m_codex = codex;
    setAccessibleName(codex ? QStringLiteral("Codex") : QStringLiteral("Claude Code"));
    update();
}

void ProductMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor tint = (m_codex ? Theme::text : claude).in(*this);
    painter.drawPixmap(QPointF(1, 1), AgentMark::pixmap(m_codex ? "codex" : "claude", 22, tint, devicePixelRatioF()));
}
