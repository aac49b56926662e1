#pragma once

// The activity page: what people and agents did on the tasks, newest first, by day, filtered to
// everyone, people, agents or the person's own tasks and scoped to the goals they follow; fifty
// entries at first and fifty more on request. A click on an entry opens its goal and its task.
// The feed is built once per task-list revision and the list follows it line by line.

#include <TarvoZezuzoz/Models/Activity/ActivityLog.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QVariant>
#include <QWidget>

#include <chrono>
#include <set>
#include <string>
#include <vector>

class ActivityRows;
class AppState;
struct ListChanges;
class ZezuzozRecords;
class EmptyStateView;
class GoalScopeMenu;
class QAbstractButton;
class SegmentedControl;
class QListView;
class QStackedWidget;
class SecondaryButton;
class ThemedLabel;

class ActivityView final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* demo = "ActivityView.demo";

    explicit ActivityView(AppState& state, QWidget* parent = nullptr);

    ActivityLog::Filter filter() const { return m_filter; }
    void setFilter(ActivityLog::Filter filter);
    int shown() const { return m_shown; }
    void showMore();
    // Adds `count` sample activity lines to the demo tasks; nothing while a factory is signed in.
    void seed(long long count);
    QListView& list() const { return *m_list; }
    const ActivityRows& rows() const { return *m_rows; }
    // How many times the feed was built whole, and how many times it took in only changed tasks.
    int feedBuilds() const { return m_cache.builds(); }
    int feedMends() const { return m_cache.mends(); }
    // Brings the list up to date at once.
    void flush() { m_refresh.flush(); }

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    const ActivityLog& feed();
    ActivityLog wholeFeed(bool live);
    ActivityLog sampleFeed(const std::vector<ZezuzozTask>& tasks) const;
    static ActivityLog::PersonResolver people(const ZezuzozRecords& factory);
    bool mendFeed(ActivityLog& stored, bool live);
    void tasksChanged(const ListChanges& changes);
    void refresh();
    void backToTop();
    void openRow(const QModelIndex& index);
    void demoPosted(const QString& name, const QVariant& object);

    AppState& m_state;
    ActivityLog::Filter m_filter = ActivityLog::Filter::everyone;
    int m_shown;
    ActivityLog::Cache m_cache;
    // The tasks changed since the feed was last read, by id; whole when the list changed otherwise.
    struct ChangedTasks {
        std::set<std::string> ids;
        bool whole = false;
    };
    ChangedTasks m_changed;
    // The clock the sample feed was built against.
    std::chrono::system_clock::time_point m_sampleNow;
    ThemedLabel* m_subtitle = nullptr;
    GoalScopeMenu* m_scope = nullptr;
    SegmentedControl* m_filters = nullptr;
    QStackedWidget* m_body = nullptr;
    EmptyStateView* m_empty = nullptr;
    QListView* m_list = nullptr;
    ActivityRows* m_rows = nullptr;
    QWidget* m_footer = nullptr;
    ThemedLabel* m_showing = nullptr;
    SecondaryButton* m_more = nullptr;
    bool m_lastScopeAll = false;
    CoalescedCall m_refresh;
};
