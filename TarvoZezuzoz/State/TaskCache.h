#pragma once

// The id index of the task list on screen, and the lists derived from it (the live inbox, the
// raised hands), rebuilt only when the list's revision or its source (live or sample) changes, so
// that reading them does not walk the list on every read.

#include <TarvoZezuzoz/Models/Inbox.h>
#include <TarvoZezuzoz/Models/InboxItem.h>
#include <TarvoZezuzoz/Models/Banners/ListChanges.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TaskCache {
public:
    // Rebuilds the index, and drops the derived lists, when the revision or the source differs from
    // the one it was built for.
    void sync(const std::vector<ZezuzozTask>& tasks, std::uint64_t revision, bool live);
    // Follows one change of the list to `revision`, the one after the revision it was built for:
    // a change that only updated tasks in place keeps the index (and drops the derived lists);
    // any other leaves the next `sync` to rebuild it.
    void follow(const ListChanges& changes, std::uint64_t revision, bool live);
    // The position of the first task with exactly this id.
    std::optional<std::size_t> index(std::string_view id) const;
    // The live inbox of the synced tasks for `me`, computed again only when the tasks, `me`'s name
    // or login, or the dismissed mentions changed.
    const std::vector<InboxItem>& inbox(const std::vector<ZezuzozTask>& tasks, const Agent& me,
                                        const std::set<std::string>& dismissed);
    // The sample organisation's inbox of the synced tasks, computed again only when the tasks,
    // `me`'s name or login, the dismissed mentions or the switches changed: every reader of one
    // revision (the inbox view, the counts, the selection) shares one build of it.
    const std::vector<InboxItem>& demoInbox(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples,
                                            const Agent& me, const std::set<std::string>& dismissed, Inbox::DemoSwitches switches);
    // The positions of the synced tasks that have a raised hand, in order.
    const std::vector<std::size_t>& handRaises(const std::vector<ZezuzozTask>& tasks);

private:
    struct CachedInbox {
        std::string name;
        std::optional<std::string> login;
        std::set<std::string> dismissed;
        // None for the factory's inbox.
        std::optional<Inbox::DemoSwitches> demo;
        std::vector<InboxItem> items;

        bool madeFor(const Agent& me, const std::set<std::string>& dismissedNow, std::optional<Inbox::DemoSwitches> demoNow) const;
    };

    std::optional<std::pair<std::uint64_t, bool>> m_builtFor;
    std::unordered_map<std::string, std::size_t> m_index;
    std::optional<CachedInbox> m_inbox;
    std::optional<std::vector<std::size_t>> m_handRaises;
};
