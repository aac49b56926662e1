#include <TarvoZezuzoz/Models/Notify/QuietHoursEditing.h>

#include <gtest/gtest.h>

namespace {

using namespace QuietHoursEditing;

TEST(QuietHoursEditingTests, DefaultsAndLimits)
{
    const Wire::QuietHours on = switchedOn("America/New_York");
    ASSERT_EQ(on.windows.size(), 1u);
    EXPECT_TRUE(on.windows[0] == nightWindow());
    EXPECT_EQ(nightWindow().days, (std::vector<std::uint16_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(caption(on.windows[0]), "Runs past midnight into the next morning.");
    EXPECT_EQ(toggleDetail(on), "1 window, America/New York");
    EXPECT_TRUE(added(on) == dayWindow());
    EXPECT_FALSE(caption(dayWindow()));
    EXPECT_TRUE(added(Wire::QuietHours{"UTC", {}}) == nightWindow());
    EXPECT_EQ(toggleDetail(Wire::QuietHours{"UTC", {}}), "0 windows, UTC");
    EXPECT_FALSE(canDelete(on));
    Wire::QuietHours full = on;
    full.windows.resize(maximumWindows, dayWindow());
    EXPECT_FALSE(canAdd(full));
    EXPECT_TRUE(canDelete(full));
}

TEST(QuietHoursEditingTests, DaysAndTimesKeepTheWindowSound)
{
    const Wire::QuietWindow window{{1, 5}, 540, 1020};
    EXPECT_EQ(toggledDay(window, 6)->days, (std::vector<std::uint16_t>{1, 5, 6}));
    EXPECT_EQ(toggledDay(window, 0)->days, (std::vector<std::uint16_t>{0, 1, 5}));
    EXPECT_EQ(toggledDay(window, 5)->days, (std::vector<std::uint16_t>{1}));
    EXPECT_FALSE(toggledDay(Wire::QuietWindow{{3}, 540, 1020}, 3)) << "the last day stays";
    EXPECT_FALSE(withEnd(window, 540));
    EXPECT_FALSE(withStart(window, 1020));
    EXPECT_EQ(withEnd(window, 600)->end, 600);
    EXPECT_EQ(caption(Wire::QuietWindow{{}, 1, 2}), "Pick at least one day.");
    EXPECT_EQ(caption(Wire::QuietWindow{{1}, 60, 60}), "Starts and ends at the same time: pick a different end.");
    EXPECT_EQ(dayLetter(4), "T");
}

} // namespace
