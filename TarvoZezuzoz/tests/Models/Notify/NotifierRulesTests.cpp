#include <TarvoZezuzoz/Models/Notify/NotifierRules.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using NotifierRules::Gate;
using NotifierRules::TimePoint;

// 2026-12-28 (a Monday) at 12:00 UTC.
const TimePoint monday = TimePoint(std::chrono::seconds(1798459200));

// Quiet on every day from 11:00 to 13:00 UTC.
Wire::QuietHours middayQuiet()
{
    return Wire::QuietHours{"UTC", {Wire::QuietWindow{{0, 1, 2, 3, 4, 5, 6}, 660, 780}}};
}

TEST(NotifierRulesTests, TheGateTestsSwitchesAndQuietHoursBeforeTheWindowInFront)
{
    struct Row {
        const char* what;
        NotificationSnooze snooze;
        std::optional<Wire::QuietHours> quiet;
        TimePoint now;
        bool frontmost;
        Gate::Kind kind;
        std::string reasonStart;
    };
    const Row rows[] = {
        {"on", {}, std::nullopt, monday, false, Gate::Kind::post, ""},
        {"on, in front", {}, std::nullopt, monday, true, Gate::Kind::frontmost, ""},
        {"off", {false, std::nullopt}, std::nullopt, monday, true, Gate::Kind::held, "Notifications off"},
        {"off with a snooze", {false, monday + 1h}, std::nullopt, monday, false, Gate::Kind::held, "Notifications off"},
        {"snoozed", {true, monday + 1h}, std::nullopt, monday, false, Gate::Kind::held, "Snoozed until "},
        {"snooze over", {true, monday - 1s}, std::nullopt, monday, false, Gate::Kind::post, ""},
        {"quiet", {}, middayQuiet(), monday, false, Gate::Kind::held, "Quiet hours until "},
        {"quiet hours over", {}, middayQuiet(), monday + 1h, false, Gate::Kind::post, ""},
        {"unknown zone", {}, Wire::QuietHours{"Mars/Olympus", middayQuiet().windows}, monday, false, Gate::Kind::post, ""},
    };
    for (const Row& row : rows) {
        const Gate gate = NotifierRules::gate(row.snooze, row.quiet, row.now, row.frontmost);
        EXPECT_EQ(gate.kind, row.kind) << row.what;
        EXPECT_EQ(gate.reason.rfind(row.reasonStart, 0), 0u) << row.what << ": " << gate.reason;
    }
}

TEST(NotifierRulesTests, ASnoozeIsJudgedOnTheRealTimeAndQuietHoursOnTheTimeAskedAbout)
{
    const NotificationSnooze snoozed{true, monday + 1h};
    EXPECT_FALSE(NotifierRules::isOn(snoozed, std::nullopt, monday, monday + 2h));
    EXPECT_FALSE(NotifierRules::isOn({}, middayQuiet(), monday + 2h, monday));
    EXPECT_TRUE(NotifierRules::isOn({}, middayQuiet(), monday, monday + 2h));
    EXPECT_EQ(NotifierRules::quietUntil(middayQuiet(), monday), monday + 1h);
    EXPECT_FALSE(NotifierRules::quietUntil(std::nullopt, monday));
}

TEST(NotifierRulesTests, TheBannersSnoozeLeavesNotificationsThePersonSwitchedOffAlone)
{
    EXPECT_EQ(NotifierRules::snoozedFromBanner({}, monday), (NotificationSnooze{true, monday + 3600s}));
    EXPECT_EQ(NotifierRules::snoozedFromBanner({true, monday + 10min}, monday), (NotificationSnooze{true, monday + 3600s}));
    EXPECT_EQ(NotifierRules::snoozedFromBanner({false, std::nullopt}, monday), (NotificationSnooze{false, std::nullopt}));
}

TEST(NotifierRulesTests, TheMenuOffersFourSnoozesAndTheSwitch)
{
    using Action = NotifierRules::MenuEntry::Action;
    const std::vector<NotifierRules::MenuEntry> snoozes{{"Snooze 30 Minutes", Action::snooze, 1800},
                                                        {"Snooze 1 Hour", Action::snooze, 3600},
                                                        {"Snooze 4 Hours", Action::snooze, 14400},
                                                        {"Snooze Until Tomorrow, 9 AM", Action::snooze, std::nullopt}};
    struct Case {
        bool on;
        NotifierRules::MenuEntry last;
    };
    for (const Case& row : {Case{true, {"Turn Off Notifications", Action::turnOff, std::nullopt}},
                            Case{false, {"Resume Notifications", Action::resume, std::nullopt}}}) {
        std::vector<NotifierRules::MenuEntry> expected = snoozes;
        expected.push_back(row.last);
        EXPECT_EQ(NotifierRules::menu(row.on), expected) << (row.on ? "on" : "not on");
    }
}

TEST(NotifierRulesTests, UntilTextNamesTheWeekdayOnlyForAnotherDay)
{
    const std::string today = NotifierRules::untilText(monday, monday);
    const std::string tomorrow = NotifierRules::untilText(monday + 24h, monday);
    EXPECT_FALSE(today.empty());
    EXPECT_GT(tomorrow.size(), today.size());
    EXPECT_EQ(tomorrow.substr(tomorrow.size() - today.size()), today);
}

} // namespace
