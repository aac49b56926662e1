#pragma once

// The docs block of a goal's overview: the goal's docs with their count, the open threads and open
// decisions, and a button that starts a new doc filed under the goal. Rows are kept by doc id; the
// section shows another goal's docs in place, with the header it has.

#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>
#include <string>

class AppState;
class DecisionBadge;
class DocRow;
class QPushButton;
class QVBoxLayout;
class ClientFollow;
class ThemedLabel;
class ThreadBadge;

class GoalDocsSection final : public QWidget {
    Q_OBJECT
public:
    GoalDocsSection(AppState& state, std::string goalName, QWidget* parent = nullptr);

    void flush();
    // Lists this goal's docs instead; the same goal changes nothing.
    void showGoal(std::string goalName);
    void openSheet();
    DocRow* row(const std::string& id) const;

private:
    void refresh();
    std::optional<std::string> goalId() const;

    AppState& m_state;
    std::string m_goalName;
    ClientFollow* m_schedule;
    ThemedLabel* m_count;
    ThreadBadge* m_threads;
    DecisionBadge* m_decisions;
    QPushButton* m_new;
    ThemedLabel* m_none;
    QVBoxLayout* m_rows;
    std::map<std::string, DocRow*> m_rowById;
    QPointer<QWidget> m_sheet;
};
