#pragma once

// The "Details" card of the task page: labelled rows for the task's goal, effort, repository, what
// it builds on and what builds on it, people, agent and model, the machine that runs it, schedule,
// plan, proofs, size of change and branch. A row whose fact is missing is left out. Follow-up lines
// and tag chips are told apart by their place in their lists, so equal titles or tags stay apart.

#include <TarvoZezuzoz/Models/TaskPage/TaskDetails.h>

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class AppState;
class AgentModelRows;
class BuildsOnChips;
class EffortPicker;
class OwnerMenu;
class ReviewersRow;
class QVBoxLayout;
struct ZezuzozTask;

// One labelled row: the label muted in a box 70 wide, then `value` (which it takes over), then
// room, so the value stays at the left. The row's font is the 12.5 system font unless the value
// sets its own.
QWidget* detailRow(const QString& label, QWidget* value, QWidget* parent = nullptr);

class TaskDetailsGrid final : public QWidget {
    Q_OBJECT

public:
    TaskDetailsGrid(AppState& state, std::string taskID, QWidget* parent = nullptr);

    // The rows shown, in order.
    const std::vector<DetailRow>& rows() const { return m_rows; }
    // The labels of the rows shown, in order.
    QStringList rowLabels() const;

private:
    void refresh();
    QWidget* rowValue(DetailRow row, const ZezuzozTask& task);
    QWidget* goalValue(const ZezuzozTask& task);
    QWidget* effortValue(const ZezuzozTask& task);
    QWidget* blocksValue(const ZezuzozTask& task);
    QWidget* followUpsValue(const ZezuzozTask& task);
    QWidget* ownerValue(const ZezuzozTask& task);
    QWidget* reviewersValue(const ZezuzozTask& task);
    QWidget* tagsValue(const ZezuzozTask& task);
    QWidget* runsOnValue(const ZezuzozTask& task);
    QWidget* slotsValue(const ZezuzozTask& task);
    QWidget* changesValue(const ZezuzozTask& task);
    QWidget* agentRows(const ZezuzozTask& task);
    QWidget* buildsOnValue(const ZezuzozTask& task);
    RunsOnFacts runsOnFacts(const ZezuzozTask& task) const;
    std::vector<QWidget*> keptViews() const;

    AppState& m_state;
    std::string m_taskID;
    QVBoxLayout* m_stack = nullptr;
    std::vector<DetailRow> m_rows;
    // Kept from one drawing to the next, so an open picker or menu stays open while other tasks change.
    BuildsOnChips* m_buildsOn = nullptr;
    AgentModelRows* m_agentModelRows = nullptr;
    EffortPicker* m_effort = nullptr;
    OwnerMenu* m_owner = nullptr;
    ReviewersRow* m_reviewers = nullptr;
};
