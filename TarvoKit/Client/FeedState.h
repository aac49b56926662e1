#pragma once

// The kit's in-memory picture of one organisation, folded from the factory's live messages one at
// a time, and the lists and lookups derived from it. A plain value: no input or output, no timers.

#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GoalOverview;

// Per goal, the finished tasks the factory has and has not sent yet; a merged task counts in both.
struct OlderTasks {
    std::int64_t merged = 0;
    std::int64_t finished = 0;

    // Moves the counts for a task of `state` by `amount`, never below zero.
    void count(const Wire::TaskState& state, std::int64_t by);
    friend bool operator==(const OlderTasks&, const OlderTasks&) = default;
};

// Where a goal's next page of older tasks starts.
struct OlderCursor {
    std::uint64_t before = 0;
    std::string id;
    friend bool operator==(const OlderCursor&, const OlderCursor&) = default;
};

// One thing in a member's inbox.
struct InboxEntry {
    enum class Kind { approval, hand, question, review, failing, mention };

    Kind kind = Kind::approval;
    std::string task;
    // The login it waits on.
    std::string assignee;
    std::string message;
    std::uint64_t at = 0;
    // For a mention, the comment's id.
    std::optional<std::string> comment;

    static std::string_view rawValue(Kind kind);
    static std::optional<Kind> kindFromRaw(std::string_view raw);
    static std::string_view title(Kind kind);
    // The kind's text, "-", then the comment id for a mention or the task id otherwise.
    std::string id() const;
    friend bool operator==(const InboxEntry&, const InboxEntry&) = default;
};

// One event of one task, for the activity feed.
struct ActivityEntry {
    enum class Filter { everyone, people, agents, mine };

    std::string id;
    std::string task;
    std::string who;
    std::string text;
    std::uint64_t at = 0;

    ActivityEntry(std::string task, std::size_t index, std::string who, std::string text, std::uint64_t at);

    static constexpr std::size_t pageSize = 50;
    static bool isAgentName(std::string_view who);
    static std::string_view label(Filter filter);
    bool isAgent() const { return isAgentName(who); }
    friend bool operator==(const ActivityEntry&, const ActivityEntry&) = default;
};

// Where each task of a list sits, so that an update finds its task without scanning the list.
// The list is a public value that callers may also change directly, so the index remembers which
// buffer and length it describes and rebuilds itself when they differ; a remembered position is
// used only once the task there has the id asked for, and an id the index does not know is looked
// for in the list itself. Inserting at the front moves an origin instead of every position.
// One write it cannot see: renaming a task in place so that two tasks share an id (which the
// factory never sends) may leave updates going to the copy it knows rather than the first one.
class TaskPositions {
public:
    // The position of the first task with `id`, or none; brings the index up to date with `tasks`.
    std::optional<std::size_t> find(std::string_view id, const std::vector<Wire::Task>& tasks);
    // The same answer without touching the index, for readers of a state they do not change.
    std::optional<std::size_t> peek(std::string_view id, const std::vector<Wire::Task>& tasks) const;
    // Records the task just inserted at the front; the index was up to date before the insertion.
    void insertedFront(const std::vector<Wire::Task>& tasks);
    // Records the tasks appended from position `from` on; the index was up to date before.
    void appended(const std::vector<Wire::Task>& tasks, std::size_t from);
    // Brings the index up to date with `tasks` if it no longer describes them.
    void sync(const std::vector<Wire::Task>& tasks);
    void invalidate() { m_data = nullptr; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
    };

    bool describes(const std::vector<Wire::Task>& tasks) const { return m_data == tasks.data() && m_size == tasks.size() && m_data; }
    std::optional<std::size_t> remembered(std::string_view id, const std::vector<Wire::Task>& tasks) const;
    void rebuild(const std::vector<Wire::Task>& tasks);
    void stamp(const std::vector<Wire::Task>& tasks);

    // A task's position is its key minus the origin.
    std::unordered_map<std::string, std::int64_t, Hash, std::equal_to<>> m_keys;
    std::int64_t m_origin = 0;
    const Wire::Task* m_data = nullptr;
    std::size_t m_size = 0;
};

class FeedState {
public:
    struct Toast {
        std::string text;
        std::optional<std::string> taskId;
        friend bool operator==(const Toast&, const Toast&) = default;
    };
    struct Error {
        std::string message;
        friend bool operator==(const Error&, const Error&) = default;
    };
    // What a message asks the app to tell the person.
    using Notice = std::variant<Toast, Error>;

    enum class DecisionFilter { open, accepted, rejected, superseded, all };

