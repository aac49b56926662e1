// A parse builds each file's hunks only when asked: what it then gives must be exactly what a
// parse that builds every hunk at once gives, for tricky text, for every cut of it, and for a text
// large enough to be scanned in runs on several threads; copies share one build, and two threads
// asking at once get the same hunks.
#include <TarvoKit/Client/DiffFile.h>

#include <gtest/gtest.h>

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <latch>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<DiffFile> builtFiles(const std::string& diff)
{
    return DiffFile::parseBuilt(std::make_shared<const std::string>(diff));
}

std::vector<DiffFile> lazyFiles(const std::string& diff)
{
    return DiffFile::parse(std::make_shared<const std::string>(diff));
}

// First what every file tells before anything builds its hunks (path, counts, whether it has hunks),
// then its hunks and rows, line numbers included. Stops at the first file that differs, so a fault in
// a large diff reads as one file.
void expectSameFiles(const std::vector<DiffFile>& lazy, const std::vector<DiffFile>& built)
{
    ASSERT_EQ(lazy.size(), built.size());
    for (std::size_t i = 0; i < lazy.size(); ++i) {
        ASSERT_EQ(lazy[i].path(), built[i].path()) << "file " << i;
        ASSERT_EQ(lazy[i].added(), built[i].added()) << "file " << i << " " << built[i].path();
        ASSERT_EQ(lazy[i].removed(), built[i].removed()) << "file " << i << " " << built[i].path();
        ASSERT_EQ(lazy[i].hasHunks(), built[i].hasHunks()) << "file " << i << " " << built[i].path();
    }
    for (std::size_t i = 0; i < lazy.size(); ++i) {
        const std::vector<DiffHunk>& lazyHunks = lazy[i].hunks();
        const std::vector<DiffHunk>& builtHunks = built[i].hunks();
        ASSERT_EQ(lazyHunks.size(), builtHunks.size()) << "file " << i << " " << built[i].path();
        for (std::size_t h = 0; h < lazyHunks.size(); ++h) {
            ASSERT_EQ(lazyHunks[h].header(), builtHunks[h].header()) << "file " << i << " " << built[i].path();
            ASSERT_TRUE(lazyHunks[h].lines() == builtHunks[h].lines())
                << "the rows of hunk " << h << " of file " << i << " " << built[i].path();
        }
    }
}

struct LazyCase {
    const char* name;
    std::string diff;
};

