#pragma once

// One session stranded on a machine that went away: its task, what is safe and what is at risk,
// what happens by itself, and the ways out ("Open" on the machines screen, "Resume elsewhere"
// where the viewer may move the work). Built from the values its banner read; the banner builds it
// again when they change. A session whose task no longer exists shows nothing: the row never
// stands for another task.

#include <TarvoZezuzoz/Models/Machine.h>

#include <QWidget>

class AppState;
struct ZezuzozTask;

class StrandedRow final : public QWidget {
    Q_OBJECT

public:
    StrandedRow(AppState& state, Machine machine, Session session, bool showsOpen, QWidget* parent = nullptr);

    const std::string& taskID() const { return m_session.taskID; }

private:
    void build(const ZezuzozTask& task);
    QWidget* titleLine(const ZezuzozTask& task);
    QWidget* safetyLine();
    QWidget* buttons(const ZezuzozTask& task);
    void open(const ZezuzozTask& task);

    AppState& m_state;
    Machine m_machine;
    Session m_session;
    bool m_showsOpen;
};
