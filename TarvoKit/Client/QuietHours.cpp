#include <TarvoKit/Client/QuietHours.h>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <memory>

namespace {

struct WallClock {
    int day = 0;
    int minute = 0;
    // Offset from UTC in milliseconds.
    std::int64_t offset = 0;
};

std::unique_ptr<icu::TimeZone> zoneNamed(const std::string& identifier)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return nullptr;
    return zone;
}

std::int64_t offsetAt(const icu::TimeZone& zone, std::int64_t ms)
{
    std::int32_t raw = 0;
    std::int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(static_cast<UDate>(ms), false, raw, dst, status);
    return U_SUCCESS(status) ? std::int64_t{raw} + dst : 0;
}

WallClock wallClock(const icu::TimeZone& zone, std::int64_t ms)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(zone, status);
    WallClock clock;
    if (U_FAILURE(status))
        return clock;
    calendar.setTime(static_cast<UDate>(ms), status);
    const std::int32_t weekday = calendar.get(UCAL_DAY_OF_WEEK, status);
    const std::int32_t hour = calendar.get(UCAL_HOUR_OF_DAY, status);
    const std::int32_t minute = calendar.get(UCAL_MINUTE, status);
    if (U_FAILURE(status))
        return clock;
    clock.day = weekday - 1;
    clock.minute = hour * 60 + minute;
    clock.offset = offsetAt(zone, ms);
    return clock;
}

int minutesLeft(const std::vector<Wire::QuietWindow>& windows, int day, int minute)
{
    const int yesterday = (day + 6) % 7;
    int left = 0;
    for (const auto& window : windows) {
        auto has = [&window](int d) {
            return std::find(window.days.begin(), window.days.end(), static_cast<std::uint16_t>(d)) != window.days.end();
        };
        const int start = window.start;
        const int end = window.end;
        if (start < end) {
            if (has(day) && start <= minute && minute < end)
                left = std::max(left, end - minute);
        } else {
            if (has(day) && minute >= start)
                left = std::max(left, end - minute + 1440);
            if (has(yesterday) && minute < end)
                left = std::max(left, end - minute);
        }
    }
    return left;
}

std::int64_t toMs(std::chrono::system_clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

} // namespace

bool Wire::isQuiet(const QuietHours& hours, std::chrono::system_clock::time_point at)
{
    if (hours.windows.empty())
        return false;
    const auto zone = zoneNamed(hours.timeZone);
    if (!zone)
        return false;
    const WallClock clock = wallClock(*zone, toMs(at));
    return minutesLeft(hours.windows, clock.day, clock.minute) > 0;
}

std::optional<std::chrono::system_clock::time_point> Wire::quietUntil(const QuietHours& hours,
                                                                     std::chrono::system_clock::time_point at)
{
    if (hours.windows.empty())
        return std::nullopt;
    const auto zone = zoneNamed(hours.timeZone);
    if (!zone)
        return std::nullopt;
    std::int64_t t = toMs(at);
    for (int step = 0;; ++step) {
        const WallClock clock = wallClock(*zone, t);
        const int left = minutesLeft(hours.windows, clock.day, clock.minute);
        if (left == 0) {
            if (step == 0)
                return std::nullopt;
            break;
        }
        // The end in wall-clock minutes, moved by any change of the zone's offset on the way.
        const std::int64_t end0 = floorDiv(t, 60'000) * 60'000 + 60'000 * std::int64_t{left};
        const std::int64_t probe = end0 - (offsetAt(*zone, end0) - clock.offset);
        const std::int64_t end = end0 - (offsetAt(*zone, probe) - clock.offset);
        t = std::max(end, t + 60'000);
        if (step + 1 == 16)
            break;
    }
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(t));
}
