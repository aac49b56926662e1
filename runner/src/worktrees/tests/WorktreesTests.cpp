// The worktree module: name rule, places, git's listing, home-relative paths, its git runner, and making a
// session's worktree in real repositories under a private HOME.
#include "GitFixture.h"
#include "Support.h"
#include "worktrees/Create.h"
#include "worktrees/Git.h"
#include "worktrees/Names.h"
#include "worktrees/Registry.h"

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using runner_test::run_async;
using runner_test::write_file;
using worktree_test::git;
using worktree_test::git_out;

// A repository at ~/proj with one commit on main and a second branch "side" one commit ahead; git on PATH
// is the real one behind a stand-in that logs every command line.
class Worktrees : public runner_test::TempHome {
protected:
    fs::path repo;
    boost::asio::io_context io;
    worktrees::Registry registry{io.get_executor()};

    void SetUp() override {
        TempHome::SetUp();
        stand_in("git", "exec /usr/bin/git \"$@\"");
        repo = home / "proj";
        make_repo(repo);
    }

    void make_repo(const fs::path& dir) {
        fs::create_directories(dir / "src");
        git(dir, "init -q -b main");
        write_file(dir / "src/a.txt", "a\n");
        git(dir, "add -A");
        git(dir, "commit -q -m first");
        git(dir, "branch side");
        git(dir, "checkout -q side");
        write_file(dir / "src/b.txt", "b\n");
        git(dir, "add -A");
        git(dir, "commit -q -m second");
        git(dir, "checkout -q main");
    }

    errors::Result<std::string> create(const std::string& cwd, const std::string& name,
                                       std::optional<std::string> base = std::nullopt) {
        return run_async(worktrees::create(registry, cwd, worktrees::Request{name, std::move(base), false}));
    }

    std::string error_of(const std::string& cwd, const std::string& name, std::optional<std::string> base = {}) {
        auto result = create(cwd, name, std::move(base));
        EXPECT_FALSE(result) << *result;
        return result ? std::string() : result.error().chain();
    }

    int adds() const {
        const std::string log = calls();
        int n = 0;
        for (auto at = log.find(" worktree add "); at != std::string::npos; at = log.find(" worktree add ", at + 1)) ++n;
        return n;
    }
};

// --- names and places ---

TEST(WorktreeNames, AcceptsOrRefusesWithTheFirstRuleBroken) {
    const std::string too_long(101, 'a');
    const std::string longest(100, 'a');
    const std::string wide_and_long = std::string(100, 'a') + "\xc3\xa9";
    struct Case {
        std::string name;
        std::string reason;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {"feature/login", ""},
        {"a.b", ""},
        {"v1_2-3", ""},
        {"lock", ""},
        {"x.locks", ""},
        {longest, ""},
        {"", "it's empty"},
        {too_long, "it's longer than 100 characters"},
        {wide_and_long, "it's longer than 100 characters"},
        {"caf\xc3\xa9", "use letters, digits, `-`, `_`, `.` and `/`"},
        {"a b", "use letters, digits, `-`, `_`, `.` and `/`"},
        {"/a b", "use letters, digits, `-`, `_`, `.` and `/`"},
        {"/a", "it can't start or end with `/`"},
        {"a/", "it can't start or end with `/`"},
        {"a//b", "it can't contain `..` or `//`"},
        {"a..b", "it can't contain `..` or `//`"},
        {"a/../b", "it can't contain `..` or `//`"},
        {".hidden", "no part can start with `.` or `-`, or end with `.` or `.lock`"},
        {"a/-x", "no part can start with `.` or `-`, or end with `.` or `.lock`"},
        {"a.", "no part can start with `.` or `-`, or end with `.` or `.lock`"},
        {"x.lock", "no part can start with `.` or `-`, or end with `.` or `.lock`"},
        {"x.lock/y", "no part can start with `.` or `-`, or end with `.` or `.lock`"},
        {"a/.lock", "no part can start with `.` or `-`, or end with `.` or `.lock`"},
    };
    for (const auto& c : cases) {
        const auto result = worktrees::valid_name(c.name);
        if (c.reason.empty()) {
            EXPECT_TRUE(result) << c.name;
        } else {
            ASSERT_FALSE(result) << c.name;
            EXPECT_EQ(result.error().chain(), "`" + c.name + "` can't be a worktree name: " + c.reason + ".");
        }
    }
}

