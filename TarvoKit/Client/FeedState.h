#pragma once

// The kit's in-memory picture of one organisation, folded from the factory's live messages one at
// a time, and the lists and lookups derived from it. A plain value: no input or output, no timers.
// Its state changes only through `apply` (and the paging requests), each of which says what it
// changed, so an observer can update exactly the rows concerned.
//
// This header names the protocol's records without defining them: a file that reads a record's
// fields includes that record's header, and a file that applies messages includes
// <TarvoKit/Wire/ServerToClient.h>.

#include <TarvoKit/Client/FeedChange.h>
#include <TarvoKit/Client/TaskList.h>
#include <TarvoKit/Wire/Forward.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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

class FeedState {
public:
    using Toast = FeedToast;
    using Error = FeedError;
    // What a message asks the app to tell the person.
    using Notice = FeedNotice;
    // Tasks of the state, in its order, without copying them.
    using TaskRefs = std::vector<std::reference_wrapper<const Wire::Task>>;

    enum class DecisionFilter { open, accepted, rejected, superseded, all };

    FeedState();
    FeedState(const FeedState& other);
    FeedState(FeedState&& other) noexcept;
    FeedState& operator=(const FeedState& other);
    FeedState& operator=(FeedState&& other) noexcept;
    ~FeedState();

    // Folds one message into the state and says what changed. Payloads are moved in, so pass the
    // message by value (std::move) to avoid copying it.
    FeedChange apply(Wire::ServerToClient message);
    // The connection to the factory is gone: every machine shows as offline until the factory
    // says otherwise.
    FeedChange connectionLost();

    // A snapshot's tasks put in a task list ahead of the snapshot, where the caller likes (for
    // thousands of tasks, off the window's thread), with the counts of older tasks made from them.
    struct SnapshotTasks {
        TaskList tasks;
        std::map<std::string, OlderTasks> older;
    };
    // Takes the tasks out of `snapshot`.
    static SnapshotTasks takeSnapshotTasks(Wire::ServerToClientSnapshot& snapshot);
    // Folds in a snapshot whose tasks `prepared` holds, as `apply` does the whole message. The
    // state changes in one step: before it returns nothing of the snapshot shows, after it all of
    // it. Afterwards `prepared` holds the tasks replaced, for the caller to let go of where it likes.
    FeedChange applySnapshot(Wire::ServerToClientSnapshot snapshot, SnapshotTasks& prepared);

    const std::string& org() const;
    const std::optional<std::string>& name() const;
    const std::optional<Wire::Member>& me() const;
    const std::vector<Wire::Member>& members() const;
    const std::vector<Wire::Machine>& machines() const;
    const std::vector<Wire::Goal>& goals() const;
    const std::vector<Wire::OrgRepo>& repos() const;
    const std::vector<Wire::RepoSecret>& secrets() const;
    const std::vector<Wire::MergeHold>& mergeHolds() const;
    // New tasks come first; pages of older tasks are appended.
    const TaskList& tasks() const;
    const std::vector<Wire::IntakeRequest>& intake() const;
    // Explicit follow choices of `me`: true follows.
    const std::map<std::string, bool>& follows() const;
    const std::vector<Wire::Presence>& online() const;
    const std::optional<std::string>& runnerLatest() const;
    const std::optional<std::string>& serverVersion() const;
    // Only while there is something to show (githubNotice).
    const std::optional<Wire::GitHubStatus>& githubStatus() const;
    const std::optional<Wire::RiskPolicy>& policy() const;
    const std::vector<Wire::RiskAcceptance>& acceptances() const;
    const std::map<std::string, Wire::Recurring>& recurring() const;
    const std::vector<Wire::Doc>& docs() const;
    const std::map<std::string, std::vector<Wire::DocThread>>& docThreads() const;
    const std::vector<Wire::Decision>& decisions() const;
    bool hasSnapshot() const;
    const std::map<std::string, OlderTasks>& older() const;
    const std::set<std::string>& loadingOlder() const;
    const std::map<std::string, OlderCursor>& olderCursor() const;
    const std::set<std::string>& fetching() const;

