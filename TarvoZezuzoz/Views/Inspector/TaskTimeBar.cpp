#include "TaskTimeCard.h"

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Inspector/TaskTimeLayout.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

TaskTimeBar::TaskTimeBar(TaskTimes times, QWidget* parent) : QWidget(parent), m_times(std::move(times))
{
    setObjectName(QStringLiteral("TaskTimeBar"));
    setFixedHeight(int(TaskTimeLayout::barHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TaskTimeBar::setTimes(TaskTimes times)
{
    if (times == m_times)
        return;
    m_times = std::move(times);
    update();
}

QSize TaskTimeBar::sizeHint() const
{
    return {240, int(TaskTimeLayout::barHeight)};
}

QSize TaskTimeBar::minimumSizeHint() const
{
    return {0, int(TaskTimeLayout::barHeight)};
}

void TaskTimeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 3, 3);
    painter.setClipPath(clip);
    const auto laid = TaskTimeLayout::segments(m_times.stages, width());
    for (std::size_t i = 0; i < laid.size(); ++i) {
        const auto& segment = laid[i];
        const QColor color = Theme::State::of(LiveAdapter::state(m_times.stages[i].stage)).in(*this);
        const double h = height();
        painter.fillRect(QRectF(segment.partsX, 0, segment.working, h), color);
        const QRectF waiting(segment.partsX + segment.working, 0, segment.waiting, h);
        if (waiting.width() <= 0)
            continue;
        painter.fillRect(waiting, withOpacity(color, 0.22));
        painter.save();
        painter.setClipRect(waiting, Qt::IntersectClip);
        painter.setPen(QPen(withOpacity(color, 0.7), 1));
        for (const QLineF& stripe : TaskTimeLayout::hatchStripes(waiting))
            painter.drawLine(stripe);
        painter.restore();
    }
}

std::optional<std::size_t> TaskTimeBar::stageAt(double x) const
{
    const auto laid = TaskTimeLayout::segments(m_times.stages, width());
    for (std::size_t i = 0; i < laid.size(); ++i)
        if (x >= laid[i].x && x < laid[i].x + laid[i].width)
            return i;
    return std::nullopt;
}

bool TaskTimeBar::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const auto index = stageAt(help->pos().x());
    if (!index) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const auto& stage = m_times.stages[*index];
    const QString name = QString::fromUtf8(label(LiveAdapter::state(stage.stage)).data());
    QToolTip::showText(help->globalPos(), tr("%1: %2").arg(name, TaskTimeCard::detail(stage)), this);
    return true;
}
