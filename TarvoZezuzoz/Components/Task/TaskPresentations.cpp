#include <TarvoZezuzoz/Components/Task/TaskPresentations.h>

#include <TarvoZezuzoz/Components/Assignment/AssignPopover.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/Task/SchedulePopover.h>
#include <TarvoZezuzoz/Components/Task/TaskDialogs.h>
#include <TarvoZezuzoz/Components/WindowSheet.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QLineEdit>
#include <QWidget>

TaskPresentations::TaskPresentations(AppState& state, QWidget& host) : QObject(&host), m_state(state), m_host(host) {}

TaskPresentations::~TaskPresentations()
{
    for (const TaskPresentation presentation : all)
        if (QWidget* open = m_open[slot(presentation)]) {
            disconnect(open, nullptr, this, nullptr);
            open->close();
        }
}

std::size_t TaskPresentations::slot(TaskPresentation presentation)
{
    return static_cast<std::size_t>(presentation);
}

bool TaskPresentations::open(TaskPresentation presentation, const ZezuzozTask& task, const QRect& anchor, Opening opening)
{
    if (isOpen(presentation))
        return true;
    m_open[slot(presentation)] = make(presentation, task, anchor, opening);
    return true;
}

void TaskPresentations::ended(TaskPresentation presentation)
{
    m_open[slot(presentation)].clear();
    emit closed(presentation);
}

QWidget* TaskPresentations::make(TaskPresentation presentation, const ZezuzozTask& task, const QRect& anchor, Opening opening)
{
    switch (presentation) {
    case TaskPresentation::confirmCancel: {
        QMessageBox* box = TaskDialogs::cancelConfirmation(m_state, task, m_host.window());
        connect(box, &QDialog::finished, this, [this, presentation] { ended(presentation); });
        box->open();
        return box;
    }
    case TaskPresentation::rename: {
        auto* dialog = new RenameTaskDialog(m_state, task, m_host.window());
        if (opening == Opening::askedAtFirstShow)
            dialog->titleField()->clear();
        connect(dialog, &QDialog::finished, this, [this, presentation] { ended(presentation); });
        WindowSheet::present(*dialog, *m_host.window());
        return dialog;
    }
    case TaskPresentation::assigning: {
        auto* popover = new AssignPopover(m_state, task.id, &m_host);
        popover->setAttribute(Qt::WA_DeleteOnClose);
        Theme::followPalette(*popover, m_host);
        connect(popover, &FilterPopover::closed, this, [this, presentation] { ended(presentation); });
        HeadlessAnchor::follow(*popover, m_host, anchor);
        popover->showUnder(globalAnchor(anchor));
        return popover;
    }
    case TaskPresentation::scheduling:
        break;
    }
    auto* popover = new SchedulePopover(m_state, task, &m_host);
    Theme::followPalette(*popover, m_host);
    connect(popover, &SchedulePopover::closed, this, [this, presentation] { ended(presentation); });
    HeadlessAnchor::follow(*popover, m_host, anchor);
    popover->showBeside(globalAnchor(anchor));
    return popover;
}

QRect TaskPresentations::globalAnchor(const QRect& anchor) const
{
    const QRect local = anchor.isEmpty() ? m_host.rect() : anchor;
    return QRect(m_host.mapToGlobal(local.topLeft()), local.size());
}

void TaskPresentations::close(TaskPresentation presentation)
{
    if (QWidget* open = m_open[slot(presentation)])
        open->close();
}

bool TaskPresentations::isOpen(TaskPresentation presentation) const
{
    return !m_open[slot(presentation)].isNull();
}

QWidget* TaskPresentations::presented(TaskPresentation presentation) const
{
    return m_open[slot(presentation)];
}
