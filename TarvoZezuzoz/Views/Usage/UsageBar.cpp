#include <TarvoZezuzoz/Views/Usage/UsageBar.h>

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Models/Usage/UsageScreenRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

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

UsageBar::UsageBar(QWidget* parent) : QWidget(parent), m_color(Theme::accent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(12);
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

void paintUsageBar(QPainter& painter, const QRectF& box, double value, const QColor& fill, const QColor& track, const QColor& marker,
                   std::optional<double> pace)
{
    const QRectF meter(box.left(), box.top() + (box.height() - 7) / 2, box.width(), 7);
    capsule(painter, meter, track);
    capsule(painter, QRectF(meter.left(), meter.top(), UsageScreenRules::meterFill(value, meter.width()), 7), fill);
    if (pace)
        painter.fillRect(QRectF(meter.left() + *pace * meter.width() - 0.75, box.top(), 1.5, 12), marker);
}

void UsageBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintUsageBar(painter, QRectF(0, 0, width(), 12), m_value, m_color.in(*this), Theme::fill.in(*this), Theme::textFaint.in(*this), m_pace);
}

bool UsageBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_pace) {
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
