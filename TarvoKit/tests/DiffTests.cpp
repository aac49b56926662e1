#include <TarvoKit/Client/DiffFile.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string diffFixture(const std::string& name)
{
    std::ifstream file(std::string(TARVOKIT_FIXTURES) + "/client/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

using Kind = DiffLine::Kind;

DiffLine row(Kind kind, std::string text, std::optional<std::int64_t> old, std::optional<std::int64_t> new_)
{
    return {kind, std::move(text), old, new_};
}

TEST(DiffFile, GitDiffOfSeveralFiles)
{
    const auto files = DiffFile::parse(diffFixture("multi-file.diff"));
    ASSERT_EQ(files.size(), 4u);

    EXPECT_EQ(files[0].path(), "src/app.cpp");
    EXPECT_EQ(files[0].added(), 2);
    EXPECT_EQ(files[0].removed(), 1);
    ASSERT_EQ(files[0].hunks().size(), 1u);
    const DiffHunk& hunk = files[0].hunks()[0];
    EXPECT_EQ(hunk.header(), "@@ -10,4 +10,5 @@ int main()");
    EXPECT_EQ(hunk.lines(), (std::vector<DiffLine>{
                                row(Kind::context, "int main()", 10, 10),
                                row(Kind::context, "{", 11, 11),
                                row(Kind::removed, "    return run();", 12, std::nullopt),
                                row(Kind::added, "    setup();", std::nullopt, 12),
                                row(Kind::added, "    return run(argc, argv);", std::nullopt, 13),
                                row(Kind::context, "}", 13, 14),
                            }));

    // A move and a binary change are files without rows; a deletion keeps its "diff --git" path
    // and the marker for a missing final line feed is no row.
    EXPECT_EQ(files[1].path(), "docs/new.md");
    EXPECT_TRUE(files[1].hunks().empty());
    EXPECT_EQ(files[2].path(), "assets/logo.png");
    EXPECT_EQ(files[2].added() + files[2].removed(), 0);
    EXPECT_EQ(files[3].path(), "gone.txt");
    EXPECT_EQ(files[3].removed(), 2);
    ASSERT_EQ(files[3].hunks().size(), 1u);
    EXPECT_EQ(files[3].hunks()[0].header(), "@@ -1,2 +0,0 @@ ");
}

// Each hunk takes exactly the rows its header counts, so the next file's "---"/"+++" lines are
// headers, not rows of the previous hunk.
TEST(DiffFile, PlainUnifiedDiffOfTwoFiles)
{
    const auto files = DiffFile::parse(diffFixture("plain-two-files.diff"));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path(), "one.txt");
    EXPECT_EQ(files[0].added(), 1);
    EXPECT_EQ(files[0].removed(), 1);
    EXPECT_EQ(files[0].hunks()[0].lines().size(), 3u);
    EXPECT_EQ(files[1].path(), "two.txt");
    EXPECT_EQ(files[1].added(), 1);
    EXPECT_EQ(files[1].removed(), 0);
    ASSERT_EQ(files[1].hunks().size(), 1u);
    EXPECT_EQ(files[1].hunks()[0].header(), "@@ -3,1 +3,2 @@ section");
}

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<std::string> paths;
    // The headers of the first file's hunks.
    std::vector<std::string> headers;
};

class DiffParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DiffParseTable, FilesAndHeaders)
{
    const ParseCase& c = GetParam();
    const auto files = DiffFile::parse(c.text);
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back(file.path());
    EXPECT_EQ(paths, c.paths);
    std::vector<std::string> headers;
    if (!files.empty())
        for (const auto& hunk : files[0].hunks())
            headers.push_back(hunk.header());
    EXPECT_EQ(headers, c.headers);
}

const std::vector<ParseCase> parseCases{
        ParseCase{"empty", "", {}, {}},
        ParseCase{"onlyLineFeeds", "\n\n\n", {}, {}},
        ParseCase{"hunksWithoutPath", "@@ -1,1 +1,1 @@\n-a\n+b\n", {}, {}},
        ParseCase{"lastLineIsDiffGit", "diff --git a/x b/x", {"x"}, {}},
        ParseCase{"twoDiffGitLines", "diff --git a/x b/x\ndiff --git a/y b/y\n", {"x", "y"}, {}},
        ParseCase{"diffGitWithoutB", "diff --git weird", {"diff --git weird"}, {}},
        ParseCase{"plusPathLosesB", "--- a/f\n+++ b/f\n@@ -1 +1 @@\n-a\n+b\n", {"f"}, {"@@ -1,1 +1,1 @@ "}},
        ParseCase{"newFile", "+++ b/n\n@@ -0,0 +1,3 @@\n+a\n+b\n+c\n", {"n"}, {"@@ -0,0 +1,3 @@ "}},
        ParseCase{"bareAtAt", "+++ b/n\n@@\n a\n", {"n"}, {"@@ -1,1 +1,1 @@ "}},
        ParseCase{"contextKeepsLaterAtAt", "+++ b/n\n@@ -1 +1 @@  fn() @@ x  \n a\n", {"n"},
                  {"@@ -1,1 +1,1 @@ fn() @@ x"}},
        ParseCase{"emptyLineInsideHunkIsItsLastContextRow", "+++ b/n\n@@ -1,2 +1,2 @@\n a\n\n b\n", {"n"},
                  {"@@ -1,2 +1,2 @@ "}},
        // A header without counts means one row on each side, as unified diffs write it.
        ParseCase{"uncountedHeaderTakesOneRow", "+++ b/n\n@@ -5 +7 @@\n a\n b\n+c\n", {"n"}, {"@@ -5,1 +7,1 @@ "}},
        ParseCase{"unreadableHeaderTakesRowsUntilEnd", "+++ b/n\n@@ -x +y @@\n a\n+b\n", {"n"},
                  {"@@ -1,1 +1,2 @@ "}}};

