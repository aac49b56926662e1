#pragma once
// Real repositories for the worktree tests: a private HOME holding ~/proj (main with one commit, a branch
// "side" one commit ahead) and, when asked, a bare repository standing in for origin.
#include "Support.h"
#include "worktrees/Registry.h"

#include <boost/asio/io_context.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace worktree_test {

namespace fs = std::filesystem;

inline void git(const fs::path& dir, const std::string& args) {
    const std::string command =
        "/usr/bin/git -C '" + dir.string() + "' -c user.name=t -c user.email=t@e " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

inline std::string git_out(const fs::path& dir, const std::string& args) {
    const std::string command = "/usr/bin/git -C '" + dir.string() + "' " + args + " 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) ::pclose(pipe);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

inline void commit_file(const fs::path& dir, const std::string& file, const std::string& text) {
    runner_test::write_file(dir / file, text);
    git(dir, "add -A");
    git(dir, "commit -q -m '" + file + "'");
}

class Repository : public runner_test::TempHome {
protected:
    fs::path repo;
    fs::path origin;
    boost::asio::io_context io;
    worktrees::Registry registry{io.get_executor()};

    void SetUp() override {
        TempHome::SetUp();
        repo = home / "proj";
        make_repo(repo);
    }

    static void make_repo(const fs::path& dir) {
        fs::create_directories(dir);
        git(dir, "init -q -b main");
        commit_file(dir, "a.txt", "a\n");
        git(dir, "branch side");
        git(dir, "checkout -q side");
        commit_file(dir, "b.txt", "b\n");
        git(dir, "checkout -q main");
    }

    // A bare origin that has main and side, fetched back so origin's copies are known.
    void add_origin() {
        origin = root / "origin.git";
        git(root, "init -q --bare origin.git");
        git(repo, "remote add origin file://" + origin.string());
        git(repo, "push -q origin main side");
        git(repo, "fetch -q origin");
        git(repo, "remote set-head origin main");
    }

    fs::path worktree(const std::string& name) const { return home / ".worktrees/proj" / name; }
};

}  // namespace worktree_test
