// The pause menu of a local machine: its sections while working and while paused, each choice's
// title and the pause it asks for, the hour's end read from the time it is chosen, and the button's
// hover help.

#include <TarvoZezuzoz/Models/Machines/PauseMenuRules.h>

#include <QDateTime>

#include <gtest/gtest.h>

namespace {


// A moment of the local day, as the app's clock would give it.
std::chrono::system_clock::time_point pauseMenuLocalMoment(int hour, int minute)
{
    const QDateTime local(QDate(2026, 12, 19), QTime(hour, minute));
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
}

TEST(PauseMenuRules, SectionsWhileWorkingAndWhilePaused)
{
    EXPECT_EQ(PauseMenuRules::sections(false),
              (std::vector<PauseMenuRules::Section>{{"Stop taking new work", {PauseMenuRules::Choice::forAnHour, PauseMenuRules::Choice::untilTomorrow, PauseMenuRules::Choice::untilResumed}},
                                    {std::nullopt, {PauseMenuRules::Choice::handOff}}}));
    EXPECT_EQ(PauseMenuRules::sections(true), (std::vector<PauseMenuRules::Section>{{std::nullopt, {PauseMenuRules::Choice::resume}}}));
}

TEST(PauseMenuRules, TitlesAndWhatEachStateOffers)
{
    struct PauseChoiceCase {
        PauseMenuRules::Choice choice;
        const char* title;
        bool whileWorking;
    };
    const PauseChoiceCase cases[] = {
        {PauseMenuRules::Choice::forAnHour, "For 1 hour", true},
        {PauseMenuRules::Choice::untilTomorrow, "Until tomorrow, 9 AM", true},
        {PauseMenuRules::Choice::untilResumed, "Until I resume", true},
        {PauseMenuRules::Choice::handOff, "Pause and hand off team work", true},
        {PauseMenuRules::Choice::resume, "Resume now", false},
    };
    for (const PauseChoiceCase& row : cases) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(PauseMenuRules::title(row.choice), row.title);
        EXPECT_EQ(PauseMenuRules::offers(false, row.choice), row.whileWorking);
        EXPECT_EQ(PauseMenuRules::offers(true, row.choice), !row.whileWorking);
    }
}

TEST(PauseMenuRules, EachChoiceAsksForItsPause)
{
    const auto now = pauseMenuLocalMoment(22, 10);
    struct PauseArgumentsCase {
        PauseMenuRules::Choice choice;
        std::optional<PauseMenuRules::PauseArguments> arguments;
    };
    const PauseArgumentsCase cases[] = {
        {PauseMenuRules::Choice::forAnHour, PauseMenuRules::PauseArguments{"11:10 PM", false}},
        {PauseMenuRules::Choice::untilTomorrow, PauseMenuRules::PauseArguments{"tomorrow 9 AM", false}},
        // The two differ only in the hand-off.
        {PauseMenuRules::Choice::untilResumed, PauseMenuRules::PauseArguments{std::nullopt, false}},
        {PauseMenuRules::Choice::handOff, PauseMenuRules::PauseArguments{std::nullopt, true}},
        {PauseMenuRules::Choice::resume, std::nullopt},
    };
    for (const PauseArgumentsCase& row : cases) {
        SCOPED_TRACE(PauseMenuRules::title(row.choice));
        EXPECT_EQ(PauseMenuRules::pauseArguments(row.choice, now), row.arguments);
    }
}

TEST(PauseMenuRules, TheHourEndsAnHourAfterItIsChosen)
{
    struct HourEndCase {
        int hour;
        int minute;
        const char* until;
    };
    const HourEndCase cases[] = {
        {0, 15, "1:15 AM"},
        {9, 0, "10:00 AM"},
        {11, 30, "12:30 PM"},
        {23, 40, "12:40 AM"},
    };
    for (const HourEndCase& row : cases) {
        SCOPED_TRACE(row.until);
        const auto arguments = PauseMenuRules::pauseArguments(PauseMenuRules::Choice::forAnHour, pauseMenuLocalMoment(row.hour, row.minute));
        ASSERT_TRUE(arguments);
        EXPECT_EQ(arguments->until, row.until);
        EXPECT_FALSE(arguments->handOff);
    }
}

TEST(PauseMenuRules, Tooltip)
{
    EXPECT_EQ(PauseMenuRules::tooltip(false, "studio"), "Pause new work on studio");
    EXPECT_EQ(PauseMenuRules::tooltip(true, "studio"), "Resume studio");
}

} // namespace
