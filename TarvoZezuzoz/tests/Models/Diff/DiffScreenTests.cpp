// The review screen's rules: the file it opens on and the one it shows, the commit picker's steps and
// texts, the tree width bounds, relative dates and the demo steps' arguments.

#include <TarvoZezuzoz/Models/Diff/DiffScreen.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace diffscreenmodeltest {

using namespace std::chrono_literals;

DiffHunk oneRowHunk() { return DiffHunk(1, 1, "", std::nullopt, std::vector<std::string>{"+x"}); }

std::vector<DiffFile> filesWith(const std::vector<std::pair<std::string, bool>>& paths)
{
    std::vector<DiffFile> files;
    for (const auto& [path, hasHunks] : paths)
        files.emplace_back(path, 1, 0, std::nullopt, hasHunks ? std::vector<DiffHunk>{oneRowHunk()} : std::vector<DiffHunk>{});
    return files;
}

std::vector<DiffCommit> commitsNamed(const std::vector<std::string>& shas)
{
    std::vector<DiffCommit> commits;
    for (const auto& sha : shas)
        commits.emplace_back(sha, "Subject " + sha, std::nullopt, "ada", std::chrono::system_clock::time_point{}, 1, 2, 1, false);
    return commits;
}

TEST(DiffScreenFiles, TheInitialFileIsTheFirstWithHunksInTheGivenOrder)
{
    const std::vector<std::pair<std::vector<std::pair<std::string, bool>>, std::string>> rows{
        {{{"z.txt", false}, {"b.txt", true}, {"a.txt", true}}, "b.txt"},
        {{{"z.txt", false}, {"a.txt", false}}, "z.txt"},
        {{}, ""},
    };
    for (const auto& [files, expected] : rows)
        EXPECT_EQ(DiffScreen::initialSelected(filesWith(files)), expected);
}

TEST(DiffScreenFiles, TheShownFileFallsBackInTreeOrder)
{
    struct Row {
        std::vector<std::pair<std::string, bool>> files;
        std::string selected;
        std::optional<std::string> shown;
    };
    const std::vector<Row> rows{
        {{{"z.txt", true}, {"a.txt", true}}, "z.txt", "z.txt"},
        // Tree order puts folders first: lib/c.txt before a.txt, though given later.
        {{{"a.txt", true}, {"lib/c.txt", true}}, "gone.txt", "lib/c.txt"},
        {{{"a.txt", false}, {"b.txt", true}}, "gone.txt", "b.txt"},
        {{{"b.txt", false}, {"a.txt", false}}, "gone.txt", "a.txt"},
        {{}, "a.txt", std::nullopt},
    };
    for (const auto& row : rows) {
        const auto shown = DiffScreen::current(filesWith(row.files), row.selected);
        EXPECT_EQ(shown ? std::optional(shown->path()) : std::nullopt, row.shown) << row.selected;
        // The file picked in tree order comes with its hunks, though the tree's rows carry none.
        for (const auto& [path, hasHunks] : row.files)
            if (shown && shown->path() == path)
                EXPECT_EQ(shown->hunks().size(), hasHunks ? 1u : 0u) << row.selected;
    }
}

