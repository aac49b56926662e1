#pragma once

// The slim strip that says the task's agent is at work now: planning or building, with the latest
// line of its live log, tinted in the task's state colour. It offers no pause: the factory takes no
// order that would pause an agent, and a control that only changed the strip would tell a falsehood.

#include <QWidget>

class ThemedLabel;
struct ZezuzozTask;

class LiveStrip final : public QWidget {
    Q_OBJECT

public:
    explicit LiveStrip(const ZezuzozTask& task, QWidget* parent = nullptr);

    // Shows the task's agent, state and log line in place.
    void bind(const ZezuzozTask& task);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemedLabel* m_title;
    ThemedLabel* m_log;
    int m_state = 0;
};
