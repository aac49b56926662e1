// The session's secrets file: private, fresh each time, never written through a link.
#include "secrets/Scrubber.h"

#include "Support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class EnvFile : public runner_test::TempHome {};

fs::perms mode_of(const fs::path& path) { return fs::symlink_status(path).permissions() & fs::perms::all; }

TEST_F(EnvFile, PrivateFileInAPrivateFolder) {
    const auto id = wire::Uuid::v4();
    auto path = secrets::env_file(id, {{"API_KEY", "it's"}, {"bad-name", "x"}, {"MULTI", "a\nb"}});
    ASSERT_TRUE(path) << path.error().chain();
    EXPECT_EQ(*path, home / ".config/tarvo/secrets" / (id.text() + ".env"));
    EXPECT_EQ(runner_test::read_file(*path), "API_KEY='it'\\''s'\nMULTI='a\nb'\n");
    EXPECT_EQ(mode_of(*path), fs::perms(0600));
    EXPECT_EQ(mode_of(path->parent_path()), fs::perms(0700));
}

TEST_F(EnvFile, ALinkPlantedAtThePathIsReplacedNotFollowed) {
    const auto id = wire::Uuid::v4();
    const fs::path folder = home / ".config/tarvo/secrets";
    fs::create_directories(folder);
    const fs::path target = root / "target.txt";
    runner_test::write_file(target, "untouched");
    fs::create_symlink(target, folder / (id.text() + ".env"));
    auto path = secrets::env_file(id, {{"K", "value-1"}});
    ASSERT_TRUE(path) << path.error().chain();
    EXPECT_EQ(runner_test::read_file(target), "untouched");
    EXPECT_FALSE(fs::is_symlink(*path));
    EXPECT_EQ(runner_test::read_file(*path), "K='value-1'\n");
}

TEST_F(EnvFile, AnOpenFolderIsNarrowedAndALinkedFolderRefused) {
    const fs::path folder = home / ".config/tarvo/secrets";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms(0755));
    ASSERT_TRUE(secrets::env_file(wire::Uuid::v4(), {{"K", "value-1"}}));
    EXPECT_EQ(mode_of(folder), fs::perms(0700));

    fs::remove_all(folder);
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_symlink(elsewhere, folder);
    auto path = secrets::env_file(wire::Uuid::v4(), {{"K", "value-1"}});
    ASSERT_FALSE(path);
    EXPECT_EQ(path.error().chain(), "checking " + folder.string() + ": it isn't a folder of this user");
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
