#include <TarvoKit/Client/PrivateFolder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of the test's own under the temporary folder, removed afterwards.
class Scratch {
public:
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "private-folder-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string path(const std::string& name) const { return (fs::path(m_path) / name).string(); }

private:
    std::string m_path;
};

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t modeOf(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

TEST(PrivateFolder, FoldersAreMadeClosedAndEveryFileRenamedOverItsName)
{
    Scratch scratch;
    std::ofstream(scratch.path("victim")) << "the person's own";
    const std::string open = scratch.path("open");
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((open + "/inner").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(scratch.path("victim").c_str(), (open + "/inner/copy.txt").c_str()), 0);

    const PrivateFolder folder = PrivateFolder::open(open, {"inner", "made"});
    ASSERT_TRUE(folder.isOpen()) << folder.error();
    EXPECT_EQ(folder.path(), open + "/inner/made");
    for (const std::string& path : {open, open + "/inner", open + "/inner/made"})
        EXPECT_EQ(modeOf(path) & 07777, mode_t(0700)) << path;

    const PrivateFolder inner = PrivateFolder::open(open, {"inner"});
    ASSERT_TRUE(inner.isOpen()) << inner.error();
    EXPECT_EQ(inner.write("copy.txt", "new bytes"), std::nullopt);
    EXPECT_EQ(contents(scratch.path("victim")), "the person's own");
    EXPECT_TRUE(S_ISREG(modeOf(inner.filePath("copy.txt"))));
    EXPECT_EQ(modeOf(inner.filePath("copy.txt")) & 07777, mode_t(0600));
    EXPECT_EQ(contents(inner.filePath("copy.txt")), "new bytes");
    EXPECT_EQ(inner.write("copy.txt", "again"), std::nullopt);
    EXPECT_EQ(contents(inner.filePath("copy.txt")), "again");
}

TEST(PrivateFolder, WhatIsNoFolderOfTheUsersOrNoSingleNameIsRefused)
{
    Scratch scratch;
    ASSERT_EQ(::mkdir(scratch.path("real").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(scratch.path("real").c_str(), scratch.path("link").c_str()), 0);
    std::ofstream(scratch.path("file")) << "x";
    struct Row {
        const char* name;
        std::string path;
        std::vector<std::string> below;
        const char* error;
    };
    const Row rows[] = {
        {"a link", scratch.path("link"), {}, "it is a link"},
        {"a link below", scratch.path("real"), {"../link"}, "it is not a single name"},
        {"a file", scratch.path("file"), {}, "it is not a folder"},
        {"climbing out", scratch.path("real"), {".."}, "it is not a single name"},
        {"an empty name", scratch.path("real"), {""}, "it is not a single name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PrivateFolder folder = PrivateFolder::open(row.path, row.below);
        EXPECT_FALSE(folder.isOpen());
        EXPECT_EQ(folder.error(), row.error);
        EXPECT_TRUE(folder.write("x", "y").has_value());
    }
    const PrivateFolder real = PrivateFolder::open(scratch.path("real"));
    ASSERT_TRUE(real.isOpen());
    for (const char* name : {"a/b", "..", ""})
        EXPECT_TRUE(real.write(name, "y").has_value()) << name;
    EXPECT_TRUE(fs::is_empty(scratch.path("real")));
}

TEST(PrivateFolder, OnlyAFolderOfTheUsersWithMode0700IsPrivate)
{
    Scratch scratch;
    ASSERT_EQ(::mkdir(scratch.path("closed").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(scratch.path("readable").c_str(), 0700), 0);
    ASSERT_EQ(::chmod(scratch.path("readable").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(scratch.path("closed").c_str(), scratch.path("link").c_str()), 0);
    EXPECT_TRUE(PrivateFolder::isPrivate(scratch.path("closed")));
    EXPECT_FALSE(PrivateFolder::isPrivate(scratch.path("readable")));
    EXPECT_FALSE(PrivateFolder::isPrivate(scratch.path("link")));
    EXPECT_FALSE(PrivateFolder::isPrivate(scratch.path("missing")));
    EXPECT_FALSE(PrivateFolder::isPrivate(""));
}

} // namespace
