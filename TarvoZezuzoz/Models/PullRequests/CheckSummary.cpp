#include "CheckSummary.h"

#include <algorithm>

CheckSummary::CheckSummary(const std::vector<CICheck>& checks)
{
    for (const CICheck& check : checks) {
        switch (check.status) {
        case CICheck::Status::passed: ++passed; break;
        case CICheck::Status::failed: ++failed; break;
        case CICheck::Status::running: ++running; break;
        case CICheck::Status::queued: ++queued; break;
        }
    }
}

CheckSummary::Tone CheckSummary::tone() const
{
    if (total() == 0)
        return Tone::empty;
    if (failed > 0)
        return Tone::failing;
    if (running + queued > 0)
        return Tone::pending;
    return Tone::passing;
}

std::string CheckSummary::headline() const
{
    if (total() == 0)
        return "No checks";
    if (failed >= 1)
        return std::to_string(failed) + " failing";
    if (running + queued == 0)
        return total() == 1 ? "Check passed" : "All checks passed";
    if (running >= 1)
        return std::to_string(running) + " running";
    return std::to_string(queued) + " queued";
}

std::string CheckSummary::detail() const
{
    return std::to_string(passed) + " of " + std::to_string(total()) + " passed";
}

std::vector<std::pair<CICheck::Status, std::int64_t>> CheckSummary::segments() const
{
    std::vector<std::pair<CICheck::Status, std::int64_t>> shown;
    for (const auto& [status, count] : {std::pair{CICheck::Status::passed, passed}, std::pair{CICheck::Status::failed, failed},
                                        std::pair{CICheck::Status::running, running}, std::pair{CICheck::Status::queued, queued}})
        if (count > 0)
            shown.emplace_back(status, count);
    return shown;
}

std::vector<double> CheckSummary::segmentWidths(double width, double gap) const
{
    const auto shown = segments();
    const double gaps = shown.empty() ? 0 : gap * static_cast<double>(shown.size() - 1);
    const double room = std::max(0.0, width - gaps);
    const double whole = static_cast<double>(std::max<std::int64_t>(total(), 1));
    std::vector<double> widths;
    for (const auto& [status, count] : shown)
        widths.push_back(room * static_cast<double>(count) / whole);
    return widths;
}
