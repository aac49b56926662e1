// The texts of the stranded-session banners: the row's labels and outlook and who may move the
// work, the offline machine's heading, the task page's heading, and the live task's banner.

#include <TarvoZezuzoz/Models/Banners/StrandedBannerRules.h>

#include <gtest/gtest.h>

namespace strandedbannerrulestest {

using namespace StrandedBannerRules;

TEST(StrandedBannerRules, TheUnpushedLabelShowsOnlyWhatIsAtRisk)
{
    EXPECT_EQ(unpushedLabel(Stranded{"7m ago", "Step 2 of 5", "~40 lines in step 3", "3m"}), "~40 lines in step 3 not pushed");
    EXPECT_EQ(unpushedLabel(Stranded{"7m ago", "Step 2 of 5", std::nullopt, "3m"}), std::nullopt);
}

TEST(StrandedBannerRules, TheOutlookSaysWhereTheWorkGoesNext)
{
    struct Row {
        const char* name;
        OutlookFacts facts;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"shareable with its own wait", {true, "3m", "oskar-mbp", false, "Oskar"},
         "Shareable: resumes on another free slot in 3m unless oskar-mbp comes back."},
        {"shareable without a wait promises ten minutes", {true, std::nullopt, "mbp-14", true, "Maya"},
         "Shareable: resumes on another free slot in 10m unless mbp-14 comes back."},
        {"not shareable on the viewer's machine", {false, "3m", "mbp-14", true, "Maya"}, "Not shareable: waits for one of your machines."},
        {"not shareable on a teammate's machine", {false, std::nullopt, "oskar-mbp", false, "Oskar"},
         "Not shareable: waits for one of Oskar's machines."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(outlook(row.facts), row.expected) << row.name;
}

TEST(StrandedBannerRules, OnlyTheOwnerMovesAPersonalSession)
{
    struct Row {
        Session::Kind kind;
        bool own;
        bool offered;
    };
    const std::vector<Row> rows = {
        {Session::Kind::personal, false, false}, {Session::Kind::personal, true, true}, {Session::Kind::team, false, true},
        {Session::Kind::team, true, true},       {Session::Kind::lent, false, true},    {Session::Kind::lent, true, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(offersResumeElsewhere(row.kind, row.own), row.offered) << int(row.kind) << " own " << row.own;
}

TEST(StrandedBannerRules, AnOfflineMachineSaysSinceWhenAndHowManySessions)
{
    struct Row {
        const char* name;
        Machine::Status status;
        std::size_t count;
        const char* offlineFor;
        const char* detail;
    };
    const std::vector<Row> rows = {
        {"offline since now", Machine::Offline{"now"}, 1, "just now", " just now with 1 session on it"},
        {"offline for minutes", Machine::Offline{"7m"}, 2, "7m ago", " 7m ago with 2 sessions on it"},
        {"back online with work still left behind", Machine::Online{}, 1, "", " with 1 session on it"},
        {"asleep", Machine::Sleeping{}, 3, "", " with 3 sessions on it"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(offlineFor(row.status), row.offlineFor) << row.name;
        EXPECT_EQ(offlineDetail(row.status, row.count), row.detail) << row.name;
    }
    EXPECT_EQ(offlineTitle("oskar-mbp"), "oskar-mbp went offline");
}

TEST(StrandedBannerRules, TheTaskPageHeadingNamesTheMachineAndItsLastSighting)
{
    EXPECT_EQ(taskBannerTitle("oskar-mbp"), "oskar-mbp went offline mid-build");
    EXPECT_EQ(taskBannerLastSeen(Stranded{"7m ago", "Step 2 of 5", std::nullopt, std::nullopt}), "last seen 7m ago");
    EXPECT_EQ(taskBannerLastSeen(std::nullopt), "last seen ");
}

TEST(StrandedBannerRules, TheLiveHeadingNamesTheStageAndWhatHappened)
{
    struct Row {
        const char* why;
        TaskState state;
        const char* title;
        bool pauseIcon;
    };
    const std::vector<Row> rows = {
        {"was paused", TaskState::reviewing, "studio was paused mid-review", true},
        {"was removed", TaskState::building, "studio was removed mid-build", false},
        {"went offline", TaskState::planning, "studio went offline mid-plan", false},
        {"went offline", TaskState::awaitingApproval, "studio went offline mid-build", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(liveTitle("studio", row.why, row.state), row.title);
        EXPECT_EQ(showsPauseIcon(row.why), row.pauseIcon) << row.why;
    }
}

TEST(StrandedBannerRules, TheLiveLastSightingReadsJustNowOrAnAge)
{
    EXPECT_EQ(liveLastSeen(std::string("now")), "just now");
    EXPECT_EQ(liveLastSeen(std::string("5m")), "last seen 5m ago");
    EXPECT_EQ(liveLastSeen(std::nullopt), std::nullopt);
}

TEST(StrandedBannerRules, TheLivePushLineSaysWhatIsSafe)
{
    struct Row {
        const char* name;
        std::optional<std::string> pushed;
        TaskState state;
        PushLine expected;
    };
    const std::vector<Row> rows = {
        {"a long commit id is cut to seven", "9f3c2a1b7e", TaskState::building, {"Last push 9f3c2a1 is safe on the remote", true}},
        {"a short commit id is shown whole", "9f3c", TaskState::building, {"Last push 9f3c is safe on the remote", true}},
        {"nothing pushed while planning", std::nullopt, TaskState::planning, {"Nothing pushed yet: elsewhere it starts again from the brief", false}},
        {"nothing pushed while building", std::nullopt, TaskState::building, {"Nothing pushed yet: elsewhere it starts again from its plan", false}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(livePushLine(row.pushed, row.state), row.expected) << row.name;
    EXPECT_EQ(liveWaitLine("studio"), "It waits for studio unless you move it. Work that was only on studio stays there.");
}

} // namespace strandedbannerrulestest
