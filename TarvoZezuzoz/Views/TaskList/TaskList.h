#pragma once

// A list of tasks grouped by state under foldable headers, over the app's task model: a feed update
// changes rows, never rebuilds the list. The caller says which tasks it shows (a goal's, under the
// page's filter, or the person's own), whether rows carry their goal, and what shows when none
// matches. A click selects or opens a task as the app's task opening says, the keyboard cursor walks
// the rows as drawn, and a right click opens the task's actions. The kit's feed list already holds
// the plain name `TaskList`.

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/Task/TaskPresentations.h>
#include <TarvoZezuzoz/Components/TaskKeyboardNav.h>
#include <TarvoZezuzoz/Models/GoalTaskFilter.h>
#include <TarvoZezuzoz/Models/KeyNav/TaskKeyNav.h>
#include <TarvoZezuzoz/Models/TaskState.h>

#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class AppState;
class EmptyStateView;
class PinnedGroupHeader;
class QListView;
class QStackedLayout;
class QTimer;
class TaskFilterProxy;
class TaskGroupsProxy;
class TaskListModel;
class TaskPresentations;
class TaskRowDelegate;
struct ZezuzozTask;

class TaskListView final : public QWidget {
    Q_OBJECT

public:
    struct Shown {
        std::function<bool(const ZezuzozTask&)> shows;
        bool showGoal = false;
        // Shown alone in place of the list while no task matches; without it, an empty list.
        std::optional<EmptyState> empty;
    };

    explicit TaskListView(AppState& state, QWidget* parent = nullptr);
    ~TaskListView() override;

    // A goal's tasks under the page's filter, without the goal column or an empty state. Another
    // scope is another list: its groups start open; another goal's arrives whole, as none of the
    // last goal's rows stays.
    void setScope(const GoalTaskScope& scope);
    // Any selection of the app's tasks; always a new list, whose rows come and go from the last.
    void setShown(Shown shown);

    const std::set<TaskState>& folded() const;
    void toggleGroup(TaskState state);
    bool isCompact() const;
    bool showsEmptyState() const;
    // The ids the keyboard walks, as last handed to the app state.
    TaskKeyNav::Layout keyboardLayout() const;

    // The parts a person sees, for tests and the accessibility tree.
    QListView& view() const { return *m_view; }
    TaskGroupsProxy& groups() const { return *m_groups; }
    PinnedGroupHeader& pinnedHeader() const { return *m_pinned; }
    // Whether the redraw of moving progress footers runs; it stops while no row on screen moves.
    bool redrawsFooters() const;
    EmptyStateView* emptyState() const { return m_empty; }
    // The actions menu open now, if any.
    QMenu* menu() const { return m_menu; }
    // Where the list presents a row's cancel confirmation, rename dialog and schedule popover.
    TaskPresentations& presentations() const { return *m_presentations; }
    // The task a presentation was last opened for from a row, until it closes.
    const std::optional<std::string>& presentedFor(TaskPresentation presentation) const;
    // The row of the task, in the view's viewport; empty when it is not drawn.
    QRect rowRect(const std::string& id) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void showTasks(Shown shown, bool anotherList);
    void followArrangement();
    void placePinnedHeader();
    void followNavigation();
    void followWindow();
    void showEmptyOrList();
    void publishKeyboardLayout();
    void scrollToCursor();
    void rowClicked(const QModelIndex& index);
    void rowDoubleClicked(const QModelIndex& index);
    void clickTask(const std::string& id);
    void openMenu(const QPoint& at);
    void present(TaskPresentation presentation, const ZezuzozTask& task);
    void presentationClosed(TaskPresentation presentation);
    void followSchedulingTask();
    void redrawMovingFooters();
    // The rows on screen whose progress footer moves.
    std::vector<QRect> movingFooterRows() const;
    void followMovingFooters();
    void prepareRows();
    void takePreparationStep();

    AppState& m_state;
    TaskListModel* m_model;
    TaskFilterProxy* m_filter;
    TaskGroupsProxy* m_groups;
    TaskRowDelegate* m_delegate;
    QListView* m_view;
    PinnedGroupHeader* m_pinned = nullptr;
    QStackedLayout* m_pages;
    EmptyStateView* m_empty = nullptr;
    QTimer* m_singleClick;
    QPointer<QMenu> m_menu;
    TaskPresentations* m_presentations;
    // The task each presentation is open for, as long as it is open; it stays the task it was
    // opened for even when the task leaves the list meanwhile.
    std::optional<std::string> m_cancelling;
    std::optional<std::string> m_renaming;
    std::optional<std::string> m_scheduling;
    std::optional<std::string> m_assigning;
    QTimer* m_redraw;
    // The painter's preparations left for the turns after the list first shows, and their timer.
    std::vector<std::function<void()>> m_preparations;
    QTimer* m_prepare;
    bool m_prepared = false;
    std::string m_pendingClick;
    std::optional<GoalTaskScope> m_scope;
    Shown m_shown;
    std::optional<std::string> m_lastCursor;
    // The keyboard walks this view's rows while it shows; last, so it goes first.
    TaskKeyboardNav m_keyNav{m_state, *this};
};
