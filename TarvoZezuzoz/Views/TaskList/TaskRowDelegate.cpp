#include "TaskRowDelegate.h"

#include "TaskGroupsProxy.h"

#include <TarvoZezuzoz/State/AppState.h>

#include <QPainter>

TaskRowDelegate::TaskRowDelegate(AppState& state, QObject* parent) : QStyledItemDelegate(parent), m_state(state) {}

void TaskRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* groups = qobject_cast<const TaskGroupsProxy*>(index.model());
    if (!groups)
        return;
    const Scheme scheme = option.widget ? schemeOf(*option.widget) : schemeOf(option.palette);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    painter->save();
    painter->setClipRect(option.rect);
    if (groups->isHeader(index)) {
        const TaskRowPainter::Header header{static_cast<TaskState>(index.data(TaskGroupsProxy::stateRole).toInt()),
                                            index.data(TaskGroupsProxy::countRole).toInt(),
                                            index.data(TaskGroupsProxy::foldedRole).toBool()};
        m_painter.paintHeader(*painter, option.rect, header, scheme, ratio);
    } else if (const ZezuzozTask* task = groups->task(index)) {
        const auto& cursor = m_state.keyboardCursor();
        const TaskRowPainter::Look look{scheme,
                                        m_columns,
                                        m_state.me(),
                                        m_state.clock().wallNow(),
                                        TaskListRules::isSelected(m_state.showInspector(), m_state.selectedTask(), task->id),
                                        cursor && *cursor == task->id,
                                        ratio};
        m_painter.paintRow(*painter, option.rect, *task, look);
    }
    painter->restore();
}

QSize TaskRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = option.rect.width() > 0 ? option.rect.width() : 0;
    const bool header = index.data(TaskGroupsProxy::kindRole).toInt() == static_cast<int>(TaskGroupsProxy::Kind::header);
    return {width, header ? TaskRowPainter::headerHeight : TaskRowPainter::rowHeight};
}
