// A task's diff: the numstat and log readers, the patch cut, and whole reports of real branches against a
// bare origin, within the answer's budget and over it, asked through the fake factory.
#include "TaskRepos.h"

#include "protocol/Fit.h"
#include "tasks/Diff.h"

namespace {

using runner_test::run_async;
using task_test::git;
using task_test::git_out;
namespace fs = std::filesystem;
namespace json = boost::json;

TEST(Numstat, ReadsEachLineWithTwoTabs) {
    const struct {
        const char* text;
        std::vector<std::tuple<std::string, unsigned, unsigned>> want;
    } cases[] = {
        {"3\t1\ta.txt\n", {{"a.txt", 3, 1}}},
        {"-\t-\timage.png\r\n", {{"image.png", 0, 0}}},
        {"+7\t2\tpath\twith\ttabs\n", {{"path\twith\ttabs", 7, 2}}},
        {"1\t2\t\n", {{"", 1, 2}}},
        {"4294967296\t1\tbig\n", {{"big", 0, 1}}},
        {"only one\ttab\n\nno tabs\n", {}},
        {"1\t1\ta\n2\t2\tb", {{"a", 1, 1}, {"b", 2, 2}}},
    };
    for (const auto& c : cases) {
        const auto files = tasks::numstat(c.text);
        ASSERT_EQ(files.size(), c.want.size()) << c.text;
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(files[i].path, std::get<0>(c.want[i])) << c.text;
            EXPECT_EQ(files[i].added, std::get<1>(c.want[i])) << c.text;
            EXPECT_EQ(files[i].removed, std::get<2>(c.want[i])) << c.text;
        }
    }
}

TEST(DiffLog, SplitsRecordsAndFields) {
    const std::string text = "aaa\x1f" "Ann\x1f" "12\x1f" "first\x1f" "  body\x1f" "kept  \n\x1e\n"
                             "bbb\x1f" "Bob\x1f" "13\x1f" "three fields only\x1e\n"
                             "ccc\x1f" "Cy\x1f" "14\x1e\n"
                             "ddd\x1f" "Di\x1f" "15\x1f" "blank body\x1f" " \n \x1e\n";
    const auto commits = tasks::parse_log(text);
    ASSERT_EQ(commits.size(), 3u);
    EXPECT_EQ(commits[0].sha, "aaa");
    EXPECT_EQ(commits[0].author, "Ann");
    EXPECT_EQ(commits[0].subject, "first");
    EXPECT_EQ(commits[0].body, std::optional<std::string>("body\x1f" "kept"));
    EXPECT_EQ(commits[1].subject, "three fields only");
    EXPECT_FALSE(commits[1].body);
    EXPECT_EQ(commits[2].sha, "ddd");
    EXPECT_FALSE(commits[2].body) << "a body of white space only is absent";
}

TEST(DiffLog, CommitTimes) {
    const struct {
        const char* field;
        std::uint64_t want;
    } cases[] = {{"12", 12000}, {"+12", 12000}, {"12a", 0}, {"", 0}, {"+", 0}, {"-", 0}, {"-5", 0},
                 {"18446744073709551616", 0}};
    for (const auto& c : cases) EXPECT_EQ(tasks::commit_millis(c.field), c.want) << c.field;
}

TEST(DiffPatch, CutAtACharacterBoundary) {
    std::string exact(tasks::PATCH_CUT, 'a');
    EXPECT_FALSE(tasks::cut_patch(exact));
    EXPECT_EQ(exact.size(), tasks::PATCH_CUT);

    // "é" is two bytes; its second byte would be the first one past the cut.
    std::string split(tasks::PATCH_CUT - 1, 'a');
    split += "\xc3\xa9";
    EXPECT_TRUE(tasks::cut_patch(split));
    EXPECT_EQ(split.size(), tasks::PATCH_CUT - 1);
}

class Diff : public task_test::TaskRepos {
protected:
    tasks::DiffReport report(const fs::path& dir, const std::string& base = "main") {
        auto result = run_async(tasks::diff_report(dir, base));
        EXPECT_TRUE(result) << result.error().chain();
        return result ? std::move(*result) : tasks::DiffReport{};
    }
};

