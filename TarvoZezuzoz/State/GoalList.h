#pragma once

// The sidebar's goals and what a goal's pages count: which goals the person follows, their order in
// the sidebar, a goal's progress, archiving a goal, its unfinished tasks and efforts, and the older
// tasks the factory has not sent yet.

#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/Goal.h>
#include <TarvoZezuzoz/Models/GoalOrder.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/State/GoalStats.h>

#include <TarvoKit/Wire/Enums.h>

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DemoOrganisation;
class LiveData;
class Navigation;
class TaskSource;
class ZezuzozClient;
struct OlderTasks;

class GoalList final : public QObject {
    Q_OBJECT

public:
    // What the whole state does and tells for this family, each named as on `AppState`.
    struct Moves {
        std::function<void(Destination)> setDestination;
    };

    // Live, follows and the sidebar's order are the client's; the goals are `liveData`'s, the goal
    // page shown `navigation`'s, and whether the sample organisation has its goals `demo`'s.
    GoalList(ZezuzozClient& client, const LiveData& liveData, const TaskSource& taskSource, const Navigation& navigation, const DemoOrganisation& demo,
        Moves moves);

    bool isFollowing(const Goal& goal) const;
    void setFollowing(const Goal& goal, bool following);
    // The followed active goals and the goal whose page is open, in the person's order.
    std::vector<Goal> sidebarGoals() const;
    // Personal: the order stays on this computer and no message is sent.
    void moveGoal(const Goal& goal, const GoalOrder::Move& move);
    bool canMoveGoal(const Goal& goal, const GoalOrder::Move& move) const;
    // Merged and all tasks, cancelled and closed ones left out, older merged ones counted in.
    GoalStats stats(const Goal& goal) const;
    // Live only: a goal with unfinished tasks waits for the person's choice in `archiving`.
    void archive(const Goal& goal, bool archived);
    const std::optional<std::string>& archiving() const { return m_archiving; }
    void setArchiving(std::optional<std::string> name);
    // Archives the goal in `archiving` with this treatment of its unfinished tasks.
    void finishArchiving(const Wire::UnfinishedTasks& choice);
    bool hasNoGoals() const;
    const std::optional<std::vector<std::string>>& mockGoalOrder() const { return m_mockGoalOrder; }

    // A goal's tasks, efforts and older tasks --------------------------------------------------------------
    // Not merged, cancelled or closed.
    std::vector<ZezuzozTask> unfinishedTasks(std::string_view goalID) const;
    // Distinct effort names, in the locale's order with numbers compared by value, letter case aside.
    std::vector<std::string> efforts(std::string_view goalID) const;
    std::vector<ZezuzozTask> tasks(std::string_view effort, std::string_view goalID) const;
    // Older merged tasks the factory has not sent; 0 in demo mode or for a count out of range.
    std::int64_t olderMerged(const Goal& goal) const;
    bool hasOlderTasks(const Goal& goal) const;
    bool isLoadingOlderTasks(const Goal& goal) const;
    void loadOlderTasks(const Goal& goal);

signals:
    void changed();

private:
    const OlderTasks* olderEntry(const Goal& goal) const;

    ZezuzozClient& m_client;
    const LiveData& m_liveData;
    const TaskSource& m_taskSource;
    const Navigation& m_navigation;
    const DemoOrganisation& m_demo;
    Moves m_moves;
    std::map<std::string, bool> m_mockFollows;
    std::optional<std::vector<std::string>> m_mockGoalOrder;
    std::optional<std::string> m_archiving;
};
