#pragma once

// The tasks matching a "#" being typed: state dot, id and title per row. Clicking a row picks
// that task; the host keeps the highlight and inserts the pick.

#include <TarvoZezuzoz/Components/Text/MentionPickerCard.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <vector>

class TaskRefPicker final : public MentionPickerCard {
    Q_OBJECT

public:
    static constexpr int cardWidth = 320;

    TaskRefPicker(std::vector<ZezuzozTask> tasks, int highlighted, QWidget* parent = nullptr);

    const std::vector<ZezuzozTask>& tasks() const { return m_tasks; }

signals:
    void pickedTask(const ZezuzozTask& task);

private:
    void addTaskRow(const ZezuzozTask& task);

    std::vector<ZezuzozTask> m_tasks;
};
