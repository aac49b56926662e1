#pragma once

// Where a task came from when it was made out of another task: split off it, scouted while working
// on it (perhaps from one of its review findings), or opened as its follow-up. One entry per origin,
// each naming the other task; a click on the name opens that task on the full page when one is open
// there, else the way the person opens tasks, and hovering it shows the task's card. A task with no
// origin shows nothing and takes no room.

#include <TarvoZezuzoz/Models/TaskParts/TaskOriginRules.h>

#include <QWidget>

#include <string>
#include <vector>

class AppState;
class QHBoxLayout;

class TaskOrigin final : public QWidget {
    Q_OBJECT

public:
    TaskOrigin(AppState& state, std::string taskID, QWidget* parent = nullptr);

    // The entries shown now, in order.
    const std::vector<TaskOriginRules::Entry>& entries() const { return m_entries; }
    // What a click on the entry's name does.
    void open(const TaskOriginRules::Entry& entry);

private:
    void refresh();
    QWidget* line(const TaskOriginRules::Entry& entry);

    AppState& m_state;
    std::string m_taskID;
    std::vector<TaskOriginRules::Entry> m_entries;
    QHBoxLayout* m_row = nullptr;
};
