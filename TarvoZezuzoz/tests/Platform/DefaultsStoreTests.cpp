#include <TarvoZezuzoz/Platform/DefaultsStore.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

class Defaults : public ::testing::Test {
protected:
    QString path() const { return QDir(folder.path()).filePath("defaults.ini"); }
    QTemporaryDir folder;
};

TEST_F(Defaults, ValuesSurviveAReopen)
{
    {
        DefaultsStore store(path());
        store.setBool("flag", true);
        store.setString("word", "panel");
        store.setStringList("list", {"task:ATL-1"});
        store.setStringList("empty", {});
        store.setData("bytes", std::string("\x00\x01{}", 4));
        store.sync();
    }
    DefaultsStore reopened(path());
    EXPECT_EQ(reopened.storedBool("flag"), true);
    EXPECT_EQ(reopened.string("word"), "panel");
    EXPECT_EQ(reopened.stringList("list"), (std::vector<std::string>{"task:ATL-1"})) << "a list of one read back as a text";
    EXPECT_EQ(reopened.stringList("empty"), std::vector<std::string>{});
    EXPECT_EQ(reopened.data("bytes"), std::string("\x00\x01{}", 4));
}

TEST_F(Defaults, MissingKeysReadAsNothing)
{
    DefaultsStore store(path());
    EXPECT_FALSE(store.contains("absent"));
    EXPECT_FALSE(store.boolValue("absent"));
    EXPECT_FALSE(store.storedBool("absent"));
    EXPECT_FALSE(store.string("absent"));
    EXPECT_FALSE(store.stringList("absent"));
    EXPECT_FALSE(store.data("absent"));
}

struct FlagCase {
    const char* name;
    std::string stored;
    std::optional<bool> flag;
};

class StoredFlag : public Defaults, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(StoredFlag, ReadsOnlyFlagWords)
{
    DefaultsStore store(path());
    store.setString("key", GetParam().stored);
    EXPECT_EQ(store.storedBool("key"), GetParam().flag);
    EXPECT_EQ(store.boolValue("key"), GetParam().flag.value_or(false));
}

INSTANTIATE_TEST_SUITE_P(Defaults, StoredFlag,
                         ::testing::Values(FlagCase{"yes", "YES", true}, FlagCase{"trueWord", "true", true}, FlagCase{"one", "1", true},
                                           FlagCase{"no", "no", false}, FlagCase{"zero", "0", false},
                                           FlagCase{"sometimes", "sometimes", std::nullopt}, FlagCase{"empty", "", std::nullopt}),
                         [](const auto& row) { return std::string(row.param.name); });

struct ListCase {
    const char* name;
    std::string text;
    std::optional<std::vector<std::string>> list;
};

class StoredList : public Defaults, public ::testing::WithParamInterface<ListCase> {};

TEST_P(StoredList, ReadsOnlyAListOfTexts)
{
    EXPECT_EQ(DefaultsStore::listFromText(GetParam().text), GetParam().list);
}

INSTANTIATE_TEST_SUITE_P(Defaults, StoredList,
                         ::testing::Values(ListCase{"texts", R"(["a","b"])", std::vector<std::string>{"a", "b"}},
                                           ListCase{"mixed", R"(["a",1])", std::nullopt}, ListCase{"object", R"({"a":"b"})", std::nullopt},
                                           ListCase{"plainText", "task:ATL-1", std::nullopt}, ListCase{"empty", "", std::nullopt}),
                         [](const auto& row) { return std::string(row.param.name); });

// Launch arguments answer for this run and never reach the file.
TEST_F(Defaults, LaunchArgumentsLayOverTheFileWithoutWritingIt)
{
    {
        DefaultsStore store(path(), {"app", "-destination", "inbox", "-inspector", "NO", "-last"});
        store.setString("destination", "stored");
        EXPECT_EQ(store.string("destination"), "inbox");
        EXPECT_EQ(store.storedBool("inspector"), false);
        EXPECT_TRUE(store.contains("inspector"));
        EXPECT_FALSE(store.contains("last")) << "a key given last has no value";
        store.sync();
    }
    DefaultsStore reopened(path());
    EXPECT_EQ(reopened.string("destination"), "stored");
    EXPECT_FALSE(reopened.contains("inspector"));
}

TEST_F(Defaults, TheFirstOccurrenceOfALaunchKeyCounts)
{
    EXPECT_EQ(DefaultsStore::launchValue({"app", "-task", "A", "-task", "B"}, "task"), "A");
    EXPECT_FALSE(DefaultsStore::launchValue({"app", "task", "A"}, "task"));
}

} // namespace
