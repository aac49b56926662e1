// The clean-up of the runner's own clones on real repositories: what is old enough goes with its empty
// owner folder, and what is in use, linked or still has worktrees stays however old.
#include "Support.h"
#include "repos/Sweep.h"

#include <chrono>

namespace {

namespace fs = std::filesystem;
using runner_test::run_async;
using namespace std::chrono_literals;
using Paths = std::vector<fs::path>;

void git(const fs::path& dir, const std::string& args) {
    const std::string command =
        "/usr/bin/git -C '" + dir.string() + "' -c user.name=t -c user.email=t@e " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

const auto NOW = std::chrono::system_clock::time_point(std::chrono::sys_days(std::chrono::year(2026) / 6 / 1));

class Sweep : public runner_test::TempHome {
protected:
    fs::path own;

    void SetUp() override {
        TempHome::SetUp();
        own = home / ".local/share/tarvo/repos";
    }

    // A clone last used `age` before NOW.
    fs::path clone(const std::string& name, std::chrono::hours age) {
        const fs::path dir = own / name;
        fs::create_directories(dir);
        git(dir, "init -q");
        const auto when = std::chrono::file_clock::from_sys(NOW - age);
        fs::last_write_time(dir / ".git", when);
        return dir;
    }

    repos::CloneLock cloning;

    Paths sweep(std::uint32_t days, Paths live = {}) {
        auto removed = run_async(repos::sweep_once(cloning, own, std::move(live), days, NOW));
        std::ranges::sort(removed);
        return removed;
    }
};

TEST_F(Sweep, RemovesOnlyClonesUnusedLongerThanTheLimit) {
    clone("acme/old", 36h);
    clone("acme/older", 72h);
    clone("acme/fresh", 12h);
    clone("solo/old", 48h);
    EXPECT_EQ(sweep(0), Paths{});
    EXPECT_EQ(sweep(1), (Paths{own / "acme/old", own / "acme/older", own / "solo/old"}));
    EXPECT_TRUE(fs::exists(own / "acme/fresh"));
    EXPECT_FALSE(fs::exists(own / "solo")) << "an owner folder left empty goes too";
    EXPECT_TRUE(fs::exists(own / "acme"));
}

TEST_F(Sweep, KeepsClonesInUseLinkedOrWithWorktrees) {
    const fs::path in_use = clone("acme/in-use", 500h);
    fs::create_directories(in_use / "src");
    const fs::path with_worktree = clone("acme/with-worktree", 500h);
    git(with_worktree, "commit -q --allow-empty -m start");
    git(with_worktree, "worktree add -q ../.worktrees/with-worktree/fix");
    fs::last_write_time(with_worktree / ".git/worktrees", std::chrono::file_clock::from_sys(NOW - 500h));
    fs::last_write_time(with_worktree / ".git/worktrees/fix", std::chrono::file_clock::from_sys(NOW - 500h));
    const fs::path elsewhere = home / "elsewhere/app";
    fs::create_directories(elsewhere);
    git(elsewhere, "init -q");
    fs::create_directories(own / "linked");
    fs::create_directory_symlink(elsewhere, own / "linked/app");
    fs::last_write_time(elsewhere / ".git", std::chrono::file_clock::from_sys(NOW - 500h));

    EXPECT_EQ(sweep(1, Paths{in_use / "src"}), Paths{});
    EXPECT_TRUE(fs::exists(elsewhere / ".git"));
    EXPECT_TRUE(fs::exists(with_worktree / ".git"));
    EXPECT_EQ(sweep(1), Paths{own / "acme/in-use"}) << "no longer in use";
}

}  // namespace