const std::vector<LazyCase> lazyCases{
    {"renameThenEdit",
     "diff --git a/old.cpp b/new.cpp\nsimilarity index 90%\nrename from old.cpp\nrename to new.cpp\n"
     "--- a/old.cpp\n+++ b/new.cpp\n@@ -1,2 +1,2 @@\n a\n-b\n+c\n"
     "diff --git a/from/x.h b/to/x.h\nsimilarity index 100%\nrename from from/x.h\nrename to to/x.h\n"},
    {"binaryBetweenTexts",
     "diff --git a/a.txt b/a.txt\n--- a/a.txt\n+++ b/a.txt\n@@ -1 +1 @@\n-x\n+y\n"
     "diff --git a/logo.png b/logo.png\nindex 1111111..2222222 100644\nBinary files a/logo.png and b/logo.png differ\n"
     "diff --git a/b.txt b/b.txt\n--- a/b.txt\n+++ b/b.txt\n@@ -2,0 +3,2 @@ tail\n+p\n+q\n"},
    {"noNewlineAtEnd",
     "diff --git a/n b/n\n--- a/n\n+++ b/n\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n"
     "\\ No newline at end of file\n"},
    {"emptyHunks",
     "diff --git a/e b/e\n--- a/e\n+++ b/e\n@@ -0,0 +0,0 @@\n@@ -3,0 +3,0 @@ nothing\n@@ -5,1 +5,1 @@\n-u\n+v\n"},
    {"crlfLines",
     "diff --git a/w.bat b/w.bat\r\n--- a/w.bat\r\n+++ b/w.bat\r\n@@ -1,2 +1,2 @@\r\n echo\r\n-old\r\n+new\r\n"},
    {"fileWithoutHunksAmongOthers",
     "diff --git a/m.sh b/m.sh\nold mode 100644\nnew mode 100755\n"
     "diff --git a/k b/k\n--- a/k\n+++ b/k\n@@ -1 +1,2 @@\n k\n+l\n"
     "diff --git a/gone b/gone\ndeleted file mode 100644\n"},
    {"headerLikeLinesInsideHunks",
     "diff --git a/h b/h\n--- a/h\n+++ b/h\n@@ -1,3 +1,3 @@\n--- a/not-a-file\n++++ b/not-a-file\n"
     " diff --git a/x b/x\n-z\n+@@ -9 +9 @@\n"
     "@@ -20,2 +20,2 @@ next\n+++ b/inside\n-a\n-b\n+c\n"},
    {"plainUnifiedWithoutGitLines",
     "--- a/one\n+++ b/one\n@@ -1 +1 @@\n-1\n+2\n--- a/two\n+++ b/two\n@@ -4,2 +4 @@\n x\n-y\n"
     "+++ /dev/null\n@@ -1 +0,0 @@\n-lost\n+++ b/three\n@@ -1 +1 @@\n-3\n+4\n"},
    {"hunksBeforeAnyFile", "@@ -1 +1 @@\n-a\n+b\n+++ b/later\n@@ -1 +1 @@\n-c\n+d\n"},
    {"uncountedAndStrayLines",
     "diff --git a/u b/u\n@@ -x +y @@ odd\n+a\nstray text\n-b\n\n c\n"
     "diff --git a/v b/v\n@@ -1,3 +1,3 @@\n a\n\n-b\n+c\n\n\n"},
    {"truncatedInsideAHunk", "diff --git a/t b/t\n--- a/t\n+++ b/t\n@@ -1,5 +1,6 @@\n a\n-b\n+c\n d"},
    {"truncatedInsideAHeader", "diff --git a/t b/t\n--- a/t\n+++ b/t\n@@ -1,2 +1,2 @@\n a\n b\ndiff --git a/s b"},
    {"emptyText", ""},
    {"onlyLineFeeds", "\n\n\n"},
};

void PrintTo(const LazyCase& c, std::ostream* out)
{
    *out << c.name;
}

class LazyParseTable : public ::testing::TestWithParam<LazyCase> {};

TEST_P(LazyParseTable, GivesTheFilesOfAParseThatBuildsEverything)
{
    expectSameFiles(lazyFiles(GetParam().diff), builtFiles(GetParam().diff));
}

TEST_P(LazyParseTable, GivesThemForEveryCutOfTheText)
{
    const std::string& diff = GetParam().diff;
    for (std::size_t length = 0; length <= diff.size(); ++length) {
        const std::string cut = diff.substr(0, length);
        SCOPED_TRACE("cut after " + std::to_string(length) + " bytes");
        ASSERT_NO_FATAL_FAILURE(expectSameFiles(lazyFiles(cut), builtFiles(cut)));
    }
}

INSTANTIATE_TEST_SUITE_P(DiffFile, LazyParseTable, ::testing::ValuesIn(lazyCases),
                         [](const ::testing::TestParamInfo<LazyCase>& info) { return std::string(info.param.name); });

// Every tricky case over and over, past the size at which the scan splits the text into runs. Made
// and fully parsed once for the tests that use it: under the sanitizers each parse takes seconds.
const std::string& largeDiff()
{
    static const std::string diff = [] {
        std::string made;
        for (int round = 0; made.size() < (9u << 20); ++round) {
            for (const LazyCase& c : lazyCases) {
                made += "diff --git a/r" + std::to_string(round) + " b/r" + std::to_string(round) + "/" + c.name + "\n";
                made += c.diff;
                if (!made.empty() && made.back() != '\n')
                    made += '\n';
            }
        }
        return made;
    }();
    return diff;
}

