#pragma once

// The compact editor of the workspace's risk policy: the PR budget, the task budget, the risk
// classifier, the sensitive-area checks with their adder, each goal's accepted risk and the sign-off
// grid. Every change writes the whole policy at once through the app state; there is no working copy.
// Signed in, only an admin edits, and only once the factory's own policy has arrived, so defaults
// are never sent over it; a change shows here as the person made it, marked as saving, and counts
// for the rest of the app only once the factory sends it back. One the factory refuses, or that
// cannot go out, stays shown with the reason. Its fields commit what was typed when the editor closes.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Models/RiskModel.h>

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class AppState;
class CoalescedCall;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QVBoxLayout;
class RiskCheckAdder;
class ThemedLabel;

class RiskPolicyEditor final : public QWidget {
    Q_OBJECT

public:
    static constexpr int editorWidth = 400;

    explicit RiskPolicyEditor(AppState& state, QWidget* parent = nullptr);
    ~RiskPolicyEditor() override;

    void refresh();
    // Commits what the person typed in the cost, rule and prompt fields.
    void commitFields();
    // Whether this person may change the policy now, and if not, why.
    std::optional<QString> lockedReason() const;

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* header();
    QWidget* group(const QString& title, QWidget* content);
    QWidget* prBudget();
    QWidget* taskBudget();
    QWidget* classifier();
    QWidget* riskChecks();
    QWidget* goals();
    QWidget* signOff();
    QWidget* areaRow(const SensitiveArea& area);
    QWidget* goalRow(const std::string& goalID);
    QWidget* countPill(bool approvals, RiskLevel level);
    void write(const std::function<void(RiskPolicy&)>& change);
    void accept(const std::string& goalID, const std::string& goalName, std::optional<RiskLevel> level);
    void showMark();
    void bindGoals();
    void bindAreas();
    void demoStep(const QVariant& words);
    void keepWholeHeight();

    AppState& m_state;
    std::unique_ptr<CoalescedCall> m_later;
    ThemedLabel* m_locked = nullptr;
    ThemedLabel* m_mark = nullptr;
    QWidget* m_body = nullptr;
    QSpinBox* m_maxFiles = nullptr;
    QSpinBox* m_maxLines = nullptr;
    ThemedLabel* m_agentTime = nullptr;
    QLineEdit* m_cost = nullptr;
    bool m_costEdited = false;
    QButtonGroup* m_handOff = nullptr;
    ThemedLabel* m_handOffNote = nullptr;
    QCheckBox* m_classifierOn = nullptr;
    QPlainTextEdit* m_prompt = nullptr;
    bool m_promptEdited = false;
    ThemedLabel* m_classifierNote = nullptr;
    std::optional<KeyedWidgets> m_areas;
    RiskCheckAdder* m_adder = nullptr;
    std::optional<KeyedWidgets> m_goals;
    std::map<std::pair<bool, RiskLevel>, ThemedLabel*> m_counts;
    std::map<RiskLevel, QCheckBox*> m_autoMerge;
    QWidget* m_factoryOff = nullptr;
};

// The inline form that adds a sensitive-area check: closed, an "Add check" link; open, a name, a
// level, a rule or path patterns, and Add (only when the input is complete and the name is new).
class RiskCheckAdder final : public QWidget {
    Q_OBJECT

public:
    RiskCheckAdder(AppState& state, std::function<void(SensitiveArea)> add, QWidget* parent = nullptr);

    bool isOpen() const;
    void setOpen(bool open);
    void reset();
    bool ready() const;

private:
    void update();

    AppState& m_state;
    std::function<void(SensitiveArea)> m_add;
    QAbstractButton* m_link;
    QWidget* m_form;
    QLineEdit* m_name;
    QComboBox* m_level;
    QButtonGroup* m_mode;
    QLineEdit* m_text;
    QAbstractButton* m_addButton;
};
