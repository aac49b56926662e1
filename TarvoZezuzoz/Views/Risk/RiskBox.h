#pragma once

// The task page's risk card: the level, the change's size against the pull-request budget, why the
// level is what it is, what the policy requires, the risk accepted for the goal, and an offer to
// split a change that is over budget or keep it whole. It follows the task and the policy itself;
// the policy editor it opens belongs to the window, so a refresh never takes it away.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Models/RiskModel.h>

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class AppState;
class BudgetMeter;
class CoalescedCall;
class QHBoxLayout;
class QVBoxLayout;
class RiskBadge;
struct ZezuzozTask;

class RiskBox final : public QWidget {
    Q_OBJECT

public:
    RiskBox(AppState& state, std::string taskID, QWidget* parent = nullptr);
    ~RiskBox() override;

    void refresh();
    void openPolicy();
    bool showingPolicy() const { return m_policy != nullptr; }
    QWidget* policyPopover() const { return m_policy; }

private:
    QWidget* header();
    void showParts(const ZezuzozTask& task, const RiskAssessment& risk);
    void fadeOutSplitOffer();
    QWidget* why(const RiskAssessment& risk);
    QWidget* requirements(const RiskAssessment& risk);
    QWidget* acceptance(const ZezuzozTask& task, const RiskAcceptance& acceptance);
    QWidget* splitOffer(const ZezuzozTask& task, int parts);

    AppState& m_state;
    std::string m_taskID;
    QVBoxLayout* m_stack;
    QHBoxLayout* m_headerRow = nullptr;
    QWidget* m_policyControl = nullptr;
    RiskBadge* m_badge = nullptr;
    BudgetMeter* m_files = nullptr;
    BudgetMeter* m_lines = nullptr;
    std::optional<KeyedWidgets> m_parts;
    std::unique_ptr<CoalescedCall> m_later;
    QPointer<QWidget> m_policy;
};