const std::vector<DiffFile>& largeDiffBuilt()
{
    static const std::vector<DiffFile> files = builtFiles(largeDiff());
    return files;
}

TEST(LazyDiffParse, AScanInRunsGivesTheFilesOfAParseThatBuildsEverything)
{
    expectSameFiles(lazyFiles(largeDiff()), largeDiffBuilt());
}

// One file of several megabytes, whose rows the parse builds at once, between two small ones it leaves.
TEST(LazyDiffParse, AFileTooLargeToBuildWhenShownGivesTheSameFiles)
{
    std::string diff = "diff --git a/small b/small\n--- a/small\n+++ b/small\n@@ -1 +1 @@\n-a\n+b\n";
    diff += "diff --git a/large b/large\n--- a/large\n+++ b/large\n@@ -1,133333 +1,66667 @@\n";
    for (int line = 0; line < 200000; ++line)
        diff += (line % 3 == 0 ? "-old " : line % 3 == 1 ? "+new " : "-gone ") + std::to_string(line) + "\n";
    diff += "diff --git a/last b/last\n--- a/last\n+++ b/last\n@@ -1 +1 @@\n-c\n+d\n";
    ASSERT_GT(diff.size(), 2u << 20);
    expectSameFiles(lazyFiles(diff), builtFiles(diff));
}

std::vector<boost::uuids::uuid> hunkIDs(const DiffFile& file)
{
    std::vector<boost::uuids::uuid> ids;
    for (const DiffHunk& hunk : file.hunks())
        ids.push_back(hunk.id());
    return ids;
}

TEST(LazyDiffParse, CopiesShareOneBuildOfTheHunks)
{
    const std::vector<DiffFile> files = DiffFile::parse(std::string(lazyCases.at(1).diff));
    ASSERT_EQ(files.size(), 3u);
    const std::vector<DiffFile> copies = files;
    // The copy builds first; the original must show the very same hunks.
    const std::vector<boost::uuids::uuid> fromCopy = hunkIDs(copies.at(2));
    ASSERT_EQ(fromCopy.size(), 1u);
    EXPECT_EQ(hunkIDs(files.at(2)), fromCopy);
    EXPECT_EQ(&files.at(2).hunks(), &copies.at(2).hunks()) << "built once for both";
    EXPECT_EQ(hunkIDs(files.at(2)), fromCopy) << "asking again builds nothing new";
}

TEST(LazyDiffParse, HunksGivenToOneCopyLeaveTheOthersAlone)
{
    const std::vector<DiffFile> files = DiffFile::parse(std::string(lazyCases.at(1).diff));
    DiffFile logo = files.at(1);
    ASSERT_FALSE(logo.hasHunks());
    logo.setHunks({DiffHunk(1, 1, "given", std::nullopt, std::string_view("+drawn"))});
    EXPECT_TRUE(logo.hasHunks());
    ASSERT_EQ(logo.hunks().size(), 1u);
    EXPECT_EQ(logo.hunks().front().header(), "@@ -1,0 +1,1 @@ given");
    EXPECT_FALSE(files.at(1).hasHunks());
    EXPECT_TRUE(files.at(1).hunks().empty());
}

TEST(LazyDiffParse, ThreadsAskingAtOnceGetTheSameHunks)
{
    const std::vector<DiffFile> files = DiffFile::parse(largeDiff());
    ASSERT_GT(files.size(), 1000u);
    constexpr std::size_t threadCount = 4;
    std::vector<std::vector<std::vector<boost::uuids::uuid>>> seen(threadCount);
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            // Each thread its own copies, all sharing the files' hunks, walked in the same order so
            // that the threads meet on the same file.
            const std::vector<DiffFile> mine = files;
            start.arrive_and_wait();
            for (const DiffFile& file : mine)
                seen[t].push_back(hunkIDs(file));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t t = 1; t < threadCount; ++t)
        EXPECT_EQ(seen[t], seen[0]) << "thread " << t;
    expectSameFiles(files, largeDiffBuilt());
}

} // namespace