TEST_F(Diff, ReportsFilesPatchAndEachCommitOldestFirst) {
    const auto dir = worktree("t1");
    const auto first = commit(dir, "a.txt", "one\ntwo\n", "Add a", "Why a\nexists");
    runner_test::write_file(dir / "image.bin", std::string("\0\1\2", 3));
    const auto second = commit(dir, "README.md", "hello\nworld\n", "Extend readme");

    const auto r = report(dir);
    ASSERT_EQ(r.files.size(), 3u);
    EXPECT_EQ(r.files[0].path, "README.md");
    EXPECT_EQ(r.files[0].added, 1u);
    EXPECT_EQ(r.files[1].path, "a.txt");
    EXPECT_EQ(r.files[1].added, 2u);
    EXPECT_EQ(r.files[2].path, "image.bin");
    EXPECT_EQ(r.files[2].added, 0u) << "binary files count nothing";
    EXPECT_NE(r.patch.find("+world"), std::string::npos);
    EXPECT_FALSE(r.truncated);

    ASSERT_EQ(r.commits.size(), 2u);
    EXPECT_EQ(r.commits[0].sha, first);
    EXPECT_EQ(r.commits[0].subject, "Add a");
    EXPECT_EQ(r.commits[0].body, std::optional<std::string>("Why a\nexists"));
    EXPECT_EQ(r.commits[0].author, "Tester");
    EXPECT_EQ(r.commits[0].at, std::stoull(git_out(dir, "show -s --format=%ct " + first)) * 1000);
    EXPECT_EQ(r.commits[0].added, 2u);
    EXPECT_NE(r.commits[0].patch.find("+one"), std::string::npos);
    EXPECT_EQ(r.commits[1].sha, second);
    EXPECT_FALSE(r.commits[1].body);
    ASSERT_EQ(r.commits[1].files.size(), 2u);
    EXPECT_FALSE(r.commits[1].truncated);
}

TEST_F(Diff, ABranchWithNothingOfItsOwnIsEmpty) {
    const auto r = report(worktree("t1"));
    EXPECT_TRUE(r.files.empty());
    EXPECT_TRUE(r.patch.empty());
    EXPECT_TRUE(r.commits.empty());
}

// Control characters take six bytes each in JSON: a few hundred kilobytes of them fill the budget.
std::string escaped_heavy(std::size_t lines) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) text += std::string(99, '\x01') + "\n";
    return text;
}

TEST_F(Diff, ACommitWhosePatchDoesNotFitEndsTheList) {
    const auto dir = worktree("t1");
    const auto added = commit(dir, "heavy.txt", escaped_heavy(3500), "Add heavy");
    fs::remove(dir / "heavy.txt");
    const auto removed = commit(dir, "light.txt", "x\n", "Swap heavy for light");
    commit(dir, "later.txt", "y\n", "Later");

    const auto r = report(dir);
    ASSERT_EQ(r.commits.size(), 2u);
    EXPECT_EQ(r.commits[0].sha, added);
    EXPECT_FALSE(r.commits[0].truncated);
    EXPECT_FALSE(r.commits[0].patch.empty());
    EXPECT_EQ(r.commits[1].sha, removed);
    EXPECT_TRUE(r.commits[1].truncated);
    EXPECT_TRUE(r.commits[1].patch.empty());
    ASSERT_EQ(r.commits[1].files.size(), 2u) << "its files are still listed";
}

TEST_F(Diff, AWholePatchOverTheBudgetLeavesNoRoomForCommits) {
    const auto dir = worktree("t1");
    commit(dir, "heavy.txt", escaped_heavy(11000), "Add over a megabyte of control characters");

    const auto r = report(dir);
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.patch.size(), tasks::PATCH_CUT);
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0].added, 11000u);
    EXPECT_TRUE(r.commits.empty());
}

TEST_F(Diff, AnsweredThroughTheFactory) {
    const auto dir = worktree("t1");
    commit(dir, "a.txt", "one\n", "Add a");
    task_test::ThroughFactory link;

    const struct {
        const char* name;
        std::string cwd, base;
        std::string message;  // empty: a report
    } cases[] = {
        {"report", "~/.worktrees/proj/t1", "main", ""},
        {"option_base", "~/.worktrees/proj/t1", "-x", "-x isn't a branch name."},
        {"empty_base", "~/.worktrees/proj/t1", "", " isn't a branch name."},
        {"bad_ref", "~/.worktrees/proj/t1", "a..b", "a..b isn't a branch name."},
        {"no_worktree", "~/.worktrees/proj/gone", "main", "cannot change to"},
    };
    for (const auto& c : cases) {
        const auto answer = link.ask({{"type", "task.diff"}, {"taskId", c.name}, {"cwd", c.cwd}, {"base", c.base}},
                                     "task.diff");
        if (c.message.empty()) {
            EXPECT_EQ(answer.at("ok"), true) << c.name;
            EXPECT_EQ(answer.at("files").as_array().size(), 1u) << c.name;
            EXPECT_EQ(answer.at("commits").as_array().size(), 1u) << c.name;
            EXPECT_FALSE(answer.contains("message")) << c.name;
        } else {
            EXPECT_EQ(answer.at("ok"), false) << c.name;
            EXPECT_TRUE(answer.at("files").as_array().empty()) << c.name;
            EXPECT_EQ(answer.at("patch"), "") << c.name;
            EXPECT_FALSE(answer.contains("commits")) << c.name;
            EXPECT_NE(std::string(answer.at("message").as_string()).find(c.message), std::string::npos)
                << c.name << ": " << answer.at("message");
        }
    }
}

}  // namespace
