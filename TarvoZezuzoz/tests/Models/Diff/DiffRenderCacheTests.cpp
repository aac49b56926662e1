// The diff render cache: entry keys, sharing and the clear-all overflow, rows and hunk starts, code
// coloured once per row, results of an older generation dropped, and the tree rebuilt only when
// the file list's key changes.

#include <TarvoZezuzoz/Models/Diff/DiffRenderCache.h>

#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

DiffHunk cacheHunk(std::size_t count, std::int64_t start = 1)
{
    std::vector<std::string> lines;
    for (std::size_t index = 0; index < count; ++index)
        lines.push_back("+const value" + std::to_string(index) + " = " + std::to_string(index) + ";");
    return DiffHunk(start, start, "", std::nullopt, lines);
}

std::vector<DiffHunk> cacheHunks(const std::vector<std::size_t>& counts)
{
    std::vector<DiffHunk> hunks;
    std::int64_t start = 1;
    for (const std::size_t count : counts) {
        hunks.push_back(cacheHunk(count, start));
        start += std::int64_t(count) + 10;
    }
    return hunks;
}

std::string upperCaseText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

DiffFile cacheFile(std::string path, std::vector<DiffHunk> hunks, bool inProgress = false, std::int64_t added = 1)
{
    return DiffFile(std::move(path), added, 0, std::nullopt, std::move(hunks), inProgress);
}

} // namespace

TEST(DiffRenderCacheKeys, JoinPathVersionFirstHunkIdAndCountWithNulCharacters)
{
    const std::vector<DiffHunk> hunks = cacheHunks({2, 3});
    const std::string id = upperCaseText(boost::uuids::to_string(hunks.front().id()));
    ASSERT_EQ(id.size(), 36u);
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string path;
        std::string version;
        std::vector<DiffHunk> hunks;
        std::string key;
    };
    const std::vector<Case> cases{
        {"no hunks",
         "a.ts",
         "v1",
         {},
         "a.ts\0v1\0\0"s
         "0"},
        {"two hunks", "src/b.cpp", "k", hunks, "src/b.cpp\0k\0"s + id + "\0"s + "2"},
        {"no version", "c", "", hunks, "c\0\0"s + id + "\0"s + "2"},
    };
    for (const Case& item : cases)
        EXPECT_EQ(DiffRenderCache::entryKey(item.path, item.version, item.hunks), item.key) << item.name;
}

TEST(DiffRenderCacheEntries, RowsAndStartsFollowTheHunksInOrder)
{
    struct Case {
        const char* name;
        std::vector<std::size_t> counts;
        std::size_t rows;
        std::vector<std::size_t> starts;
    };
    const std::vector<Case> cases{
        {"three, none and two lines", {3, 0, 2}, 5, {0, 3, 3}},
        {"no hunks", {}, 0, {}},
        {"one hunk", {4}, 4, {0}},
        {"an empty last hunk", {2, 0}, 2, {0, 2}},
    };
    for (const Case& item : cases) {
        const DiffRenderCache::Entry entry(cacheHunks(item.counts), false);
        EXPECT_EQ(entry.lines().size(), item.rows) << item.name;
        EXPECT_EQ(entry.starts(), item.starts) << item.name;
        EXPECT_EQ(entry.colouredCount(), 0u) << item.name;
    }
}

TEST(DiffRenderCacheEntries, TheSameKeyGivesTheSameEntryAndAnyOtherKeyANewOne)
{
    DiffRenderCache cache;
    const std::vector<DiffHunk> hunks = cacheHunks({2});
    const auto first = cache.entry("a.ts", "v1", hunks, false);
    EXPECT_EQ(cache.entry("a.ts", "v1", hunks, true), first) << "the prose flag is not compared";
    EXPECT_TRUE(!first->prose());
    EXPECT_NE(cache.entry("a.ts", "v2", hunks, false), first) << "another version";
    EXPECT_NE(cache.entry("a.ts", "v1", cacheHunks({2}), false), first) << "a parse again gives fresh hunk ids";
    EXPECT_NE(cache.entry("b.ts", "v1", hunks, false), first) << "another path";
    EXPECT_EQ(cache.entryCount(), 4u);
    EXPECT_EQ(cache.entry("a.ts", "v1", hunks, false), first) << "the old entry stays until an overflow";
}

TEST(DiffRenderCacheEntries, OverflowEmptiesTheWholeMapButNeverForAKeyAlreadyStored)
{
    struct Case {
        const char* name;
        std::size_t stored;
        bool askStoredKey;
        std::size_t after;
    };
    const std::vector<Case> cases{
        {"32 stored, a new key", 32, false, 33},
        {"33 stored, a new key", 33, false, 1},
        {"33 stored, a stored key", 33, true, 33},
    };
    const std::vector<DiffHunk> hunks = cacheHunks({1});
    for (const Case& item : cases) {
        DiffRenderCache cache;
        for (std::size_t index = 0; index < item.stored; ++index)
            cache.entry("file" + std::to_string(index), "v", hunks, false);
        ASSERT_EQ(cache.entryCount(), item.stored) << item.name;
        const std::string path = item.askStoredKey ? "file0" : "new";
        const auto entry = cache.entry(path, "v", hunks, false);
        EXPECT_EQ(cache.entryCount(), item.after) << item.name;
        EXPECT_EQ(cache.entry(path, "v", hunks, false), entry) << item.name;
    }
}

