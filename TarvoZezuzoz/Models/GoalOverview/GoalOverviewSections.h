#pragma once

// One goal's tasks grouped into the lists of its overview page: what waits on the person, the
// queue, planning and drafts of what is up next, what is in motion and what landed in the last
// week. Also the page's foldable blocks and the text in which the folded set is stored.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct GoalOverviewSections {
    // Why a task waits on the person, in the order the needs-you block lists them.
    enum class Reason { hand = 0, question = 1, approval = 2, review = 3 };

    struct Waiting {
        ZezuzozTask task;
        Reason reason = Reason::hand;
        // The sentence the card shows.
        std::string why;

        const std::string& id() const { return task.id; }
        friend bool operator==(const Waiting&, const Waiting&) = default;
    };

    using PendingMerge = std::function<bool(const ZezuzozTask&)>;

    // A merged task whose last day is this many days before today or later counts as recent.
    static constexpr int recentDays = 7;

    GoalOverviewSections() = default;
    // `tasks` in the caller's order, moved into the lists; `pendingMerge` is asked only about
    // reviewing tasks without a raised hand, once each. `me` is the person the page is shown to.
    GoalOverviewSections(std::vector<ZezuzozTask> tasks, int today, const PendingMerge& pendingMerge, const Agent& me);

    // Which of the card's sentences a waiting task shows: told apart when the task is placed, written
    // only for a card that shows it, from the task as it is then.
    enum class Sentence { hand, question, readyToMerge, reviewAsked, approval, signOff };

    static std::optional<Waiting> waiting(const ZezuzozTask& task, bool pendingMerge, const Agent& me);
    // Why the task waits on the person and which sentence its card shows; none when it does not wait.
    static std::optional<std::pair<Reason, Sentence>> reason(const ZezuzozTask& task, bool pendingMerge, const Agent& me);
    static std::string sentence(const ZezuzozTask& task, Sentence sentence);
    // (done, total) of the task's plan; none when no step has a progress mark.
    static std::optional<std::pair<int, int>> steps(const ZezuzozTask& task);

    std::size_t upNextCount() const { return drafts.size() + queued.size() + planning.size(); }
    bool isEmpty() const
    {
        return needsYou.empty() && drafts.empty() && queued.empty() && planning.empty() && inMotion.empty() && recentlyLanded.empty();
    }

    std::vector<Waiting> needsYou;
    std::vector<ZezuzozTask> drafts;
    std::vector<ZezuzozTask> queued;
    std::vector<ZezuzozTask> planning;
    std::vector<ZezuzozTask> inMotion;
    std::vector<ZezuzozTask> recentlyLanded;

    friend bool operator==(const GoalOverviewSections&, const GoalOverviewSections&) = default;
};

// The overview's foldable blocks, in the order their names are stored.
enum class OverviewSection { needsYou, upNext, queue, drafts, planning, inMotion, landed, memory };

inline constexpr OverviewSection allOverviewSections[]{OverviewSection::needsYou, OverviewSection::upNext,
    OverviewSection::queue, OverviewSection::drafts, OverviewSection::planning, OverviewSection::inMotion,
    OverviewSection::landed, OverviewSection::memory};

std::string_view rawValue(OverviewSection section);
// Exact, case-sensitive; none for any other text.
std::optional<OverviewSection> overviewSection(std::string_view raw);

// The folded blocks, stored as their names joined by commas.
struct OverviewCollapse {
    // What a person who never folded anything sees folded.
    static constexpr std::string_view defaultRaw = "landed";

    std::set<OverviewSection> collapsed;

    OverviewCollapse() = default;
    // Pieces are trimmed of spaces and tabs; empty and unknown pieces are skipped.
    explicit OverviewCollapse(std::string_view raw);
    // The names in block order, each once, joined by "," without spaces.
    std::string raw() const;

    bool folds(OverviewSection section) const { return collapsed.contains(section); }
    // The text after folding or opening one block.
    static std::string toggled(std::string_view raw, OverviewSection section);

    friend bool operator==(const OverviewCollapse&, const OverviewCollapse&) = default;
};
