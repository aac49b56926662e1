#include "TaskRowDelegate.h"

#include "TaskGroupsProxy.h"

#include <TarvoZezuzoz/Components/Task/EffortChip.h>
#include <TarvoZezuzoz/Components/Task/TaskProgressFooter.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Navigation.h>

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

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
        const auto& cursor = m_state.navigation().keyboardCursor();
        const TaskRowPainter::Look look{scheme,
            m_columns,
            m_state.taskSource().me(),
            m_state.clock().wallNow(),
            TaskListRules::isSelected(m_state.navigation().showInspector(), m_state.navigation().selectedTask(), task->id),
            cursor && *cursor == task->id,
            ratio,
            &m_cuts.begin(index, option.rect)};
        if (const std::optional<QRectF> chip = m_painter.paintRow(*painter, option.rect, *task, TaskProgressFooter(m_state, *task, true), look))
            m_effortChips[task->id] = chip->translated(-option.rect.topLeft());
        else
            m_effortChips.erase(task->id);
    }
    painter->restore();
}

// Over a row's effort chip, the chip's help: where the chip was last drawn in that row; over a text
// the row cut short, the whole text.
bool TaskRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto* groups = qobject_cast<const TaskGroupsProxy*>(index.model());
    const ZezuzozTask* task = groups && !groups->isHeader(index) ? groups->task(index) : nullptr;
    if (event->type() == QEvent::ToolTip && task && task->effort)
        if (const auto chip = m_effortChips.find(task->id);
            chip != m_effortChips.end() && chip->second.contains(QPointF(event->pos() - option.rect.topLeft()))) {
            QToolTip::showText(event->globalPos(), EffortChip(QString::fromStdString(*task->effort)).help(), view);
            return true;
        }
    if (event->type() == QEvent::ToolTip && task && view && m_cuts.showWhole(*event, *view, index, option.rect))
        return true;
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QSize TaskRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = option.rect.width() > 0 ? option.rect.width() : 0;
    const bool header = index.data(TaskGroupsProxy::kindRole).toInt() == static_cast<int>(TaskGroupsProxy::Kind::header);
    return {width, header ? TaskRowPainter::headerHeight : TaskRowPainter::rowHeight};
}
