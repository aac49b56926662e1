#include <TarvoZezuzoz/Models/Notify/QuietHoursEditing.h>

#include <TarvoZezuzoz/Models/CountText.h>

#include <algorithm>
#include <array>

namespace QuietHoursEditing {

Wire::QuietWindow nightWindow()
{
    return Wire::QuietWindow{{0, 1, 2, 3, 4}, 1320, 420};
}

Wire::QuietWindow dayWindow()
{
    return Wire::QuietWindow{{1, 2, 3, 4, 5}, 540, 1020};
}

Wire::QuietHours switchedOn(std::string timeZone)
{
    return Wire::QuietHours{std::move(timeZone), {nightWindow()}};
}

Wire::QuietWindow added(const Wire::QuietHours& hours)
{
    return hours.windows.empty() ? nightWindow() : dayWindow();
}

bool canAdd(const Wire::QuietHours& hours)
{
    return hours.windows.size() < maximumWindows;
}

bool canDelete(const Wire::QuietHours& hours)
{
    return hours.windows.size() > 1;
}

std::optional<Wire::QuietWindow> toggledDay(const Wire::QuietWindow& window, std::uint16_t day)
{
    Wire::QuietWindow changed = window;
    if (std::ranges::find(changed.days, day) != changed.days.end()) {
        std::erase(changed.days, day);
        if (changed.days.empty())
            return std::nullopt;
        return changed;
    }
    changed.days.push_back(day);
    std::ranges::sort(changed.days);
    return changed;
}

std::optional<Wire::QuietWindow> withStart(const Wire::QuietWindow& window, std::uint16_t minutes)
{
    if (minutes == window.end)
        return std::nullopt;
    Wire::QuietWindow changed = window;
    changed.start = minutes;
    return changed;
}

std::optional<Wire::QuietWindow> withEnd(const Wire::QuietWindow& window, std::uint16_t minutes)
{
    if (minutes == window.start)
        return std::nullopt;
    Wire::QuietWindow changed = window;
    changed.end = minutes;
    return changed;
}

std::string zoneLabel(std::string_view zone)
{
    std::string shown(zone);
    std::ranges::replace(shown, '_', ' ');
    return shown;
}

std::string toggleDetail(const Wire::QuietHours& hours)
{
    return countText(hours.windows.size(), "window", "windows") + ", " + zoneLabel(hours.timeZone);
}

std::optional<std::string> caption(const Wire::QuietWindow& window)
{
    if (window.days.empty())
        return "Pick at least one day.";
    if (window.start == window.end)
        return "Starts and ends at the same time: pick a different end.";
    if (window.end < window.start)
        return "Runs past midnight into the next morning.";
    return std::nullopt;
}

std::string_view dayLetter(std::uint16_t day)
{
    static constexpr std::array<std::string_view, 7> letters{"S", "M", "T", "W", "T", "F", "S"};
    return day < letters.size() ? letters[day] : std::string_view();
}

bool operator==(const Wire::QuietWindow& one, const Wire::QuietWindow& other)
{
    return one.days == other.days && one.start == other.start && one.end == other.end;
}

bool same(const std::optional<Wire::QuietHours>& one, const std::optional<Wire::QuietHours>& other)
{
    if (!one || !other)
        return !one && !other;
    return one->timeZone == other->timeZone && std::ranges::equal(one->windows, other->windows, [](const auto& a, const auto& b) { return a == b; });
}

} // namespace QuietHoursEditing