TEST(DiffScreenCommits, StepsGoThroughAllChangesAndEachCommitHeldAtTheEnds)
{
    const auto commits = commitsNamed({"a", "b", "c"});
    struct Row {
        std::optional<std::string> from;
        int delta;
        std::optional<std::string> to;
    };
    const std::vector<Row> rows{
        {std::nullopt, 1, "a"}, {std::nullopt, -1, std::nullopt}, {"a", -1, std::nullopt}, {"a", 1, "b"},
        {"c", 1, "c"}, {"b", 5, "c"}, {"c", -9, std::nullopt},
        // An unknown hash counts as all changes.
        {"zz", 1, "a"}, {"zz", -1, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DiffScreen::stepTarget(commits, row.from, row.delta), row.to) << row.from.value_or("all") << " " << row.delta;
    EXPECT_EQ(DiffScreen::stepTarget({}, std::nullopt, 1), std::nullopt);
}

TEST(DiffScreenCommits, OnlyAKnownCommitIsReviewedOnItsOwn)
{
    const auto commits = commitsNamed({"a", "b"});
    EXPECT_EQ(DiffScreen::commitIndex(commits, "b"), 1u);
    EXPECT_EQ(DiffScreen::commitIndex(commits, "zz"), std::nullopt);
    EXPECT_EQ(DiffScreen::commitIndex(commits, std::nullopt), std::nullopt);
    EXPECT_TRUE(DiffScreen::isReadOnly(commits, "a"));
    EXPECT_FALSE(DiffScreen::isReadOnly(commits, "zz"));
    EXPECT_FALSE(DiffScreen::isReadOnly(commits, std::nullopt));
}

TEST(DiffScreenTexts, CountsCountersAndMenuRows)
{
    EXPECT_EQ(DiffScreen::fileCountText(0), "0 files");
    EXPECT_EQ(DiffScreen::fileCountText(1), "1 file");
    EXPECT_EQ(DiffScreen::fileCountText(13000), "13000 files");
    const std::vector<DiffFile> files{DiffFile("a", 12, 3), DiffFile("b", 1, 0)};
    EXPECT_EQ(DiffScreen::addedText(files), "+13");
    EXPECT_EQ(DiffScreen::removedText(files), "\u22123");
    EXPECT_EQ(DiffScreen::removedText({}), "\u22120");

    EXPECT_EQ(DiffScreen::commitCounterText(commitsNamed({"a", "b", "c"}), std::nullopt), "3 commits");
    EXPECT_EQ(DiffScreen::commitCounterText(commitsNamed({"a"}), std::nullopt), "1 commit");
    EXPECT_EQ(DiffScreen::commitCounterText(commitsNamed({"a", "b", "c", "d", "e"}), "b"), "2/5");
    EXPECT_EQ(DiffScreen::commitCounterText(commitsNamed({"a", "b"}), "zz"), "2 commits");

    const DiffCommit fix("a1b2c3d4e5f6", "Fix the parser", std::nullopt, "ada", {}, 12, 3, 1, false);
    EXPECT_EQ(DiffScreen::commitRowTitle(1, fix), "2. Fix the parser   a1b2c3d   +12 \u22123");
}

TEST(DiffScreenTexts, TheThreadsHelpCountsOpenThreads)
{
    std::vector<Wire::ReviewThread> threads(4);
    threads[2].resolved = true;
    EXPECT_EQ(DiffScreen::threadsHelpText(true, threads), "Hide the pull request's review threads (3 open)");
    EXPECT_EQ(DiffScreen::threadsHelpText(false, threads), "Show the pull request's review threads (3 open)");
}

TEST(DiffScreenTexts, RelativeDatesReadAsWords)
{
    const auto now = std::chrono::system_clock::time_point(std::chrono::hours(500'000));
    const std::vector<std::pair<std::chrono::seconds, std::string>> rows{
        {0s, "now"}, {59s, "now"}, {60s, "1 minute ago"}, {25min, "25 minutes ago"}, {1h, "1 hour ago"},
        {23h, "23 hours ago"}, {24h, "yesterday"}, {47h, "yesterday"}, {72h, "3 days ago"}, {8 * 24h, "last week"},
        {21 * 24h, "3 weeks ago"}, {60 * 24h, "2 months ago"}, {800 * 24h, "2 years ago"}, {-5min, "in 5 minutes"},
        {-24h, "tomorrow"},
    };
    for (const auto& [ago, text] : rows)
        EXPECT_EQ(DiffScreen::relativeDate(now - ago, now), text) << ago.count();
    const DiffCommit commit("abc", "S", std::nullopt, "Tarvo-2", now - 25min, 0, 0, 0, false);
    EXPECT_EQ(DiffScreen::bylineText(commit, now), "Tarvo-2 committed 25 minutes ago");
}

TEST(DiffScreenTree, TheWidthStaysWithinItsBoundsAndABadStoredOneReadsAsTheDefault)
{
    const std::vector<std::pair<double, double>> clamped{{280, 280}, {100, 180}, {900, 560}, {560, 560}, {180, 180}};
    for (const auto& [given, kept] : clamped)
        EXPECT_EQ(DiffScreen::clampedTreeWidth(given), kept) << given;
    EXPECT_EQ(DiffScreen::clampedTreeWidth(std::numeric_limits<double>::quiet_NaN()), 280);
    const std::vector<std::pair<std::optional<std::string>, double>> stored{
        {std::nullopt, 280}, {"300", 300}, {"300.5", 300.5}, {"9000", 560}, {"wide", 280}, {"", 280}, {"30px", 280}, {"nan", 280},
    };
    for (const auto& [text, width] : stored)
        EXPECT_EQ(DiffScreen::storedTreeWidth(text), width) << text.value_or("none");
}

TEST(DiffScreenDemo, AStepIsItsVerbAndTheRestJoinedWithColons)
{
    EXPECT_FALSE(DiffScreen::demoStep({}));
    const auto step = DiffScreen::demoStep({"file", "app/a:b.ts", "c"});
    ASSERT_TRUE(step);
    EXPECT_EQ(step->verb, "file");
    EXPECT_EQ(step->rest, "app/a:b.ts:c");
    EXPECT_EQ(DiffScreen::demoStep({"next"})->rest, "");
}

TEST(DiffScreenDemo, SelectClampsItsRowsAndANonNumberHeadIsTheRawAnchor)
{
    struct Row {
        std::vector<std::string> parts;
        std::size_t rowCount;
        std::optional<std::pair<std::size_t, std::size_t>> rows;
    };
    const std::vector<Row> table{
        {{"select", "3"}, 10, std::pair{3u, 3u}},
        {{"select", "3", "6"}, 10, std::pair{3u, 6u}},
        {{"select", "6", "3"}, 10, std::pair{6u, 3u}},
        {{"select", "40"}, 10, std::pair{9u, 9u}},
        {{"select", "-4"}, 10, std::pair{0u, 0u}},
        {{"select", "40", "x"}, 10, std::pair{9u, 9u}},
        {{"select", "-2", "x"}, 10, std::pair{0u, 0u}},
        {{"select", "x"}, 10, std::nullopt},
        {{"select"}, 10, std::nullopt},
        {{"select", "2"}, 0, std::nullopt},
    };
    for (const auto& row : table) {
        const auto picked = DiffScreen::demoRows(row.parts, row.rowCount);
        const auto got = picked ? std::optional(std::pair{picked->anchor, picked->head}) : std::nullopt;
        EXPECT_EQ(got, row.rows) << row.parts.size() << " " << row.rowCount;
    }
}

TEST(DiffScreenDemo, CommitNumbersCountFromOneAndAnythingElseIsAllChanges)
{
    const auto commits = commitsNamed({"a", "b", "c"});
    const std::vector<std::pair<std::string, std::optional<std::string>>> rows{
        {"1", "a"}, {"3", "c"}, {"0", std::nullopt}, {"4", std::nullopt}, {"-1", std::nullopt}, {"two", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [number, sha] : rows)
        EXPECT_EQ(DiffScreen::demoCommit(commits, number), sha) << number;
}

} // namespace diffscreenmodeltest
