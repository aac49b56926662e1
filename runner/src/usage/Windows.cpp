#include "usage/Windows.h"

#include <boost/json.hpp>
#include <chrono>
#include <cmath>

namespace usage {

std::vector<Window> claude_windows(const boost::json::value& rate_limits) {
    struct Entry {
        const char* key;
        const char* label;
        std::optional<std::uint32_t> minutes;
    };
    static const Entry entries[] = {{"five_hour", "5h", 300}, {"seven_day", "7d", 10080}, {"spend_limit", "spend", std::nullopt}};
    std::vector<Window> windows;
    const auto* object = rate_limits.if_object();
    if (object == nullptr) return windows;
    for (const auto& entry : entries) {
        const auto* window = object->if_contains(entry.key);
        if (window == nullptr || !window->is_object()) continue;
        const auto* used = window->as_object().if_contains("used_percentage");
        if (used == nullptr || !used->is_number()) continue;
        const double percent = used->to_number<double>();
        if (!std::isfinite(percent)) continue;
        Window w{entry.label, percent, entry.minutes, std::nullopt, std::nullopt};
        if (const auto* resets = window->as_object().if_contains("resets_at"); resets && resets->is_number()) {
            const double seconds = resets->to_number<double>();
            // A time past what milliseconds since the epoch can hold is no reset time.
            const double ms = seconds * 1000;
            if (std::isfinite(ms) && ms > 0 && ms < 0x1p64) w.resetsAt = static_cast<std::uint64_t>(ms);
        }
        windows.push_back(std::move(w));
    }
    return windows;
}

std::uint64_t now_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace usage
