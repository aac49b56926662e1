#pragma once

// The id index of the task list on screen, and the lists derived from it (the inbox, the raised
// hands), rebuilt only when the list's revision or its source (live or sample) changes, so that
// reading them does not walk the list on every read. The inbox, the factory's and the sample
// organisation's alike, follows the tasks that changed rather than being built again.

#include <TarvoZezuzoz/Models/Banners/ListChanges.h>
#include <TarvoZezuzoz/Models/Inbox/Inbox.h>
#include <TarvoZezuzoz/Models/InboxItem.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Client/StringKeyTable.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class TaskCache {
public:
    // Rebuilds the index, and drops the derived lists, when the revision or the source differs from
    // the one it was built for.
    void sync(const std::vector<ZezuzozTask>& tasks, std::uint64_t revision, bool live);
    // Follows one change of the list to `revision`, the one after the revision it was built for: a
    // change that keeps the order of the tasks kept keeps the inbox, which then updates only the
    // items of the tasks changed, added or removed; the index is built again when tasks came or
    // went. Any other change leaves the next `sync` to rebuild everything.
    void follow(const ListChanges& changes, std::uint64_t revision, bool live);
    // The position of the first task with exactly this id.
    std::optional<std::size_t> index(std::string_view id) const;
    // The first task of the synced list with exactly this id; none when no task has it.
    const ZezuzozTask* find(const std::vector<ZezuzozTask>& tasks, std::string_view id) const;
    // The factory's inbox of the synced tasks for `me`, shared by every reader of one revision.
    // After a change of some tasks or a mention dismissed only the items of those tasks are made
    // again; a change of `me`, a mention brought back, tasks that share an id or a batch of many
    // tasks build it whole.
    InboxItems inbox(const std::vector<ZezuzozTask>& tasks, const Agent& me, const std::set<std::string>& dismissed);
    // The sample organisation's inbox of the synced tasks: every reader of one revision (the inbox
    // view, the counts, the selection) shares one list. After a change of some tasks or of the
    // dismissed mentions only their items are made again; a change of `me` or of the switches, or
    // tasks that share an id, build it whole.
    InboxItems demoInbox(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples, const Agent& me,
                    const std::set<std::string>& dismissed, Inbox::DemoSwitches switches);
    // The positions of the synced tasks that have a raised hand, in order.
    const std::vector<std::size_t>& handRaises(const std::vector<ZezuzozTask>& tasks);

private:
    struct CachedInbox {
        std::string name;
        std::optional<std::string> login;
        std::set<std::string> dismissed;
        // None for the factory's inbox.
        std::optional<Inbox::DemoSwitches> demo;
        std::shared_ptr<std::vector<InboxItem>> items;
        // The revision of the tasks it was brought up to date with.
        std::uint64_t revision = 0;
        // The review requests, which lead it in task order. The factory's other items follow them,
        // also in task order; the sample items follow in their own.
        std::size_t requests = 0;
        // Made while every task had an id of its own, so that its requests can follow the tasks
        // changed one by one; a list made with shared ids is made whole again.
        bool followsTasks = false;

        bool madeFor(const Agent& me, const std::optional<Inbox::DemoSwitches>& demoNow) const;
    };

    // The items one task gives the inbox, its requests apart.
    using ItemsOf = std::function<Inbox::TaskItems(const ZezuzozTask& task)>;

    void rebuildIndex(const std::vector<ZezuzozTask>& tasks);
    // The inbox of either source, sample when `switches` are given: kept, followed or built whole.
    InboxItems keptInbox(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples, const Agent& me,
                         const std::set<std::string>& dismissed, const std::optional<Inbox::DemoSwitches>& switches);
    bool followsDismissed(const std::set<std::string>& dismissed);
    void buildLiveInbox(const std::vector<ZezuzozTask>& tasks, const Agent& me, const std::set<std::string>& dismissed);
    void buildDemoInbox(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples, const Agent& me,
                        const std::set<std::string>& dismissed, Inbox::DemoSwitches switches);
    void updateLiveInbox(const std::vector<ZezuzozTask>& tasks, const Agent& me, const std::set<std::string>& dismissed);
    void updateDemoInbox(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples, const Agent& me,
                         const std::set<std::string>& dismissed);
    std::vector<InboxItem>& keptItems(std::size_t end, const std::function<bool(const InboxItem&)>& changed);
    bool replaceChangedItems(const std::vector<ZezuzozTask>& tasks, const ItemsOf& itemsOf, bool keepsRest = true);
    void numberMadeItems();

    std::optional<std::pair<std::uint64_t, bool>> m_builtFor;
    // Ids and positions side by side in one table, looked up by a view of the id: the inbox asks
    // it once for every item it shows.
    StringKeyTable<std::size_t> m_index;
    // How many tasks the index was built over: more than it holds when ids are shared.
    std::size_t m_indexedTasks = 0;
    // Tasks came or went since the index was built: the positions it holds have moved.
    bool m_indexMoved = false;
    std::optional<CachedInbox> m_inbox;
    // The last serial given to an inbox item.
    std::uint64_t m_lastSerial = 0;
    // The tasks changed, added or removed since the inbox was last brought up to date.
    std::unordered_set<std::string> m_changedTasks;
    std::optional<std::vector<std::size_t>> m_handRaises;
};
