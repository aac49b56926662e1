#include "PinnedGroupHeader.h"

#include "TaskGroupsProxy.h"
#include "TaskRowDelegate.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

PinnedGroupHeader::PinnedGroupHeader(QListView& view, TaskGroupsProxy& groups, TaskRowDelegate& delegate)
    : QWidget(&view), m_view(view), m_groups(groups), m_delegate(delegate)
{
    setObjectName(QStringLiteral("taskList.pinnedHeader"));
    setCursor(Qt::PointingHandCursor);
    hide();
}

std::optional<int> PinnedGroupHeader::nextHeaderTop(int belowRow) const
{
    std::optional<int> top;
    for (const TaskState state : allTaskStates) {
        const QModelIndex header = m_groups.headerOf(state);
        if (header.isValid() && header.row() > belowRow && (!top || m_view.visualRect(header).top() < *top))
            top = m_view.visualRect(header).top();
    }
    return top;
}

// Stays hidden at the very top, where the group's own header shows in place.
void PinnedGroupHeader::place()
{
    const QModelIndex top = m_view.indexAt(QPoint(1, 0));
    const bool atStart = m_view.verticalScrollBar()->value() == 0;
    if (!top.isValid() || atStart) {
        m_group.reset();
        hide();
        return;
    }
    m_group = static_cast<TaskState>(top.data(TaskGroupsProxy::stateRole).toInt());
    const QRect viewport = m_view.viewport()->geometry();
    int y = 0;
    if (const auto next = nextHeaderTop(top.row()); next && *next < TaskRowPainter::headerHeight)
        y = *next - TaskRowPainter::headerHeight;
    setGeometry(viewport.left(), viewport.top() + y, viewport.width(), TaskRowPainter::headerHeight);
    show();
    raise();
    update();
}

void PinnedGroupHeader::paintEvent(QPaintEvent*)
{
    if (!m_group)
        return;
    const QModelIndex header = m_groups.headerOf(*m_group);
    if (!header.isValid())
        return;
    QPainter painter(this);
    const TaskRowPainter::Header look{*m_group, header.data(TaskGroupsProxy::countRole).toInt(),
                                      header.data(TaskGroupsProxy::foldedRole).toBool()};
    m_delegate.painter().paintHeader(painter, rect(), look, schemeOf(*this), devicePixelRatioF());
}

void PinnedGroupHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_group && rect().contains(event->position().toPoint()))
        emit clicked(*m_group);
}
