#pragma once

// The one key watcher of the app: an application-wide event filter that sees each key before the
// widget with focus does, and turns the navigation keys into moves of the keyboard cursor over the
// rows on screen, opening, peeking and acting on the task under it, J and K through the list a task
// was opened from, and Escape closing the full view or the task panel. It acts only in the app's
// main windows, never while a dialog is over them, and a focused text field, text view, web view
// or terminal keeps every plain key it needs.

#include <TarvoZezuzoz/Models/KeyNav/TaskKeyRoute.h>

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <optional>

class AppState;
class QKeyEvent;
class QString;
class QWidget;
class ShellCommands;

namespace TextFocus {

// Whether the widget with focus in the window takes typed text.
bool isEditing(const QWidget* window);

} // namespace TextFocus

class TaskKeyMonitor final : public QObject {
    Q_OBJECT

public:
    explicit TaskKeyMonitor(ShellCommands& commands, QObject* parent = nullptr);
    ~TaskKeyMonitor() override;

    // Starts watching the application's keys, once.
    void install();

    // The windows the monitor acts in; a closed and deleted window drops out by itself.
    static void addMainWindow(QWidget* window);

    // The navigation key a Qt key and its text stand for, if any.
    static std::optional<TaskKeyRoute::Press> press(int key, const QString& text);
    TaskKeyRoute::Scene scene(const QWidget* window) const;
    // True when the key was taken and must not reach the widget with focus.
    bool handle(const QKeyEvent& event, const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void perform(TaskKeyRoute::Action action);
    TaskKeyRoute::Action route(const QKeyEvent& event, const QWidget* window) const;

    ShellCommands& m_commands;
    AppState& m_state;
    // Where the key being delivered arrived first: its trip up through the parents is not a new key.
    bool isPropagation(const QEvent* event, QWidget* receiver);

    bool m_installed = false;
    const QEvent* m_seenEvent = nullptr;
    QEvent::Type m_seenType = QEvent::None;
    QPointer<QWidget> m_seenAt;
};