    std::string org;
    std::optional<std::string> name;
    std::optional<Wire::Member> me;
    std::vector<Wire::Member> members;
    std::vector<Wire::Machine> machines;
    std::vector<Wire::Goal> goals;
    std::vector<Wire::OrgRepo> repos;
    std::vector<Wire::RepoSecret> secrets;
    std::vector<Wire::MergeHold> mergeHolds;
    // New tasks go to the front.
    std::vector<Wire::Task> tasks;
    std::vector<Wire::IntakeRequest> intake;
    // Explicit follow choices of `me`: true follows.
    std::map<std::string, bool> follows;
    std::vector<Wire::Presence> online;
    std::optional<std::string> runnerLatest;
    std::optional<std::string> serverVersion;
    // Only while there is something to show (githubNotice).
    std::optional<Wire::GitHubStatus> githubStatus;
    std::optional<Wire::RiskPolicy> policy;
    std::vector<Wire::RiskAcceptance> acceptances;
    std::map<std::string, Wire::Recurring> recurring;
    std::vector<Wire::Doc> docs;
    std::map<std::string, std::vector<Wire::DocThread>> docThreads;
    std::vector<Wire::Decision> decisions;
    bool hasSnapshot = false;
    std::map<std::string, OlderTasks> older;
    std::set<std::string> loadingOlder;
    std::map<std::string, OlderCursor> olderCursor;
    std::set<std::string> fetching;

    // Folds one message into the state. Payloads are moved in, so pass the message by value
    // (std::move) to avoid copying it.
    std::optional<Notice> apply(Wire::ServerToClient message);

    static std::optional<Wire::GitHubStatus> githubNotice(std::optional<Wire::GitHubStatus> status);
    static void applyDoc(const Wire::ServerToClient& message, std::vector<Wire::Doc>& docs);
    static void applyThreads(const Wire::ServerToClient& message, std::map<std::string, std::vector<Wire::DocThread>>& threads);
    static void upsertDecision(const Wire::Decision& decision, std::vector<Wire::Decision>& decisions);
    static void upsertMemory(const Wire::Memory& memory, std::vector<Wire::Memory>& memories);

    // Older tasks, paging and single-task fetches.
    static std::map<std::string, OlderTasks> olderCounts(const std::optional<std::vector<Wire::GoalTally>>& tallies,
                                                        const std::vector<Wire::Task>& tasks);
    bool hasOlder(std::string_view goal) const;
    std::optional<Wire::ClientMessage> olderRequest(const std::string& goal, std::uint32_t limit);
    void pageArrived(Wire::ServerToClientTasksPage page);
    std::vector<Wire::Task> mergeOlder(std::vector<Wire::Task> page);
    std::optional<Wire::ClientMessage> fetchRequest(const std::string& id);

    // Inbox and activity, newest first.
    std::vector<InboxEntry> inbox(std::string_view login) const;
    std::vector<ActivityEntry> activity(ActivityEntry::Filter filter, std::optional<std::string_view> me) const;

    // Docs and decisions.
    static std::vector<Wire::Doc> activeDocs(const std::vector<Wire::Doc>& docs);
    std::vector<Wire::Doc> activeDocs() const { return activeDocs(docs); }
    std::vector<Wire::Doc> docsOf(std::string_view goal) const;
    std::vector<Wire::Doc> docsWithoutGoal() const;
    static std::uint64_t openThreadTotal(const std::vector<Wire::Doc>& docs);
    static std::optional<std::uint32_t> threadBadge(const Wire::Doc& doc);
    static std::vector<Wire::Decision> filterDecisions(const std::vector<Wire::Decision>& decisions, DecisionFilter filter,
                                                       std::optional<std::string_view> person,
                                                       std::optional<std::string_view> goal);
    static std::string_view label(DecisionFilter filter);
    static std::size_t openDecisionCount(const std::vector<Wire::Decision>& decisions, std::string_view goal);
    std::size_t openDecisionCount(std::string_view goal) const { return openDecisionCount(decisions, goal); }
    static std::size_t openDecisionTotal(const std::vector<Wire::Decision>& decisions);
    std::size_t openDecisionTotal() const { return openDecisionTotal(decisions); }

    // Lookups.
    const Wire::Task* task(std::string_view id) const;
    const Wire::Goal* goal(std::string_view id) const;
    const Wire::Member* member(std::string_view login) const;
    std::vector<Wire::Goal> activeGoals() const;
    std::vector<Wire::Task> tasksIn(std::string_view goal) const;
    std::vector<Wire::Task> unfinishedTasks(std::string_view goal) const;
    std::vector<Wire::Recurring> recurringOf(std::string_view goal) const;
    const Wire::RiskAcceptance* acceptance(std::string_view goal) const;
    static bool canLead(const Wire::Goal& goal, const std::optional<Wire::Member>& me);
    bool following(const Wire::Goal& goal) const;
    bool runnerOutdated(const Wire::Machine& machine) const;
    // Whether version text a is older than b: dotted whole numbers, a leading "v" and anything
    // after the first "-" ignored, missing parts counting as 0.
    static bool version(std::string_view a, std::string_view isOlderThan);

    // The activity of a task's worker session among the live machines.
    std::optional<Wire::Activity> workerActivity(const std::optional<Wire::Worker>& worker) const;

    // The overview of one goal as `me` (or the state's own member) sees it at `nowMs`.
    GoalOverview overview(std::string_view goal, std::optional<std::string_view> me, std::uint64_t nowMs) const;

private:
    void upsertTask(Wire::Task&& task);

    TaskPositions m_taskPositions;
};

// The `nonZeroBadge` of a count: none below 1, else the number in decimal.
std::optional<std::string> nonZeroBadge(std::int64_t count);