TEST(WorktreePlaces, BesideTheRepositoryUnderItsName) {
    EXPECT_EQ(*worktrees::worktree_path("/src/app", "feature/login"), fs::path("/src/.worktrees/app/feature/login"));
    EXPECT_EQ(*worktrees::worktree_path("/src/app/", "x"), fs::path("/src/.worktrees/app/x"));
    for (const std::string repo : {"/", "/src/..", ""}) {
        const auto refused = worktrees::worktree_path(repo, "x");
        ASSERT_FALSE(refused) << repo;
        EXPECT_EQ(refused.error().chain(), repo + " has no parent folder to put worktrees in");
    }
}

TEST(WorktreeListing, ReadsGitsPorcelainRecords) {
    const std::string out =
        "worktree /src/app\nHEAD 1111\nbranch refs/heads/main\n\n"
        "worktree /src/.worktrees/app/feature/x\r\nHEAD 2222\r\nbranch refs/heads/feature/x\r\nlocked\n\n"
        "worktree /src/.worktrees/app/d\nHEAD 3333\ndetached\nlocked moved away\nprunable gone\n\n"
        "HEAD 4444\nbranch refs/heads/orphan\n\n"
        "worktree /src/bare\nbare\n\n"
        "worktree /src/.worktrees/app/r\nHEAD 5555\nbranch refs/remotes/origin/r\n";
    const auto listed = worktrees::parse_list(out);
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0].path, "/src/app");
    EXPECT_EQ(listed[0].head, "1111");
    EXPECT_EQ(listed[0].branch, "main");
    EXPECT_FALSE(listed[0].locked);
    EXPECT_EQ(listed[1].branch, "feature/x");
    EXPECT_EQ(listed[1].locked, "");
    EXPECT_EQ(listed[2].branch, std::nullopt);
    EXPECT_EQ(listed[2].locked, "moved away");
    EXPECT_TRUE(listed[3].bare);
    EXPECT_EQ(listed[3].head, "");
    EXPECT_EQ(listed[4].branch, "refs/remotes/origin/r");
    EXPECT_TRUE(worktrees::parse_list("").empty());
}

