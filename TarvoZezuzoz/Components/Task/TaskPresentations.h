#pragma once

// The attach point every view of a task (a board card, a list row, a task page) opens the task's
// presentations through: the cancel confirmation, the rename dialog and the schedule popover. A view
// keeps one per host widget; each presentation exists only while it is open, so a board of many
// cards holds none until one opens. The view owns its flag for each presentation: it calls `open`
// when the flag turns on and clears the flag when `closed` tells it so; `close` ends one early.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QObject>
#include <QPointer>
#include <QRect>

#include <array>

class AppState;
class QWidget;

enum class TaskPresentation { confirmCancel, rename, scheduling, assigning };

class TaskPresentations final : public QObject {
    Q_OBJECT

public:
    static constexpr std::array all{TaskPresentation::confirmCancel, TaskPresentation::rename,
                                    TaskPresentation::scheduling, TaskPresentation::assigning};

    // `host` is the view the presentations belong to; dialogs are modal to its window.
    TaskPresentations(AppState& state, QWidget& host);
    ~TaskPresentations() override;

    // `askedAtFirstShow`: the host was made with the presentation already asked for. The rename
    // dialog's field then opens empty; every later opening fills it with the current title.
    enum class Opening { asked, askedAtFirstShow };

    // Opens the presentation for the task, a popover beside `anchor` (in the host's coordinates; the
    // host's whole rectangle when empty). False when it cannot open; one already open stays as it is.
    bool open(TaskPresentation presentation, const ZezuzozTask& task, const QRect& anchor = {},
              Opening opening = Opening::asked);
    void close(TaskPresentation presentation);
    bool isOpen(TaskPresentation presentation) const;
    // The open presentation's window, for tests and placement; none while closed.
    QWidget* presented(TaskPresentation presentation) const;

signals:
    // The presentation closed, whatever closed it: the view clears its flag.
    void closed(TaskPresentation presentation);

private:
    QWidget* make(TaskPresentation presentation, const ZezuzozTask& task, const QRect& anchor, Opening opening);
    QRect globalAnchor(const QRect& anchor) const;
    void ended(TaskPresentation presentation);
    static std::size_t slot(TaskPresentation presentation);

    AppState& m_state;
    QWidget& m_host;
    std::array<QPointer<QWidget>, all.size()> m_open;
};
