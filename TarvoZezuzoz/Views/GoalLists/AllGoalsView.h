#pragma once

// Every goal of the organisation, to find one and to follow goals the person is not yet part of:
// a search field, the follow filter, a menu of teams and the archived box over one row per goal
// (progress ring, name, prefix, team, summary, lead, merged of counted tasks, follow button). A
// click opens the goal, a secondary click its context menu. The screen owns only its four filter
// values; rows are kept by goal id and follow the goals, tasks and follows in place.

#include <TarvoZezuzoz/Models/GoalLists/AllGoalsRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QPointer>
#include <QWidget>

#include <memory>

class AppState;
class ChromeButton;
class QAbstractButton;
class EmptyStateView;
class KeyedWidgets;
class QCheckBox;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class AllGoalsRow;

class AllGoalsView final : public QWidget {
    Q_OBJECT

public:
    explicit AllGoalsView(AppState& state, QWidget* parent = nullptr);
    ~AllGoalsView() override;

    void flush();
    const AllGoalsRules::Filter& filter() const { return m_filter; }
    const std::vector<Goal>& shown() const { return m_shown; }
    std::vector<std::string> teams() const;
    AllGoalsRow* row(const std::string& goalID) const;

    QLineEdit& search() const { return *m_search; }
    ChromeButton& showSegment(AllGoalsRules::Show show) const;
    QToolButton& teamMenu() const { return *m_teamMenu; }
    QCheckBox& archived() const { return *m_archived; }
    QAbstractButton& newGoal() const;
    // The empty state shown in place of the list; none while goals are listed.
    EmptyStateView* emptyState() const { return m_empty; }

private:
    QWidget* header();
    QWidget* filters();
    void refresh();
    void presentFilters();
    void presentEmpty(AllGoalsRules::Empty kind);
    void setFilter(AllGoalsRules::Filter filter);

    AppState& m_state;
    AllGoalsRules::Filter m_filter;
    std::vector<Goal> m_shown;
    CoalescedCall m_refresh;
    QLineEdit* m_search = nullptr;
    std::vector<ChromeButton*> m_segments;
    QToolButton* m_teamMenu = nullptr;
    QCheckBox* m_archived = nullptr;
    QAbstractButton* m_newGoal = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    std::unique_ptr<KeyedWidgets> m_keyed;
    QVBoxLayout* m_emptyHolder = nullptr;
    QWidget* m_emptyBox = nullptr;
    EmptyStateView* m_empty = nullptr;
    AllGoalsRules::Empty m_emptyKind = AllGoalsRules::Empty::none;
};

// One goal of the list; it shows the goal, its counts and its follow state as they are now.
class AllGoalsRow final : public QWidget {
    Q_OBJECT

public:
    AllGoalsRow(AppState& state, const Goal& goal, QWidget* parent = nullptr);

    void present(const Goal& goal);
    // Opens the goal's page, as a click does.
    void open();
    const Goal& goal() const { return m_goal; }
    QString countText() const;
    QString leadText() const;
    class FollowButton& follow() const { return *m_follow; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AppState& m_state;
    Goal m_goal;
    class ProgressRing* m_ring;
    class ThemedLabel* m_name;
    class ThemedLabel* m_prefix;
    class ThemedLabel* m_team;
    class ThemedLabel* m_summary;
    QWidget* m_leadBox;
    class QHBoxLayout* m_leadRow;
    QWidget* m_avatar = nullptr;
    class ThemedLabel* m_lead;
    class ThemedLabel* m_count;
    class FollowButton* m_follow;
    std::optional<Agent> m_shownLead;
};