INSTANTIATE_TEST_SUITE_P(Diffs, DiffParseTable, ::testing::ValuesIn(parseCases),
                         [](const auto& row) { return std::string(row.param.name); });

struct RowsCase {
    const char* name;
    std::string text;
    // The rows of the first file's first hunk.
    std::vector<DiffLine> rows;
    std::int64_t added = 0;
    std::int64_t removed = 0;
};

class DiffRowsTable : public ::testing::TestWithParam<RowsCase> {};

TEST_P(DiffRowsTable, RowsOfTheFirstHunk)
{
    const RowsCase& c = GetParam();
    const auto files = DiffFile::parse("+++ b/f\n" + c.text);
    ASSERT_EQ(files.size(), 1u);
    ASSERT_FALSE(files[0].hunks().empty());
    EXPECT_EQ(files[0].hunks()[0].lines(), c.rows);
    EXPECT_EQ(files[0].added(), c.added);
    EXPECT_EQ(files[0].removed(), c.removed);
}

const std::vector<RowsCase> rowsCases{
        RowsCase{"emptyContextRowInTheMiddle", "@@ -1,3 +1,3 @@\n a\n\n-b\n+c\n",
                 {row(Kind::context, "a", 1, 1), row(Kind::context, "", 2, 2), row(Kind::removed, "b", 3, std::nullopt),
                  row(Kind::added, "c", std::nullopt, 3)},
                 1, 1},
        RowsCase{"emptyContextRowsAtTheEnd", "@@ -4,3 +4,4 @@\n+x\n a\n\n\n",
                 {row(Kind::added, "x", std::nullopt, 4), row(Kind::context, "a", 4, 5), row(Kind::context, "", 5, 6),
                  row(Kind::context, "", 6, 7)},
                 1, 0},
        RowsCase{"cutHunkGainsNoRowFromTheFinalLineFeed", "@@ -1,2 +1,2 @@\n a\n",
                 {row(Kind::context, "a", 1, 1)}, 0, 0},
        RowsCase{"emptyLineAfterTheCountsAreMetIsNoRow", "@@ -1,1 +1,1 @@\n a\n\n\n",
                 {row(Kind::context, "a", 1, 1)}, 0, 0},
        RowsCase{"emptyLineWhenOnlyAddedRowsAreLeftIsNoRow", "@@ -1,1 +1,2 @@\n a\n\n+b\n",
                 {row(Kind::context, "a", 1, 1), row(Kind::added, "b", std::nullopt, 2)}, 1, 0},
        RowsCase{"emptyLineInHunkWithoutCountsIsNoRow", "@@ -x +y @@\n a\n\n+b\n",
                 {row(Kind::context, "a", 1, 1), row(Kind::added, "b", std::nullopt, 2)}, 1, 0},
        RowsCase{"emptyContextRowBeforeTheNextHunk", "@@ -1,2 +1,2 @@\n-a\n+b\n\n@@ -9,1 +9,1 @@\n c\n",
                 {row(Kind::removed, "a", 1, std::nullopt), row(Kind::added, "b", std::nullopt, 1),
                  row(Kind::context, "", 2, 2)},
                 1, 1}};

INSTANTIATE_TEST_SUITE_P(Diffs, DiffRowsTable, ::testing::ValuesIn(rowsCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(DiffFile, NewFileRowsNumberFromOne)
{
    const auto files = DiffFile::parse("+++ b/n\n@@ -0,0 +1,3 @@\n+a\n+b\n+c\n");
    ASSERT_EQ(files.size(), 1u);
    const auto& lines = files[0].hunks()[0].lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], row(Kind::added, "c", std::nullopt, 3));
    EXPECT_EQ(files[0].added(), 3);
}

TEST(DiffHunk, BodyConstructorKeepsFinalEmptyLine)
{
    const DiffHunk hunk(4, 9, "ctx", 2, " same\n+new\n");
    EXPECT_EQ(hunk.lines(), (std::vector<DiffLine>{
                                row(Kind::context, "same", 4, 9),
                                row(Kind::added, "new", std::nullopt, 10),
                                row(Kind::context, "", 5, 11),
                            }));
    EXPECT_EQ(hunk.header(), "@@ -4,2 +9,3 @@ ctx");
    EXPECT_EQ(hunk.step(), 2);
    EXPECT_NE(hunk.id(), DiffHunk(4, 9, "ctx", 2, " same\n+new\n").id());
}

TEST(DiffCommit, FromProtocolRecord)
{
    Wire::DiffCommit wire;
    wire.sha = "abcde";
    wire.subject = "Fix";
    wire.author = "ada";
    wire.at = 1500;
    wire.added = 3;
    wire.removed = 1;
    wire.files.resize(2);
    wire.truncated = true;
    const DiffCommit commit(wire);
    EXPECT_EQ(commit.shortSHA(), "abcde");
    EXPECT_EQ(commit.at.time_since_epoch(), std::chrono::milliseconds(1500));
    EXPECT_EQ(commit.fileCount, 2);
    EXPECT_TRUE(commit.truncated);
    EXPECT_EQ(DiffCommit(DiffCommit(wire)), commit);
    wire.sha = "0123456789";
    EXPECT_EQ(DiffCommit(wire).shortSHA(), "0123456");
}

} // namespace
