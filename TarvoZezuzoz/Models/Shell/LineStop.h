#pragma once

// The words of stopped lines: the stop-the-line pill, the banner under the top bar, and lifting the
// holds (the confirmation's title, its button and its message), from the holds on the factory's
// repositories.

#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/OrgRepos.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace LineStop {

// What the person stops the line on: one repository, or every repository of the goal in front.
struct Target {
    // None for every repository of the goal.
    std::optional<std::string> repo;

    static Target allGoalRepos() { return {}; }
    static Target ofRepo(std::string name) { return {std::move(name)}; }
    bool isAllGoalRepos() const { return !repo.has_value(); }

    friend bool operator==(const Target&, const Target&) = default;
};

// Repository names match whatever their letter case; each list keeps a name as first written, and
// those letters are what goes to the factory.

// The repositories of the goals that are not archived, each goal's own first, without repeats.
std::vector<std::string> goalRepos(const std::vector<Wire::Goal>& goals);
// What the stop-the-line picker offers, in order: the repository of the goal in view, the goals'
// repositories, then the organisation's others.
std::vector<std::string> offeredRepos(const std::optional<std::string>& current, const std::vector<Wire::Goal>& goals,
                                      const std::vector<std::string>& orgRepos);
// The goal's own repository, else its first named one; none without a goal or a name.
std::optional<std::string> repoOf(const Wire::Goal* goal);
// What stopping the target would newly hold: its repositories less those already held.
std::vector<std::string> reposFor(const Target& target, const std::vector<Wire::Goal>& goals,
                                  const std::vector<Wire::MergeHold>& holds);
// A reason is 1 to 200 characters as a person counts them, once trimmed.
inline constexpr int reasonLimit = 200;
// The trimmed reason, or none when it is empty or too long.
std::optional<std::string> validReason(const std::string& reason);
// "Stop the line" for fewer than two repositories, else "Stop <n> repos".
std::string stopButton(std::size_t count);

// A stop sends one hold per repository, and the connection can drop between two: what went out and
// what did not, so each repository's result can be shown instead of a stop half done in silence.
struct Attempt {
    std::vector<std::string> sent;
    std::vector<std::string> notSent;

    bool stoppedPartWay() const { return !sent.empty() && !notSent.empty(); }
    friend bool operator==(const Attempt&, const Attempt&) = default;
};
// Sends each repository's hold in order until one cannot go out; those after it are not tried.
Attempt holdEach(const std::vector<std::string>& repos, const std::function<bool(const std::string&)>& send);
// For a stop that went out part way, each of its repositories by what the factory reports: "On hold:
// <repos>. Not on hold yet: <repos>. Stop again to hold them." (a part without repositories left out).
// None for a stop that went out whole or not at all, or once the factory holds every one: a hold sent
// just before a drop may be lost with it, so only the factory's holds count as held.
std::optional<std::string> attemptSummary(const Attempt& attempt, const std::vector<Wire::MergeHold>& holds);

// None without holds; "Line stopped · <repo>" for one, "Line stopped · <n> repos" for more.
std::optional<std::string> pillLabel(const std::vector<Wire::MergeHold>& holds);
// "Merges into <repo> are on hold" for exactly one hold, else "Merges into <n> repos are on hold".
std::string bannerTitle(const std::vector<Wire::MergeHold>& holds);
// "<reason> · <who>, just now" when `age` is "now", else "<reason> · <who>, <age> ago".
std::string detail(const Wire::MergeHold& hold, const std::string& age);

// "Restart the line?", or for exactly one repository "Lift the hold on <repo>?".
std::string liftTitle(const std::vector<std::string>& repos);
// "Lift hold" for fewer than two holds, else "Lift all <n> holds".
std::string liftButton(std::size_t count);
// Which merges go again, then who held them and why: on the same line for one hold, one line per
// hold for several.
std::string liftMessage(const std::vector<Wire::MergeHold>& holds);

} // namespace LineStop
