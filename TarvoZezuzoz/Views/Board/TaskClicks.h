#pragma once

// Single and double clicks on a board card. With tasks opening in the side panel a double click
// opens the task's full page and wins over the single click, so the single click's panel toggle
// waits for the desktop's double-click interval; with tasks opening in full, a single click acts at
// once and a double click adds nothing. Both move the keyboard cursor to the task.

#include <QObject>
#include <QPointer>

#include <string>

class AppState;

class TaskClicks final : public QObject {
    Q_OBJECT

public:
    explicit TaskClicks(AppState& state, QObject* parent = nullptr);

    void clicked(const std::string& id);
    void doubleClicked(const std::string& id);
    // A single click waits to see whether a second one follows.
    bool isWaiting() const { return !m_pending.isNull(); }

private:
    void toggle(const std::string& id);
    void cancelPending();

    AppState& m_state;
    // Alive while a single click waits; deleting it drops that click.
    QPointer<QObject> m_pending;
};
