#pragma once

// A list of CI checks counted by state, with the one-line headline, the detail line and the
// segments of the progress bar that every checks summary of the app shows.

#include <TarvoZezuzoz/Models/PullRequest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CheckSummary {
    enum class Tone { passing, failing, pending, empty };

    std::int64_t passed = 0;
    std::int64_t failed = 0;
    std::int64_t running = 0;
    std::int64_t queued = 0;

    CheckSummary() = default;
    explicit CheckSummary(const std::vector<CICheck>& checks);

    std::int64_t total() const { return passed + failed + running + queued; }
    Tone tone() const;
    // "No checks", "2 failing", "Check passed", "All checks passed", "1 running", "3 queued".
    std::string headline() const;
    // "3 of 7 passed".
    std::string detail() const;
    // The states with a count above 0, in the order passed, failed, running, queued.
    std::vector<std::pair<CICheck::Status, std::int64_t>> segments() const;
    // The widths of the segments in a bar `width` wide, `gap` between neighbours.
    std::vector<double> segmentWidths(double width, double gap) const;

    friend bool operator==(const CheckSummary&, const CheckSummary&) = default;
};
