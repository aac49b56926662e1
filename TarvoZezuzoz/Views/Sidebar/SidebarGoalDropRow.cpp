#include "SidebarGoalDropRow.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace {

bool carriesGoal(const QMimeData* data)
{
    return data && data->hasFormat(QString::fromLatin1(SidebarRules::goalDragType));
}

} // namespace

void SidebarGoalDrops::enter(const std::string& row)
{
    if (m_target.enter(row))
        emit changed();
}

void SidebarGoalDrops::leave(const std::string& row)
{
    if (m_target.leave(row))
        emit changed();
}

void SidebarGoalDrops::drop()
{
    if (m_target.drop())
        emit changed();
}

void SidebarGoalDrops::startDrag()
{
    m_dragging = true;
}

void SidebarGoalDrops::endDrag()
{
    m_dragging = false;
    emit dragEnded();
}

SidebarGoalDropRow::SidebarGoalDropRow(std::string dropId, SidebarGoalDrops& drops, std::function<bool(const QByteArray&)> perform,
                                       QWidget* parent)
    : SidebarRow(parent), m_dropId(std::move(dropId)), m_drops(drops), m_perform(std::move(perform))
{
    setAcceptDrops(true);
    connect(&drops, &SidebarGoalDrops::changed, this, qOverload<>(&QWidget::update));
}

void SidebarGoalDropRow::paintEvent(QPaintEvent* event)
{
    SidebarRow::paintEvent(event);
    if (!showsDropLine())
        return;
    // A 2-pixel capsule along the top edge: the dropped goal goes above this row.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath line;
    line.addRoundedRect(QRectF(0, 0, width(), 2), 1, 1);
    painter.fillPath(line, Theme::accent.in(*this));
}

void SidebarGoalDropRow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!carriesGoal(event->mimeData()))
        return event->ignore();
    m_drops.enter(m_dropId);
    event->acceptProposedAction();
}

void SidebarGoalDropRow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!carriesGoal(event->mimeData()))
        return event->ignore();
    m_drops.enter(m_dropId);
    event->acceptProposedAction();
}

void SidebarGoalDropRow::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_drops.leave(m_dropId);
    event->accept();
}

void SidebarGoalDropRow::dropEvent(QDropEvent* event)
{
    m_drops.drop();
    if (!carriesGoal(event->mimeData()))
        return event->ignore();
    if (!m_perform(event->mimeData()->data(QString::fromLatin1(SidebarRules::goalDragType))))
        return event->ignore();
    event->acceptProposedAction();
}