TEST(DiffRenderCacheEntries, AnEntryOutlivesTheCacheDroppingIt)
{
    DiffRenderCache cache;
    const std::vector<DiffHunk> hunks = cacheHunks({3});
    const auto held = cache.entry("kept.ts", "v", hunks, false);
    for (std::size_t index = 0; index < 40; ++index)
        cache.entry("other" + std::to_string(index), "v", hunks, false);
    EXPECT_NE(cache.entry("kept.ts", "v", hunks, false), held) << "dropped by an overflow";
    EXPECT_EQ(held->lines().size(), 3u);
    EXPECT_FALSE(held->code(1).empty());
}

TEST(DiffRenderCacheCode, EachRowIsColouredOnceAndOnlyWhenAskedFor)
{
    const DiffRenderCache::Entry entry(cacheHunks({3}), false);
    EXPECT_EQ(entry.coloured(1), nullptr);
    const DiffRenderCache::Tokens& first = entry.code(1);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(entry.colouredCount(), 1u);
    EXPECT_EQ(&entry.code(1), &first) << "the stored tokens, not coloured again";
    EXPECT_EQ(entry.coloured(1), &first);
    EXPECT_TRUE(entry.code(3).empty()) << "a row the entry lacks";
    EXPECT_TRUE(entry.code(std::size_t(-1)).empty());
    EXPECT_EQ(entry.colouredCount(), 1u);
}

TEST(DiffRenderCacheColouring, AResultIsStoredForItsGenerationAndDroppedAfterANewOne)
{
    struct Case {
        const char* name;
        bool newGenerationBeforeApply;
        bool stored;
    };
    const std::vector<Case> cases{{"current", false, true}, {"stale", true, false}};
    for (const Case& item : cases) {
        DiffRenderCache cache;
        const auto entry = cache.entry("a.ts", "v", cacheHunks({5}), false);
        const DiffRenderCache::Colouring colouring = DiffRenderCache::colourRows(entry, cache.generation(), 1, 4);
        EXPECT_EQ(colouring.rows.size(), 3u) << item.name;
        if (item.newGenerationBeforeApply)
            cache.nextGeneration();
        EXPECT_EQ(cache.apply(colouring), item.stored) << item.name;
        EXPECT_EQ(entry->colouredCount(), item.stored ? 3u : 0u) << item.name;
        EXPECT_EQ(entry->coloured(2) != nullptr, item.stored) << item.name;
        EXPECT_EQ(entry->coloured(4), nullptr) << item.name;
    }
}

TEST(DiffRenderCacheColouring, RowsPastTheEntryAreLeftOut)
{
    DiffRenderCache cache;
    const auto entry = cache.entry("a.ts", "v", cacheHunks({2}), false);
    const DiffRenderCache::Colouring colouring = DiffRenderCache::colourRows(entry, cache.generation(), 1, 50);
    EXPECT_EQ(colouring.rows.size(), 1u);
    EXPECT_TRUE(cache.apply(colouring));
    EXPECT_EQ(entry->colouredCount(), 1u);
}

TEST(DiffRenderCacheTree, IsBuiltAgainOnlyWhenPathsFirstHunksOrMarksChange)
{
    std::vector<DiffHunk> first = cacheHunks({1});
    std::vector<DiffHunk> second = cacheHunks({2});
    const std::vector<DiffFile> files{cacheFile("src/a.ts", first), cacheFile("src/b.ts", second)};
    struct Case {
        const char* name;
        std::vector<DiffFile> files;
        bool rebuilt;
    };
    const std::vector<Case> cases{
        {"the same files", files, false},
        {"only a count changed", {cacheFile("src/a.ts", first, false, 9), files[1]}, false},
        {"another order", {files[1], files[0]}, true},
        {"a file marked in progress", {cacheFile("src/a.ts", first, true), files[1]}, true},
        {"a file parsed again", {cacheFile("src/a.ts", cacheHunks({1})), files[1]}, true},
    };
    for (const Case& item : cases) {
        DiffRenderCache cache;
        const std::vector<DiffTreeNode>& built = cache.tree(files);
        const std::vector<DiffTreeNode> before = built;
        const DiffTreeNode* storage = built.data();
        const std::vector<DiffTreeNode>& again = cache.tree(item.files);
        EXPECT_EQ(again.data() != storage || again != before, item.rebuilt) << item.name;
        if (!item.rebuilt)
            EXPECT_EQ(again.data(), storage) << item.name;
    }
}

TEST(DiffRenderCacheTree, AnEmptyFileListMatchesTheEmptyStartingTree)
{
    DiffRenderCache cache;
    EXPECT_TRUE(cache.tree({}).empty());
    EXPECT_FALSE(cache.tree({cacheFile("a.ts", cacheHunks({1}))}).empty());
}
