#include <TarvoKit/Client/QuietHours.h>

#include <gtest/gtest.h>

namespace {

using TimePoint = std::chrono::system_clock::time_point;

TimePoint at(std::int64_t ms)
{
    return TimePoint(std::chrono::milliseconds(ms));
}

Wire::QuietHours hours(std::string zone, std::vector<Wire::QuietWindow> windows)
{
    return Wire::QuietHours{std::move(zone), std::move(windows)};
}

struct Case {
    const char* name;
    Wire::QuietHours setting;
    std::int64_t instant;
    std::optional<std::int64_t> until;
};

class QuietWindows : public ::testing::TestWithParam<Case> {};

TEST_P(QuietWindows, QuietUntil)
{
    const Case& c = GetParam();
    const auto until = Wire::quietUntil(c.setting, at(c.instant));
    EXPECT_EQ(until ? std::optional<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(until->time_since_epoch()).count())
                    : std::nullopt,
              c.until);
    EXPECT_EQ(Wire::isQuiet(c.setting, at(c.instant)), c.until.has_value());
}

const Wire::QuietWindow mondayNight{{1}, 1320, 420};

// Instants are milliseconds since 1970; the zone is Berlin, one hour ahead of UTC in winter and
// two in summer.
const std::vector<Case> cases{
    {"unknownZone", hours("Mars/Base", {mondayNight}), 1704751230000, std::nullopt},
    {"noWindows", hours("Europe/Berlin", {}), 1704751230000, std::nullopt},
    {"overnightWindow", hours("Europe/Berlin", {mondayNight}), 1704751230000, 1704780000000},
    {"lastMinuteOfWindow", hours("Europe/Berlin", {mondayNight}), 1704779970000, 1704780030000},
    {"endOfWindowIsNotQuiet", hours("Europe/Berlin", {mondayNight}), 1704780000000, std::nullopt},
    {"beforeWindowIsNotQuiet", hours("Europe/Berlin", {mondayNight}), 1704747540000, std::nullopt},
    {"windowsChainAcrossMidnight", hours("Europe/Berlin", {{{0}, 1200, 1440}, {{1}, 0, 480}}), 1704657600000, 1704697200000},
    {"alwaysQuietStopsAfterSixteenSteps", hours("Europe/Berlin", {{{0, 1, 2, 3, 4, 5, 6}, 0, 0}}), 1704704400000,
     1706050800000},
    {"dayOutsideTheWeekNeverApplies", hours("Europe/Berlin", {{{7}, 0, 0}}), 1704704400000, std::nullopt},
    // Clocks go forward at 02:00 inside the window: 07:00 comes seven hours after 23:00.
    {"springForward", hours("Europe/Berlin", {{{6}, 1320, 420}}), 1711836000000, 1711861200000},
    // Clocks go back at 03:00: 07:00 comes nine hours after 23:00.
    {"fallBack", hours("Europe/Berlin", {{{6}, 1320, 420}}), 1729976400000, 1730008800000},
};

INSTANTIATE_TEST_SUITE_P(Windows, QuietWindows, ::testing::ValuesIn(cases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(QuietHours, WholeDayWindow)
{
    // Sunday 2024-01-07 00:00 in Berlin: a 0-to-0 window on Sunday covers all of it.
    const auto setting = hours("Europe/Berlin", {{{0}, 0, 0}});
    EXPECT_EQ(Wire::quietUntil(setting, at(1704582000000)), at(1704582000000 + 86'400'000));
}

} // namespace