    static std::optional<Wire::GitHubStatus> githubNotice(std::optional<Wire::GitHubStatus> status);
    static void applyDoc(const Wire::ServerToClient& message, std::vector<Wire::Doc>& docs);
    static void applyThreads(const Wire::ServerToClient& message, std::map<std::string, std::vector<Wire::DocThread>>& threads);
    static void upsertDecision(const Wire::Decision& decision, std::vector<Wire::Decision>& decisions);
    static void upsertMemory(const Wire::Memory& memory, std::vector<Wire::Memory>& memories);

    // Older tasks, paging and single-task fetches. The requests are the payloads to send; the
    // state notes them as outstanding.
    static std::map<std::string, OlderTasks> olderCounts(const std::optional<std::vector<Wire::GoalTally>>& tallies,
                                                        const std::vector<Wire::Task>& tasks);
    bool hasOlder(std::string_view goal) const;
    std::optional<Wire::ClientMessageTasksOlder> olderRequest(const std::string& goal, std::uint32_t limit);
    std::optional<Wire::ClientMessageTaskGet> fetchRequest(const std::string& id);
    // A page of older tasks arrived ("tasks.page").
    FeedChange pageArrived(Wire::ServerToClientTasksPage page);
    // Appends the tasks not yet held; the change lists those added.
    FeedChange mergeOlder(std::vector<Wire::Task> page);

    // Inbox and activity, newest first.
    std::vector<InboxEntry> inbox(std::string_view login) const;
    std::vector<ActivityEntry> activity(ActivityEntry::Filter filter, std::optional<std::string_view> me) const;

    // Docs and decisions.
    static std::vector<Wire::Doc> activeDocs(const std::vector<Wire::Doc>& docs);
    std::vector<Wire::Doc> activeDocs() const;
    std::vector<Wire::Doc> docsOf(std::string_view goal) const;
    std::vector<Wire::Doc> docsWithoutGoal() const;
    static std::uint64_t openThreadTotal(const std::vector<Wire::Doc>& docs);
    static std::optional<std::uint32_t> threadBadge(const Wire::Doc& doc);
    static std::vector<Wire::Decision> filterDecisions(const std::vector<Wire::Decision>& decisions, DecisionFilter filter,
                                                       std::optional<std::string_view> person,
                                                       std::optional<std::string_view> goal);
    static std::string_view label(DecisionFilter filter);
    // The filter whose label is exactly `label`, as a stored choice is read back.
    static std::optional<DecisionFilter> decisionFilter(std::string_view label);
    static std::size_t openDecisionCount(const std::vector<Wire::Decision>& decisions, std::string_view goal);
    std::size_t openDecisionCount(std::string_view goal) const;
    static std::size_t openDecisionTotal(const std::vector<Wire::Decision>& decisions);
    std::size_t openDecisionTotal() const;

    // Lookups.
    const Wire::Task* task(std::string_view id) const;
    // The task's row in `tasks()`, for list models.
    std::optional<std::size_t> taskIndex(std::string_view id) const;
    const Wire::Goal* goal(std::string_view id) const;
    const Wire::Member* member(std::string_view login) const;
    std::vector<Wire::Goal> activeGoals() const;
    TaskRefs tasksIn(std::string_view goal) const;
    TaskRefs unfinishedTasks(std::string_view goal) const;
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
    struct Data;
    class Reducer;

    void takePage(Wire::ServerToClientTasksPage&& page, FeedChange& change);
    void appendOlder(std::vector<Wire::Task>&& page, FeedChange& change);
    void upsertTask(Wire::Task&& task, FeedChange& change);
    void removeTask(std::string_view id, FeedChange& change);

    std::unique_ptr<Data> m_data;
};

// The `nonZeroBadge` of a count: none below 1, else the number in decimal.
std::optional<std::string> nonZeroBadge(std::int64_t count);
