// The rules of the recently ended sessions: the explanation line, the last screen, the open row,
// and the title of each end as the section shows it.

#include <TarvoZezuzoz/Models/Machines/RecentEndRules.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Sessions/LiveSessionRules.h>

#include <gtest/gtest.h>

namespace recentendrulestest {

using namespace RecentEndRules;

Wire::SessionEnd end(Wire::EndCause cause, std::optional<std::string> by = std::nullopt, std::optional<std::string> detail = std::nullopt)
{
    Wire::SessionEnd made;
    made.id = "e1";
    made.cause = cause;
    made.by = std::move(by);
    made.detail = std::move(detail);
    return made;
}

TEST(RecentEndTitles, KilledNamesWhoElseTheCauseSpeaks)
{
    using C = Wire::EndCause;
    struct Row {
        const char* name;
        Wire::SessionEnd end;
        std::optional<std::string> me;
        bool taskMerged;
        std::string title;
    };
    const std::vector<Row> rows = {
        {"killed by me", end(C::killed, "ana"), "ana", false, "You ended it"},
        {"killed by another", end(C::killed, "bo"), "ana", false, "Ended by bo"},
        {"killed by nobody known", end(C::killed), "ana", false, "Ended by someone"},
        {"killed, nobody signed in", end(C::killed, "bo"), std::nullopt, false, "Ended by bo"},
        {"by counts only for killed", end(C::exited, "ana"), "ana", false, "Exited"},
        {"out of memory", end(C::outOfMemory), "ana", false, "Out of memory"},
        {"unknown", end(C::unknown), "ana", false, "Ended, cause unknown"},
        {"unrecognised", end(C::fromRaw("meteor")), "ana", false, "Ended, cause unknown"},
        {"killed by nobody after its task merged", end(C::killed), "ana", true, "Cleaned up after the merge"},
        {"killed by someone after its task merged", end(C::killed, "bo"), "ana", true, "Ended by bo"},
        {"exited after its task merged", end(C::exited), "ana", true, "Exited"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(title(row.end, row.me, row.taskMerged), row.title) << row.name;
}

TEST(RecentEndTitles, UnknownAndUnrecognisedDifferOnlyInTheirSentence)
{
    const Wire::SessionEnd unknown = end(Wire::EndCause::unknown);
    const Wire::SessionEnd strange = end(Wire::EndCause::fromRaw("meteor"));
    EXPECT_EQ(LiveSessionRules::endIcon(unknown.cause), "questionmark");
    EXPECT_EQ(LiveSessionRules::endIcon(strange.cause), "questionmark");
    EXPECT_EQ(LiveSessionRules::endColor(unknown.cause), Palette::cancelled);
    EXPECT_EQ(LiveSessionRules::endColor(strange.cause), Palette::cancelled);
    EXPECT_EQ(explanation(unknown, false), "The runner couldn't tell what ended it.");
    EXPECT_EQ(explanation(strange, false), "It ended for a reason this version of the app doesn't know.");
}

TEST(RecentEndExplanation, DetailThenWhoEndedItThenTheCause)
{
    using C = Wire::EndCause;
    const std::vector<std::tuple<const char*, Wire::SessionEnd, bool, std::string>> rows = {
        {"detail wins for any cause", end(C::outOfMemory, std::nullopt, "cgroup limit"), false, "cgroup limit"},
        {"detail wins over by", end(C::killed, "bo", "pressed Kill twice"), false, "pressed Kill twice"},
        {"by without detail", end(C::killed, "bo"), false, "Killed from Tarvo."},
        {"by on another cause", end(C::signaled, "bo"), false, "Killed from Tarvo."},
        {"the cause's own", end(C::machineSlept), false, "The machine went to sleep and the session didn't survive it."},
        {"exited", end(C::exited), false, "The agent exited on its own."},
        {"killed without by", end(C::killed), false, "Someone pressed Kill or cancelled the task."},
        {"killed without by after its task merged", end(C::killed), true, "Its task merged, and the cleanup after the merge ended the session."},
        {"the factory's detail of a cleanup", end(C::killed, std::nullopt, "tidied after the merge"), true, "tidied after the merge"},
        {"killed by someone after its task merged", end(C::killed, "bo"), true, "Killed from Tarvo."},
    };
    for (const auto& [name, shown, merged, text] : rows)
        EXPECT_EQ(explanation(shown, merged), text) << name;
}

TEST(RecentEndLastScreen, TheLastTwelveLinesJoinedByLineFeeds)
{
    std::vector<std::string> twenty;
    for (int line = 1; line <= 20; ++line)
        twenty.push_back("line " + std::to_string(line));
    std::string expected;
    for (int line = 9; line <= 20; ++line)
        expected += (line > 9 ? "\n" : "") + std::string("line ") + std::to_string(line);
    EXPECT_EQ(lastScreen(twenty), expected);
    EXPECT_EQ(lastScreen({"a", "b"}), "a\nb");
    EXPECT_EQ(lastScreen({}), "");
    EXPECT_EQ(lastScreen({"", "x", ""}), "\nx\n");
}

TEST(RecentEndToggle, OneRowOpenAtMost)
{
    EXPECT_EQ(toggled(std::nullopt, "a"), "a");
    EXPECT_EQ(toggled(std::string("a"), "a"), std::nullopt);
    EXPECT_EQ(toggled(std::string("a"), "b"), "b");
    EXPECT_EQ(shownEnds, 6u);
}

} // namespace recentendrulestest
