#pragma once

// One goal's tasks sorted into the sections of its overview page as one person sees them: what
// waits on them, what is up next, what is in motion and what landed recently.

#include <TarvoKit/Wire/Task.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GoalOverview {
public:
    enum class Reason { hand = 0, question = 1, approval = 2, review = 3 };

    struct Waiting {
        Wire::Task task;
        Reason reason = Reason::hand;
        std::string why;
        // The person is in the task's `requested` list and it awaits plan approval or review.
        bool requested = false;

        const std::string& id() const { return task.id; }
        friend bool operator==(const Waiting& a, const Waiting& b)
        {
            return a.task == b.task && a.reason == b.reason && a.why == b.why && a.requested == b.requested;
        }
    };

    static constexpr int recentDays = 7;

    GoalOverview() = default;
    GoalOverview(const std::vector<Wire::Task>& tasks, const std::optional<std::string>& me, std::uint64_t nowMs);

    static std::optional<Reason> reason(std::int64_t rawValue);
    static std::string_view action(Reason reason);
    static std::string_view icon(Reason reason);

    static std::optional<Waiting> waiting(const Wire::Task& task, const std::optional<std::string>& me);
    static bool queued(const Wire::Task& task);
    // (done, total) of the task's plan, or none when no step has progress.
    static std::optional<std::pair<std::int64_t, std::int64_t>> steps(const Wire::Task& task);

    std::size_t upNextCount() const { return queued_.size() + planning.size() + drafts.size(); }
    bool isQuiet() const { return needsYou.empty() && queued_.empty() && planning.empty() && drafts.empty() && inMotion.empty(); }

    std::vector<Waiting> needsYou;
    // `queued` names the rule above; the list carries an underscore.
    std::vector<Wire::Task> queued_;
    std::vector<Wire::Task> planning;
    std::vector<Wire::Task> drafts;
    std::vector<Wire::Task> inMotion;
    std::vector<Wire::Task> recentlyLanded;

    friend bool operator==(const GoalOverview& a, const GoalOverview& b)
    {
        return a.needsYou == b.needsYou && a.queued_ == b.queued_ && a.planning == b.planning && a.drafts == b.drafts
            && a.inMotion == b.inMotion && a.recentlyLanded == b.recentlyLanded;
    }
};
