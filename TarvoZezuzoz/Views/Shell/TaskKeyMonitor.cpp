#include "TaskKeyMonitor.h"

#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>

#include <TarvoZezuzoz/Components/Terminal/TerminalView.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace TaskKeyMonitorWindows {

std::vector<QPointer<QWidget>>& all()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

bool contains(const QWidget* window)
{
    const auto& windows = all();
    return std::ranges::any_of(windows, [window](const QPointer<QWidget>& known) { return known == window; });
}

// A web view's keyboard focus lies on a child of its own, so its ancestors are asked too; the class
// is found by name, so the app need not link the web module here.
bool isWebView(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (widget->inherits("QWebEngineView"))
            return true;
    return false;
}

} // namespace TaskKeyMonitorWindows

namespace TextFocus {

bool isEditing(const QWidget* window)
{
    if (!window)
        return false;
    const QWidget* focus = window->focusWidget();
    if (!focus)
        return false;
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) || qobject_cast<const QPlainTextEdit*>(focus)
        || qobject_cast<const QAbstractSpinBox*>(focus) || qobject_cast<const TerminalView*>(focus))
        return true;
    if (const auto* combo = qobject_cast<const QComboBox*>(focus); combo && combo->isEditable())
        return true;
    return TaskKeyMonitorWindows::isWebView(focus);
}

} // namespace TextFocus

TaskKeyMonitor::TaskKeyMonitor(ShellCommands& commands, QObject* parent)
    : QObject(parent), m_commands(commands), m_state(commands.state())
{
}

TaskKeyMonitor::~TaskKeyMonitor()
{
    if (m_installed && qApp)
        qApp->removeEventFilter(this);
}

void TaskKeyMonitor::install()
{
    if (m_installed)
        return;
    m_installed = true;
    qApp->installEventFilter(this);
}

void TaskKeyMonitor::addMainWindow(QWidget* window)
{
    auto& windows = TaskKeyMonitorWindows::all();
    std::erase_if(windows, [](const QPointer<QWidget>& known) { return known.isNull(); });
    if (!TaskKeyMonitorWindows::contains(window))
        windows.emplace_back(window);
}

std::optional<TaskKeyRoute::Press> TaskKeyMonitor::press(int key, const QString& text)
{
    using TaskKeyRoute::Key;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return TaskKeyRoute::Press{Key::open};
    case Qt::Key_Space: return TaskKeyRoute::Press{Key::peek};
    case Qt::Key_Escape: return TaskKeyRoute::Press{Key::escape};
    case Qt::Key_Left: return TaskKeyRoute::Press{Key::left};
    case Qt::Key_Right: return TaskKeyRoute::Press{Key::right};
    case Qt::Key_Down: return TaskKeyRoute::Press{Key::down};
    case Qt::Key_Up: return TaskKeyRoute::Press{Key::up};
    default: break;
    }
    // The letters by their text, so Caps Lock changes nothing.
    const QString letter = text.toLower();
    if (letter == QLatin1String("j"))
        return TaskKeyRoute::Press{Key::down, true};
    if (letter == QLatin1String("k"))
        return TaskKeyRoute::Press{Key::up, true};
    if (letter == QLatin1String("h"))
        return TaskKeyRoute::Press{Key::left, true};
    if (letter == QLatin1String("l"))
        return TaskKeyRoute::Press{Key::right, true};
    if (letter == QLatin1String("a"))
        return TaskKeyRoute::Press{Key::primary, true};
    return std::nullopt;
}

TaskKeyRoute::Scene TaskKeyMonitor::scene(const QWidget* window) const
{
    TaskKeyRoute::Scene scene;
    // A modal dialog or popup over the window, or any window that is not a main one (settings,
    // about, tool windows), keeps its keys. Keys reach only the active window, so that needs no test.
    scene.navigableWindow = window && TaskKeyMonitorWindows::contains(window) && !QApplication::activeModalWidget()
                            && !QApplication::activePopupWidget();
    scene.typing = m_state.palette().showPalette() || m_state.composer().isComposing() || m_state.sheets().goalSheet().has_value() || m_state.sheets().showOnboarding()
                   || TextFocus::isEditing(window);
    scene.lightbox = m_state.lightbox().has_value();
    scene.attesting = m_state.popovers().attestingItem().has_value();
    scene.focused = m_state.navigation().focusedTask().has_value();
    scene.panelOpen = m_state.navigation().showInspector() && m_state.navigation().taskOpening() == Navigation::TaskOpening::panel;
    scene.layoutEmpty = m_state.navigation().navLayout().isEmpty();
    scene.cursor = m_state.navigation().keyboardCursor().has_value();
    scene.primary = bool(m_state.navigation().navPrimary);
    return scene;
}

// Shift, Control, Alt and Meta chords belong to the menus and the widgets; the keypad flag is not
// a chord.
TaskKeyRoute::Action TaskKeyMonitor::route(const QKeyEvent& event, const QWidget* window) const
{
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return TaskKeyRoute::Action::pass;
    return TaskKeyRoute::route(scene(window), press(event.key(), event.text()));
}

bool TaskKeyMonitor::handle(const QKeyEvent& event, const QWidget* window)
{
    const TaskKeyRoute::Action action = route(event, window);
    if (action == TaskKeyRoute::Action::pass)
        return false;
    perform(action);
    return true;
}

void TaskKeyMonitor::perform(TaskKeyRoute::Action action)
{
    using TaskKeyRoute::Action;
    using Direction = TaskKeyNav::Direction;
    switch (action) {
    case Action::pass: return;
    case Action::moveUp: return m_commands.moveCursor(Direction::up);
    case Action::moveDown: return m_commands.moveCursor(Direction::down);
    case Action::moveLeft: return m_commands.moveCursor(Direction::left);
    case Action::moveRight: return m_commands.moveCursor(Direction::right);
    case Action::open: return m_commands.openCursor();
    case Action::peek: return m_commands.peekCursor();
    case Action::primary: return m_commands.doPrimary();
    case Action::stepForward: return m_commands.stepTask(true);
    case Action::stepBack: return m_commands.stepTask(false);
    case Action::closeFocus: return m_commands.closeFocus();
    case Action::closePanel: return m_state.closeTaskPanel();
    }
}

// A key travels from the widget it reached first (the one with focus) up through its parents, and
// the filter sees each step: only the first counts. A key's release ends its trip.
bool TaskKeyMonitor::isPropagation(const QEvent* event, QWidget* receiver)
{
    if (event == m_seenEvent && event->type() == m_seenType && m_seenAt && receiver->isAncestorOf(m_seenAt))
        return true;
    m_seenEvent = event;
    m_seenType = event->type();
    m_seenAt = receiver;
    return false;
}

// A key that the monitor takes is claimed at the shortcut stage too, so no shortcut of the window
// (Escape's among them) runs before it.
bool TaskKeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease)
        m_seenEvent = nullptr;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || isPropagation(event, widget))
        return false;
    const QWidget* window = widget->window();
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (event->type() == QEvent::ShortcutOverride) {
        if (route(key, window) == TaskKeyRoute::Action::pass)
            return false;
        event->accept();
        return true;
    }
    return handle(key, window);
}
