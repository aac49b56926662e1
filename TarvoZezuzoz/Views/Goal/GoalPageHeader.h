#pragma once

// The top of a goal page: the meta row (goal, due day, team, lead), the title row (name, follow
// star, the factory's scheduled and scout buttons, the actions menu, the contributors), the summary
// and the flow bar. It shows what it is given and sends every action to the app state or the
// client; the only things it keeps are whether the risk policy popover and the runs sheet are open.

#include <TarvoZezuzoz/Models/Goal/GoalFlow.h>
#include <TarvoZezuzoz/Models/Goal/GoalHeader.h>

#include <TarvoKit/Wire/Planning.h>

#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class AgentAvatar;
class AppState;
class FlowBar;
class FollowStarButton;
class QHBoxLayout;
class ScheduledButton;
class ScoutButton;
class SymbolView;
class ThemedLabel;

class GoalPageHeader final : public QWidget {
    Q_OBJECT

public:
    // What the header shows of one goal, read anew from the state each time something changes.
    struct Facts {
        Goal goal;
        // How the goal's tasks divide among the states and the queue.
        std::vector<GoalFlow::StateCount> flow;
        bool following = false;
        std::optional<GoalHeader::DueText> due;
        std::optional<std::string> team;
        std::optional<std::string> lead;
        std::vector<Agent> contributors;
        std::size_t agents = 0;
        // The factory's id of the goal, when signed in and the factory knows the goal.
        std::optional<std::string> record;
        // The goal whose recurring runs the "Scheduled" sheet shows: the factory's goal while signed
        // in, the sample goal in demo mode.
        std::optional<std::string> runsGoal;
        int recurring = 0;
        std::optional<Wire::ScoutRun> scoutRun;
    };

    explicit GoalPageHeader(AppState& state, QWidget* parent = nullptr);

    void present(Facts facts);
    const Facts& facts() const { return m_facts; }
    // Builds the actions menu for the goal as it is now and opens it under its button.
    QMenu* openActions();
    bool showingRiskPolicy() const { return m_riskPolicy != nullptr; }
    bool showingRecurring() const { return m_recurring != nullptr; }
    QWidget* riskPolicyPopover() const { return m_riskPolicy; }
    QDialog* recurringSheet() const { return m_recurring; }

private:
    QWidget* metaRow();
    QWidget* titleRow();
    void presentMeta();
    void presentTitle();
    void presentLead();
    void presentContributors();
    void showRiskPolicy();
    // The demo opens the editor on the first run.
    void showRecurring(bool editFirst);

    AppState& m_state;
    Facts m_facts;
    SymbolView* m_scope = nullptr;
    ThemedLabel* m_dueSeparator = nullptr;
    ThemedLabel* m_due = nullptr;
    ThemedLabel* m_teamSeparator = nullptr;
    ThemedLabel* m_team = nullptr;
    QWidget* m_leadGroup = nullptr;
    QHBoxLayout* m_leadRow = nullptr;
    AgentAvatar* m_leadAvatar = nullptr;
    ThemedLabel* m_leadName = nullptr;
    ThemedLabel* m_name = nullptr;
    FollowStarButton* m_star = nullptr;
    ScheduledButton* m_scheduled = nullptr;
    ScoutButton* m_scout = nullptr;
    QWidget* m_actions = nullptr;
    QHBoxLayout* m_titleRow = nullptr;
    QWidget* m_facepile = nullptr;
    ThemedLabel* m_summary = nullptr;
    FlowBar* m_flowBar = nullptr;
    QPointer<QMenu> m_menu;
    QPointer<QWidget> m_riskPolicy;
    QPointer<QDialog> m_recurring;
};
