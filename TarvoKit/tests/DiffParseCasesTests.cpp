// Tricky diffs parsed into files, hunks and rows, compared with the records written out by hand;
// and a diff large enough to be parsed in runs on several threads, which must come out exactly as
// its files parsed one by one.
#include <TarvoKit/Client/DiffFile.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// One line per file, hunk and row: "file path +added -removed", "hunk header", "<marker>old,new|text".
std::string diffRecords(const std::vector<DiffFile>& files)
{
    std::string text;
    auto number = [](const std::optional<std::int64_t>& line) { return line ? std::to_string(*line) : std::string("."); };
    for (const DiffFile& file : files) {
        text += "file " + file.path() + " +" + std::to_string(file.added()) + " -" + std::to_string(file.removed()) + "\n";
        for (const DiffHunk& hunk : file.hunks()) {
            text += "hunk " + hunk.header() + "\n";
            for (const DiffLine& line : hunk.lines()) {
                const char marker = line.kind == DiffLine::Kind::added ? '+' : line.kind == DiffLine::Kind::removed ? '-' : ' ';
                text += marker + number(line.old) + "," + number(line.new_) + "|" + line.text.str() + "\n";
            }
        }
    }
    return text;
}

struct DiffRecordsCase {
    const char* name;
    std::string diff;
    std::string records;
};

class DiffRecordsTable : public ::testing::TestWithParam<DiffRecordsCase> {};

TEST_P(DiffRecordsTable, GiveTheWrittenRecords)
{
    EXPECT_EQ(diffRecords(DiffFile::parse(GetParam().diff)), GetParam().records);
    EXPECT_EQ(diffRecords(DiffFile::parse(std::make_shared<const std::string>(GetParam().diff))), GetParam().records)
        << "rows sharing the text they were given";
}

