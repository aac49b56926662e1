#pragma once

// A task's risk badge where a header places it: shown while the task has an assessment, and
// following the task and the policy in force by itself.

#include <QWidget>

#include <memory>
#include <string>

class AppState;
class CoalescedCall;
class RiskBadge;

class TaskRiskBadge final : public QWidget {
    Q_OBJECT

public:
    TaskRiskBadge(AppState& state, std::string taskID, bool compact, QWidget* parent = nullptr);
    ~TaskRiskBadge() override;

    void refresh();
    // The badge shown now; none while the task has no assessment.
    RiskBadge* badge() const { return m_badge; }

private:
    AppState& m_state;
    std::string m_taskID;
    bool m_compact;
    RiskBadge* m_badge = nullptr;
    std::unique_ptr<CoalescedCall> m_later;
};
