#pragma once

// The app's one newest-first feed of what happened on the tasks: an entry for every event of every
// task, with the task, who acted, whether that was an agent, the line and when. Built from the
// factory's tasks when signed in, and from the view models' activity lines in demo mode.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Client/TaskList.h>
#include <TarvoKit/Wire/Task.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ActivityLog {
    struct Entry {
        // The task's id, "-", and the event's position in the task's own list.
        std::string id;
        // Shared by the entries of one task: a feed holds thousands of entries over a few tasks.
        std::shared_ptr<const ZezuzozTask> task;
        Agent who;
        bool isAgent = false;
        std::string text;
        // Milliseconds since 1970; none when the time is missing.
        std::optional<std::uint64_t> at;
        // A fixed time text shown instead of one computed from `at`.
        std::optional<std::string> label;

        // `label` when present, else `ago` of `at`, else empty.
        std::string timeText(const std::function<std::string(std::uint64_t)>& ago) const;
    };

    enum class Filter { everyone, people, agents, mine };

    // Turns an actor's login into the person or agent shown for it.
    using PersonResolver = std::function<Agent(const std::string& login)>;
    // Reads an age label ("12m", "2h") as minutes, as wide as `Inbox::minutesAgo` gives them.
    using MinutesReader = std::function<std::int64_t(const std::string& when)>;

    class Cache;

    std::vector<Entry> entries;

    static ActivityLog live(const std::vector<Wire::Task>& wireTasks, const std::vector<ZezuzozTask>& tasks,
                            const PersonResolver& person);
    static ActivityLog live(const TaskList& wireTasks, const std::vector<ZezuzozTask>& tasks, const PersonResolver& person);
    // The demo feed from the tasks' activity lines; `people` are those an actor's name can match.
    static ActivityLog mock(const std::vector<ZezuzozTask>& tasks, const MinutesReader& minutesAgo,
                            std::chrono::system_clock::time_point now, const std::vector<Agent>& people);

    // Brings the feed up to date after the tasks `changed` names changed and no other did: their
    // entries taken out and those of `fresh` (a feed built of those tasks alone) put in where a
    // build of every task would put them. `order` holds the task ids in the order a build reads
    // the tasks, which orders entries of the same time.
    void replaceTasks(const std::vector<std::string>& changed, ActivityLog fresh, const std::vector<std::string_view>& order);

    // The entries that pass, in feed order. "Mine" means tasks owned by `me`, the signed-in member,
    // matched by login.
    std::vector<Entry> entriesFor(Filter filter, const Agent& me) const;
};

// What a feed was built for: the task list's revision and whether it was the live feed.
class ActivityLog::Cache {
public:
    struct Key {
        int revision = 0;
        bool live = false;

        friend bool operator==(const Key&, const Key&) = default;
    };

    // Brings a stored feed up to date in place; false when it cannot.
    using Mend = std::function<bool(ActivityLog& feed)>;

    // The stored feed when it was built for `key`; the stored feed mended when it is of the same
    // kind and `mend` can bring it up to date; otherwise a new one from `build`, which is told
    // whether the live feed is wanted.
    const ActivityLog& read(const Key& key, const std::function<ActivityLog(bool live)>& build, const Mend& mend = {});
    // How many feeds were built whole, and how many mended.
    int builds() const { return m_builds; }
    int mends() const { return m_mends; }

private:
    std::optional<Key> m_key;
    std::optional<ActivityLog> m_feed;
    int m_builds = 0;
    int m_mends = 0;
};

inline constexpr std::array allActivityFilters{ActivityLog::Filter::everyone, ActivityLog::Filter::people,
    ActivityLog::Filter::agents, ActivityLog::Filter::mine};

// The title the filter picker shows, which is also the filter's stored text.
std::string_view rawValue(ActivityLog::Filter filter);
// None unless the text is one of the titles, exactly as written.
std::optional<ActivityLog::Filter> activityFilterFromRaw(std::string_view raw);
