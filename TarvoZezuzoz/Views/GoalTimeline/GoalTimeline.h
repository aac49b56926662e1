#pragma once

// A goal's page laid out as a timeline: one row per task over a 49-day window, the label column
// (state, id, title, people) beside a chart of day columns, weekend tints, Monday lines, the today
// and due markers and one bar per task. Both columns are painted, only the rows in view, so a goal
// of thousands of tasks stays cheap; they scroll up and down together and only the chart sideways.
// Merged tasks show on request ("Show merged"), and finished tasks the factory holds back load on
// request. It follows the tasks, the selection and the setting in place, keeping both scrolls. Rows
// are held as task ids and each row's task is read from the app state when it is drawn, so a
// refresh neither copies the goal's tasks nor sorts whole records.

#include <TarvoZezuzoz/Components/TaskKeyboardNav.h>
#include <TarvoZezuzoz/Models/GoalTaskFilter.h>
#include <TarvoZezuzoz/Models/GoalTimeline/GoalTimelineRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppState;
class QAbstractButton;
class QScrollArea;

class GoalTimeline final : public QWidget {
    Q_OBJECT

public:
    GoalTimeline(AppState& state, std::string goalID, QWidget* parent = nullptr);
    ~GoalTimeline() override;

    // The goal and whose tasks of it show: everyone's, or the person's own ("You").
    void setScope(GoalTaskScope scope);
    void flush();

    // The tasks of the rows, top to bottom.
    const std::vector<std::string>& rowIDs() const { return m_rowIDs; }
    const GoalTimelineRules::Extras& extras() const { return m_extras; }
    const std::vector<GoalTimelineRules::Day>& days() const { return m_days; }
    int toggleCount() const { return m_toggleCount; }
    int mergedCount() const { return m_mergedCount; }
    std::optional<int> dueOffset() const { return m_dueOffset; }
    double chartHeight() const;
    QAbstractButton& mergedToggle() const { return *m_toggle; }
    QAbstractButton& loadOlder() const { return *m_loadOlder; }
    QScrollArea& chartScroll() const { return *m_chartScroll; }
    QScrollArea& scroll() const { return *m_scroll; }
    // The task of the row at this height in the columns' coordinates; none outside the rows.
    const ZezuzozTask* rowAt(int y) const;
    // The label and chart columns.
    QWidget& labels() const { return *m_labels; }
    QWidget& chart() const { return *m_chart; }

    bool isSelected(const std::string& taskID) const;
    AppState& state() const { return m_state; }

private:
    void refresh();
    void repaintColumns();
    void placeButtons();

    AppState& m_state;
    std::string m_goalID;
    GoalTaskScope m_scope;
    CoalescedCall m_refresh;
    std::vector<std::string> m_rowIDs;
    std::vector<GoalTimelineRules::Day> m_days;
    GoalTimelineRules::Extras m_extras;
    int m_mergedCount = 0;
    int m_toggleCount = 0;
    std::optional<int> m_dueOffset;
    QScrollArea* m_scroll;
    QWidget* m_columns;
    QWidget* m_labels;
    QScrollArea* m_chartScroll;
    QWidget* m_chart;
    QAbstractButton* m_toggle;
    QAbstractButton* m_loadOlder;
    // Last, so it unregisters while the whole timeline still lives.
    TaskKeyboardNav m_keyNav{m_state, *this};
};
