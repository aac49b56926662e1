#pragma once
// A task's repository as the runner meets it, in a private HOME: a bare repository standing in for the
// remote (reached by file://), the main checkout cloned from it on "main" with one commit, and a task
// worktree on "agent/<name>" beside it. git's identity comes from the private HOME's configuration.
#include "Support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace tasks_test {

namespace fs = std::filesystem;

class TaskRepo : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        runner_test::write_file(home / ".gitconfig",
                                "[user]\n\tname = Tester\n\temail = tester@example.com\n[init]\n\tdefaultBranch = main\n");
        remote = root / "remote.git";
        repo = home / "src" / "repo";
        worktree = home / "src" / ".worktrees" / "repo" / "x";
        sh("git init -q --bare '" + remote.string() + "'");
        sh("git clone -q 'file://" + remote.string() + "' '" + repo.string() + "' 2>/dev/null");
        runner_test::write_file(repo / "README", "hello\n");
        git(repo, "add -A");
        git(repo, "commit -q -m first");
        git(repo, "push -q origin main");
        git(repo, "worktree add -q -b agent/x '" + worktree.string() + "'");
    }

    // Runs a shell command line; the test fails when it does.
    void sh(const std::string& line) { ASSERT_EQ(std::system(line.c_str()), 0) << line; }
    void git(const fs::path& dir, const std::string& args) { sh("git -C '" + dir.string() + "' " + args + " >/dev/null"); }
    // git's trimmed output.
    std::string out(const fs::path& dir, const std::string& args) {
        const auto file = root / "out.txt";
        const auto status = std::system(("git -C '" + dir.string() + "' " + args + " > '" + file.string() + "' 2>&1").c_str());
        auto text = runner_test::read_file(file);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return status == 0 ? text : "failed: " + text;
    }
    // A commit on the task branch that adds the file.
    void commit_file(const std::string& name, const std::string& contents) {
        runner_test::write_file(worktree / name, contents);
        git(worktree, "add -A");
        git(worktree, "commit -q -m '" + name + "'");
    }

    fs::path remote, repo, worktree;
};

}  // namespace tasks_test