// Lines that end in a carriage return read as those without one, the last line of a record and of the
// listing included.
TEST(WorktreeListing, CarriageReturnsEndNoWord) {
    const struct {
        const char* name;
        std::string out;
        std::optional<std::string> locked;
        std::size_t records;
    } rows[] = {
        {"locked, then a record", "worktree /a\r\nHEAD 1\r\nlocked\r\n\nworktree /b\nHEAD 2\n", "", 2},
        {"locked, the listing's end", "worktree /a\r\nHEAD 1\r\nlocked\r", "", 1},
        {"records apart by blank lines", "worktree /a\r\nHEAD 1\r\nlocked\r\n\r\nworktree /b\r\nHEAD 2\r\n", "", 2},
        {"a reason", "worktree /a\r\nHEAD 1\r\nlocked moved away\r\n\nworktree /b\nHEAD 2\n", "moved away", 2},
        {"unlocked", "worktree /a\r\nHEAD 1\r\n\r\nworktree /b\r\nHEAD 2\r\n", std::nullopt, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto listed = worktrees::parse_list(row.out);
        ASSERT_EQ(listed.size(), row.records);
        EXPECT_EQ(listed[0].path, "/a");
        EXPECT_EQ(listed[0].head, "1");
        EXPECT_EQ(listed[0].locked, row.locked);
        if (row.records == 1) continue;
        EXPECT_EQ(listed[1].path, "/b");
        EXPECT_EQ(listed[1].head, "2");
        EXPECT_FALSE(listed[1].locked);
    }
}

TEST_F(Worktrees, AbbreviatesAgainstHomeAsGivenOrResolved) {
    EXPECT_EQ(worktrees::abbreviate(home), "~");
    EXPECT_EQ(worktrees::abbreviate(home / "proj/src"), "~/proj/src");
    EXPECT_EQ(worktrees::abbreviate(root / "bin"), (root / "bin").string());
    EXPECT_EQ(worktrees::abbreviate(fs::path(home.string() + "-other")), home.string() + "-other");

    // A home reached through a link: paths on either side of it are home-relative.
    const fs::path link = root / "linked-home";
    fs::create_directory_symlink(home, link);
    ::setenv("HOME", link.c_str(), 1);
    EXPECT_EQ(worktrees::abbreviate(home / "proj"), "~/proj");
    EXPECT_EQ(worktrees::abbreviate(link / "proj"), "~/proj");
    ::unsetenv("HOME");
    EXPECT_EQ(worktrees::abbreviate(home / "proj"), (home / "proj").string());
}

// --- git ---

TEST_F(Worktrees, GitRunnerWordsFailuresFromGitsOwnLines) {
    EXPECT_EQ(*run_async(worktrees::git(repo, {"rev-parse", "--abbrev-ref", "HEAD"})), "main\n");

    struct Case {
        std::string printed;  // what the stand-in writes to standard error before failing
        std::string message;
    };
    const std::vector<Case> cases = {
        {"fatal: fatal: not a branch\n", "not a branch"},
        {"error: fatal: kept\n", "fatal: kept"},
        {"first\n\nsecond\n", "first  second"},
        {"  \n", "git show-ref --verify refs/heads/x failed"},
        {"", "git show-ref --verify refs/heads/x failed"},
    };
    for (const auto& c : cases) {
        write_file(root / "stderr.txt", c.printed);
        stand_in("git", "cat '" + (root / "stderr.txt").string() + "' >&2; exit 3");
        const auto failed = run_async(worktrees::git(repo, {"show-ref", "--verify", "refs/heads/x"}));
        ASSERT_FALSE(failed) << c.printed;
        EXPECT_EQ(failed.error().chain(), c.message);
    }
    EXPECT_FALSE(run_async(worktrees::has_branch(repo, "main")));
}

TEST_F(Worktrees, BranchesListingAndMainRoot) {
    EXPECT_TRUE(run_async(worktrees::has_branch(repo, "side")));
    EXPECT_FALSE(run_async(worktrees::has_branch(repo, "nope")));
    git(repo, "update-ref refs/remotes/origin/remote-only HEAD");
    EXPECT_FALSE(run_async(worktrees::has_branch(repo, "remote-only")));

    git(repo, "worktree add -q ../linked side");
    const auto listed = run_async(worktrees::list(repo));
    ASSERT_TRUE(listed) << listed.error().chain();
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[1].branch, "side");

    // From a linked worktree, or a folder inside the main checkout, the root is the main checkout.
    for (const auto& dir : {home / "linked", repo / "src"}) {
        const auto root_dir = run_async(worktrees::main_root(dir));
        ASSERT_TRUE(root_dir) << root_dir.error().chain();
        EXPECT_EQ(*root_dir, fs::canonical(repo));
    }

    git(home, "init -q --bare bare.git");
    EXPECT_EQ(run_async(worktrees::main_root(home / "bare.git")).error().chain(), "bare repositories aren't supported");
    EXPECT_FALSE(run_async(worktrees::main_root(root / "bin")));
}

// --- creating a session's worktree ---

TEST_F(Worktrees, MakesTheAgentBranchBesideTheRepositoryAndReusesIt) {
    const auto made = create("~/proj", "feature/login");
    ASSERT_TRUE(made) << made.error().chain();
    EXPECT_EQ(*made, "~/.worktrees/proj/feature/login");
    const fs::path folder = home / ".worktrees/proj/feature/login";
    EXPECT_EQ(git_out(folder, "rev-parse --abbrev-ref HEAD"), "agent/feature/login");
    EXPECT_EQ(git_out(folder, "rev-parse HEAD"), git_out(repo, "rev-parse main"));
    EXPECT_TRUE(registry.repos.roots().contains(fs::canonical(repo)));
    EXPECT_EQ(adds(), 1);

    // Asked again, from a folder inside the repository: the same worktree, and git adds nothing.
    const auto again = create(repo.string() + "/src", "feature/login");
    ASSERT_TRUE(again) << again.error().chain();
    EXPECT_EQ(*again, "~/.worktrees/proj/feature/login");
    EXPECT_EQ(adds(), 1);
}

TEST_F(Worktrees, RunsGitInTheFolderAskedForWithTheWholeCommand) {
    ASSERT_TRUE(create("~/proj/src", "x"));
    const fs::path folder = home / ".worktrees/proj/x";
    EXPECT_NE(calls().find("-C " + (repo / "src").string() + " -c core.quotePath=false -c color.ui=false worktree add "
                           "-b agent/x " + folder.string() + "\n"),
              std::string::npos)
        << calls();
}