const std::vector<DiffRecordsCase> diffRecordsCases{
    {"renameWithEdit",
     "diff --git a/old.cpp b/new.cpp\nsimilarity index 90%\nrename from old.cpp\nrename to new.cpp\n"
     "--- a/old.cpp\n+++ b/new.cpp\n@@ -1,2 +1,2 @@\n a\n-b\n+c\n",
     "file new.cpp +1 -1\nhunk @@ -1,2 +1,2 @@ \n 1,1|a\n-2,.|b\n+.,2|c\n"},
    {"pureRenameHasNoHunks",
     "diff --git a/from/x.h b/to/x.h\nsimilarity index 100%\nrename from from/x.h\nrename to to/x.h\n",
     "file to/x.h +0 -0\n"},
    {"modeChangeOnly", "diff --git a/run.sh b/run.sh\nold mode 100644\nnew mode 100755\n", "file run.sh +0 -0\n"},
    {"binaryChange",
     "diff --git a/logo.png b/logo.png\nindex 1111111..2222222 100644\nBinary files a/logo.png and b/logo.png differ\n",
     "file logo.png +0 -0\n"},
    {"noNewlineAtEndMarkersAreNoRows",
     "diff --git a/t.txt b/t.txt\n--- a/t.txt\n+++ b/t.txt\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"
     "\\ No newline at end of file\n",
     "file t.txt +1 -1\nhunk @@ -1,2 +1,2 @@ \n 1,1|a\n-2,.|b\n+.,2|b\n"},
    {"emptyHunkThenARealOne",
     "diff --git a/e b/e\n--- a/e\n+++ b/e\n@@ -0,0 +0,0 @@\n@@ -3,1 +3,1 @@ tail\n-x\n+y\n",
     "file e +1 -1\nhunk @@ -0,0 +0,0 @@ \nhunk @@ -3,1 +3,1 @@ tail\n-3,.|x\n+.,3|y\n"},
    {"carriageReturnsStayInTheRows",
     "diff --git a/w.txt b/w.txt\n--- a/w.txt\n+++ b/w.txt\n@@ -1,2 +1,2 @@\n a\r\n-b\r\n+c\r\n",
     "file w.txt +1 -1\nhunk @@ -1,2 +1,2 @@ \n 1,1|a\r\n-2,.|b\r\n+.,2|c\r\n"},
    {"headerLikeRowsInsideAHunkAreRows",
     "diff --git a/m.md b/m.md\n--- a/m.md\n+++ b/m.md\n@@ -1,2 +1,2 @@\n--- a/x\n+++ b/x\n c\n",
     "file m.md +1 -1\nhunk @@ -1,2 +1,2 @@ \n-1,.|-- a/x\n+.,1|++ b/x\n 2,2|c\n"},
    {"deletedFileKeepsItsPath",
     "diff --git a/gone.txt b/gone.txt\ndeleted file mode 100644\n--- a/gone.txt\n+++ /dev/null\n@@ -1,2 +0,0 @@\n-a\n-b\n",
     "file gone.txt +0 -2\nhunk @@ -1,2 +0,0 @@ \n-1,.|a\n-2,.|b\n"},
    {"contextAfterTheSecondMarkerKeepsLaterMarkers",
     "diff --git a/c.cpp b/c.cpp\n@@ -10,1 +10,1 @@   int main() @@ x  \n-a\n+b\n",
     "file c.cpp +1 -1\nhunk @@ -10,1 +10,1 @@ int main() @@ x\n-10,.|a\n+.,10|b\n"},
    {"unreadableCountsTakeRowsUntilTheNextFile",
     "diff --git a/u b/u\n@@ -x +y @@\n a\n+b\n-c\ndiff --git a/v b/v\n",
     "file u +1 -1\nhunk @@ -1,2 +1,2 @@ \n 1,1|a\n+.,2|b\n-2,.|c\nfile v +0 -0\n"},
    {"countsFarBeyondTheRowsGiven",
     "diff --git a/big b/big\n@@ -1,9223372036854775807 +1,9223372036854775807 @@\n a\n+b\n",
     "file big +1 -0\nhunk @@ -1,1 +1,2 @@ \n 1,1|a\n+.,2|b\n"},
    {"linesAfterTheCountedRowsAreNoRows",
     "diff --git a/k b/k\n@@ -1,1 +1,1 @@\n a\n trailing words\n+late\n",
     "file k +0 -0\nhunk @@ -1,1 +1,1 @@ \n 1,1|a\n"},
    {"gitLineWithoutNewSidePathIsItsOwnName", "diff --git weird\n", "file diff --git weird +0 -0\n"},
    {"hunkHeaderWithoutAnyFileIsDropped", "@@ -1,1 +1,1 @@\n-a\n+b\n", ""},
    {"emptyText", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Diffs, DiffRecordsTable, ::testing::ValuesIn(diffRecordsCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Only the cases whose files each start with "diff --git" can stand next to each other.
TEST(DiffFile, LargeDiffParsesAsItsFilesOneByOne)
{
    std::string diff;
    std::string expected;
    while (diff.size() < (10u << 20)) {
        for (const DiffRecordsCase& c : diffRecordsCases) {
            if (c.diff.rfind("diff --git ", 0) != 0)
                continue;
            diff += c.diff;
            expected += c.records;
        }
    }
    EXPECT_EQ(diffRecords(DiffFile::parse(diff)), expected);
    EXPECT_EQ(diffRecords(DiffFile::parse(std::make_shared<const std::string>(diff))), expected)
        << "every run's rows sharing the one text";
}

TEST(DiffLine, RowsOutliveTheirFilesAndCompareByText)
{
    DiffLine kept;
    {
        const auto files = DiffFile::parse("diff --git a/f b/f\n@@ -1,1 +1,1 @@\n-old row\n+new row\n");
        kept = files.at(0).hunks().at(0).lines().at(1);
    }
    EXPECT_EQ(kept, (DiffLine{DiffLine::Kind::added, "new row", std::nullopt, 1}));
    EXPECT_EQ(kept.text.view(), "new row");
}

TEST(DiffLine, RowsKeepTheTextTheyShareAlive)
{
    auto text = std::make_shared<const std::string>("diff --git a/f b/f\n@@ -1,1 +1,1 @@\n-old row\n+new row\n");
    const std::weak_ptr<const std::string> watched = text;
    std::optional<DiffLine> kept;
    {
        const auto files = DiffFile::parse(std::move(text));
        kept = files.at(0).hunks().at(0).lines().at(0);
    }
    EXPECT_FALSE(watched.expired()) << "the row still shows a piece of the text";
    EXPECT_EQ(kept->text.view(), "old row");
    kept.reset();
    EXPECT_TRUE(watched.expired());
}

} // namespace
