#pragma once

// A task's pull request with its CI checks, and what merging the task is predicted to run into.

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct CICheck {
    enum class Status { queued, running, passed, failed };

    std::string name;
    Status status = Status::queued;
    // Run time as minutes and seconds ("2:38"); empty when unknown.
    std::string duration;
    // Must pass before the change may merge.
    bool required = false;
    std::optional<std::string> url;

    const std::string& id() const { return name; }

    // The six checks of demo data; a name in both sets counts as failing.
    static std::vector<CICheck> standard(const std::set<std::string>& failing, const std::set<std::string>& running);
    // The six checks of demo data, all waiting to run.
    static std::vector<CICheck> queued();

    friend bool operator==(const CICheck&, const CICheck&) = default;
};

struct PullRequest {
    enum class State { draft, open, merged, closed };

    int number = 0;
    State state = State::draft;
    std::vector<CICheck> checks;
    // Its page, when the factory gave one.
    std::optional<std::string> link;
    // The head branch, and the branch it merges into.
    std::optional<std::string> branch;
    std::optional<std::string> base;

    // The page to open: only the one the factory gave; a pull request without a link has no page.
    std::optional<std::string> url() const { return link; }
    // The change lives on a branch that has no pull-request page yet.
    bool isLocal() const { return branch.has_value() && !link.has_value(); }

    friend bool operator==(const PullRequest&, const PullRequest&) = default;
};

struct MergeForecast {
    struct Overlap {
        // The other task's id and the paths both tasks change.
        std::string task;
        std::vector<std::string> files;

        friend bool operator==(const Overlap&, const Overlap&) = default;
    };

    std::vector<Overlap> overlaps;
    // Files expected to conflict when the task merges into its base.
    std::vector<std::string> conflicts;
    // What merged into the base and brought the conflicts.
    std::optional<std::string> since;
    std::optional<std::chrono::system_clock::time_point> checkedAt;
    // The branch the forecast was made against.
    std::optional<std::string> base;

    friend bool operator==(const MergeForecast&, const MergeForecast&) = default;
};