TEST_F(Worktrees, BaseOfANewBranch) {
    struct Case {
        std::string label;
        std::optional<std::string> base;
        std::string commit_of;  // the branch whose commit the worktree starts at; empty: refused
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"trimmed", " \tside \n", "side", ""},
        {"white space only", "  \t", "main", ""},
        {"absent", std::nullopt, "main", ""},
        {"option-like", " -x", "", "`-x` isn't a branch or commit."},
        {"unknown", " nope ", "", "There's no branch or commit called `nope`."},
    };
    for (const auto& c : cases) {
        const std::string name = "base-" + std::to_string(&c - cases.data());
        const auto made = create("~/proj", name, c.base);
        if (c.commit_of.empty()) {
            ASSERT_FALSE(made) << c.label;
            EXPECT_EQ(made.error().chain(), c.refusal) << c.label;
            EXPECT_FALSE(fs::exists(home / ".worktrees/proj" / name)) << c.label;
            EXPECT_EQ(git_out(repo, "branch --list agent/" + name), "") << c.label;
            continue;
        }
        ASSERT_TRUE(made) << c.label << ": " << made.error().chain();
        EXPECT_EQ(git_out(home / ".worktrees/proj" / name, "rev-parse HEAD"), git_out(repo, "rev-parse " + c.commit_of))
            << c.label;
    }
    EXPECT_NE(calls().find("worktree add -b agent/base-0 " + (home / ".worktrees/proj/base-0").string() + " side\n"),
              std::string::npos)
        << calls();
    EXPECT_EQ(calls().find("-x^{commit}"), std::string::npos);
}

TEST_F(Worktrees, AnExistingBranchIsCheckedOutAndItsBaseIgnored) {
    git(repo, "branch agent/old side");
    const auto made = create("~/proj", "old", "nope");
    ASSERT_TRUE(made) << made.error().chain();
    const fs::path folder = home / ".worktrees/proj/old";
    EXPECT_EQ(git_out(folder, "rev-parse --abbrev-ref HEAD"), "agent/old");
    EXPECT_EQ(git_out(folder, "rev-parse HEAD"), git_out(repo, "rev-parse side"));
    EXPECT_NE(calls().find("worktree add " + folder.string() + " agent/old\n"), std::string::npos) << calls();
}

TEST_F(Worktrees, SomethingElseAtThePlaceIsRefused) {
    // An ordinary folder, a worktree on another branch, and a file all keep the name taken.
    fs::create_directories(home / ".worktrees/proj/plain");
    git(repo, "worktree add -q ../.worktrees/proj/other side");
    write_file(home / ".worktrees/proj/file", "x");
    for (const std::string name : {"plain", "other", "file"}) {
        EXPECT_EQ(error_of("~/proj", name), "~/.worktrees/proj/" + name + " already exists. Pick another name.");
        EXPECT_EQ(git_out(repo, "branch --list agent/" + name), "") << name;
    }
    EXPECT_EQ(adds(), 0);
    EXPECT_TRUE(registry.repos.roots().contains(fs::canonical(repo)));
}

TEST_F(Worktrees, RefusesFoldersThatHoldNoRepository) {
    write_file(home / "notes.txt", "x");
    fs::create_directories(home / "plain");
    EXPECT_EQ(error_of("~/notes.txt", "x"), "~/notes.txt is not a directory");
    EXPECT_EQ(error_of("~/missing", "x"), "~/missing is not a directory");
    EXPECT_EQ(error_of((home / "missing").string(), "x"), (home / "missing").string() + " is not a directory");
    EXPECT_EQ(error_of("~/plain", "x"), "~/plain isn't in a git repository, so there's no worktree to make.");
    // The name is judged first, before the folder is looked at.
    EXPECT_EQ(error_of("~/missing", "a..b"), "`a..b` can't be a worktree name: it can't contain `..` or `//`.");
    EXPECT_FALSE(fs::exists(home / ".worktrees"));
}

TEST_F(Worktrees, FailuresOfTheFolderAndOfGitAreWorded) {
    // The worktree folder's parent can't be made: ~/.worktrees is a file.
    write_file(home / ".worktrees", "x");
    const std::string no_folder = error_of("~/proj", "x");
    EXPECT_NE(no_folder.find(" (os error "), std::string::npos) << no_folder;
    EXPECT_EQ(adds(), 0);
    fs::remove(home / ".worktrees");

    // git refuses: the branch is already checked out in the main checkout.
    git(repo, "checkout -q -b agent/busy");
    const std::string refused = error_of("~/proj", "busy");
    EXPECT_TRUE(refused.starts_with("Couldn't create the worktree: ")) << refused;
    EXPECT_NE(refused.find("agent/busy"), std::string::npos) << refused;
}

}  // namespace
