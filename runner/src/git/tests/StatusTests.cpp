// The session git status: reading git's branch listing, reading real folders, the time limit, and what the
// reporter sends from pass to pass.
#include "NoTmux.h"
#include "Support.h"

#include "git/Reporter.h"
#include "git/Status.h"
#include "sessions/Sessions.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <csignal>
#include <fstream>
#include <sstream>
#include <vector>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using git::GitState;
using runner_test::run_async;
using runner_test::write_file;

GitState state(std::optional<std::string> branch, std::uint32_t ahead, std::uint32_t behind, std::uint32_t changed,
               bool worktree = false) {
    return GitState{std::move(branch), ahead, behind, changed, worktree};
}

TEST(GitStatusListing, BranchDistanceAndChangedPathsAreReadAsGitWritesThem) {
    const std::string header = "# branch.oid 0123456789abcdef0123456789abcdef01234567\n# branch.head main\n"
                               "# branch.upstream origin/main\n";
    struct Case {
        const char* name;
        std::string text;
        GitState expected;
    };
    const Case cases[] = {
        {"detached", "# branch.oid 0123\n# branch.head (detached)\n", state(std::nullopt, 0, 0, 0)},
        {"empty branch name", "# branch.head \n", state("", 0, 0, 0)},
        {"no upstream", "# branch.oid 0123\n# branch.head topic\n", state("topic", 0, 0, 0)},
        {"ahead two", header + "# branch.ab +2 -0\n", state("main", 2, 0, 0)},
        {"unreadable ahead", header + "# branch.ab +x -3\n", state("main", 0, 3, 0)},
        {"two plus signs", header + "# branch.ab ++3 -1\n", state("main", 3, 1, 0)},
        {"above 32 bits", header + "# branch.ab +4294967296 -4294967295\n", state("main", 0, 4294967295u, 0)},
        {"sign alone", header + "# branch.ab + -\n", state("main", 0, 0, 0)},
        {"plus and minus", header + "# branch.ab +-2 --2\n", state("main", 0, 0, 0)},
        {"runs of blanks and a later token", header + "# branch.ab   +1 \t -4  +7 x\n", state("main", 7, 4, 0)},
        {"later head wins", "# branch.head one\n# branch.head two\n", state("two", 0, 0, 0)},
        {"changed, renamed and untracked paths",
         header + "# branch.ab +0 -0\n1 .M N... 100644 100644 100644 aaaa bbbb src/a.cpp\n"
                  "2 R. N... 100644 100644 100644 aaaa bbbb R100 new.txt\told.txt\n? notes.md\n",
         state("main", 0, 0, 3)},
        {"unmerged and ignored lines count as entries", "u UU N... 1 2 3 4 a b c f\n! build/\n",
         state(std::nullopt, 0, 0, 2)},
        {"other headers and blank lines", "# branch.oid (initial)\n\n# stash 2\n\n? a\n", state(std::nullopt, 0, 0, 1)},
        {"last line without a line feed", "# branch.head main\n? a\n? b", state("main", 0, 0, 2)},
        {"a lone carriage return stays in the name", "# branch.head main\r", state("main\r", 0, 0, 0)},
        {"nothing", "", state(std::nullopt, 0, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(git::parse_status(c.text), c.expected) << c.name;
}

TEST(GitStatusListing, CarriageReturnLineFeedsReadAsLineFeeds) {
    const std::string lf = "# branch.oid 0123\n# branch.head main\n# branch.ab +2 -5\n1 .M N... a b c d e f\n? x\n";
    std::string crlf;
    for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(git::parse_status(crlf), git::parse_status(lf));
    EXPECT_EQ(git::parse_status(crlf), state("main", 2, 5, 2));
}

// Real repositories in a private home.
class GitFolders : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        for (const char* name : {"GIT_DIR", "GIT_WORK_TREE", "GIT_CONFIG_GLOBAL", "GIT_CONFIG_NOSYSTEM"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::unsetenv("GIT_DIR");
        ::unsetenv("GIT_WORK_TREE");
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        write_file(home / ".gitconfig", "[user]\n\tname = Tester\n\temail = tester@example.com\n[init]\n\tdefaultBranch = main\n");
        repo = home / "repo";
        sh("git init -q " + repo.string());
        write_file(repo / "a.txt", "one\n");
        sh("git -C " + repo.string() + " add a.txt && git -C " + repo.string() + " commit -q -m first");
    }
    static void sh(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

    fs::path repo;
};

TEST_F(GitFolders, AMainCheckoutAndItsLinkedWorktreeAreToldApart) {
    write_file(repo / "a.txt", "two\n");
    write_file(repo / "new.txt", "new\n");
    fs::create_directories(repo / "sub");
    EXPECT_EQ(run_async(git::status(repo)), state("main", 0, 0, 2));
    // Below the top of the main checkout git names the common directory relative to the folder.
    EXPECT_EQ(run_async(git::status(repo / "sub")), state("main", 0, 0, 2));

    sh("git -C " + repo.string() + " worktree add -q -b feature " + (home / "wt").string());
    fs::create_directories(home / "wt/deeper");
    EXPECT_EQ(run_async(git::status(home / "wt")), state("feature", 0, 0, 0, true));
    EXPECT_EQ(run_async(git::status(home / "wt/deeper")), state("feature", 0, 0, 0, true));
}

TEST_F(GitFolders, DistanceFromTheUpstreamIsRead) {
    sh("git clone -q " + repo.string() + " " + (home / "clone").string());
    sh("git -C " + (home / "clone").string() + " commit -q --allow-empty -m mine");
    sh("git -C " + repo.string() + " commit -q --allow-empty -m theirs");
    sh("git -C " + repo.string() + " commit -q --allow-empty -m more");
    sh("git -C " + (home / "clone").string() + " fetch -q");
    EXPECT_EQ(run_async(git::status(home / "clone")), state("main", 1, 2, 0));
}

TEST_F(GitFolders, FoldersWithoutAReadableStatusGiveNothing) {
    fs::create_directories(home / "plain");
    EXPECT_EQ(run_async(git::status(home / "plain")), std::nullopt);
    EXPECT_EQ(run_async(git::status(home / "missing")), std::nullopt);
}

// A folder in no repository is known to be so without starting git, which could only fail there; one in
// a repository still asks git.
TEST_F(GitFolders, AFolderInNoRepositoryStartsNoGit) {
    fs::create_directories(home / "plain");
    stand_in("git", "exec /usr/bin/git \"$@\"");
    EXPECT_EQ(run_async(git::status(home / "plain")), std::nullopt);
    EXPECT_EQ(calls(), "");
    EXPECT_TRUE(run_async(git::status(repo)));
    EXPECT_NE(calls(), "");
}

TEST_F(GitFolders, AFailedDirectoryQueryLeavesTheWorktreeFlagDown) {
    sh("git -C " + repo.string() + " worktree add -q -b feature " + (home / "wt").string());
    stand_in("git", "case \"$*\" in *--git-common-dir*) exit 128;; esac\nexec /usr/bin/git \"$@\"");
    EXPECT_EQ(run_async(git::status(home / "wt")), state("feature", 0, 0, 0, false));
}

// The children of this test process that the kernel still holds, zombies included.
std::vector<pid_t> own_children() {
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The fields after the command's closing parenthesis: state, then the parent's id.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == ::getpid()) children.push_back(std::stoi(name));
    }
    return children;
}

TEST_F(GitFolders, AHangingGitIsKilledAtTheLimit) {
    const fs::path pid_file = root / "git.pid";
    stand_in("git", "echo $$ > " + pid_file.string() + ".part && mv " + pid_file.string() + ".part " + pid_file.string() +
                        "\n" + runner_test::kStayUntilEnded);
    EXPECT_EQ(run_async(git::git(repo, {"status"}, std::chrono::milliseconds(100))), std::nullopt);
    // Killed and reaped whether or not a slow start let it reach the hang: no child is left, not even a zombie.
    EXPECT_EQ(own_children(), std::vector<pid_t>{});
    if (fs::exists(pid_file)) {
        EXPECT_EQ(::kill(std::stoi(runner_test::read_file(pid_file)), 0), -1);
        EXPECT_EQ(errno, ESRCH);
    }
}

TEST_F(GitFolders, OnlyASuccessfulRunGivesItsOutput) {
    EXPECT_EQ(run_async(git::git(repo, {"rev-parse", "--abbrev-ref", "HEAD"})), "main\n");
    EXPECT_EQ(run_async(git::git(repo, {"rev-parse", "--verify", "no-such-branch"})), std::nullopt);
    stand_in("git", "printf 'caf\\351 ' ; env | grep -E '^GIT_(OPTIONAL_LOCKS|TERMINAL_PROMPT)=' | sort");
    EXPECT_EQ(run_async(git::git(repo, {"status"})), "caf\xEF\xBF\xBD GIT_OPTIONAL_LOCKS=0\nGIT_TERMINAL_PROMPT=0\n");
}

const wire::Uuid A = *wire::Uuid::parse("11111111-1111-4111-8111-111111111111");
const wire::Uuid B = *wire::Uuid::parse("22222222-2222-4222-8222-222222222222");

std::vector<wire::Uuid> ids(const std::vector<protocol::GitReport>& entries) {
    std::vector<wire::Uuid> out;
    for (const auto& entry : entries) out.push_back(wire::Uuid::parse(entry.id).value());
    return out;
}

TEST(GitReporter, OnlyChangesAreSentBetweenFullPasses) {
    git::Reporter reporter;
    const auto main = state("main", 0, 0, 1);
    const auto topic = state("topic", 1, 0, 0, true);

    const auto first = reporter.pass({{B, topic}, {A, main}}, false);
    EXPECT_EQ(ids(first), (std::vector<wire::Uuid>{B, A}));
    EXPECT_EQ(first[0].state, topic);

    EXPECT_TRUE(reporter.pass({{B, topic}, {A, main}}, false).empty());

    const auto changed = state("main", 0, 0, 2);
    const auto second = reporter.pass({{B, topic}, {A, changed}}, false);
    ASSERT_EQ(ids(second), std::vector<wire::Uuid>{A});
    EXPECT_EQ(second[0].state, changed);

    // A full pass sends every readable state, changed or not.
    EXPECT_EQ(ids(reporter.pass({{A, changed}, {B, std::nullopt}}, true)), std::vector<wire::Uuid>{A});
}

TEST(GitReporter, AnUnreadableSessionKeepsWhatWasLastSent) {
    git::Reporter reporter;
    const auto main = state("main", 0, 0, 0);
    EXPECT_EQ(ids(reporter.pass({{A, main}}, false)), std::vector<wire::Uuid>{A});
    EXPECT_TRUE(reporter.pass({{A, std::nullopt}}, false).empty());
    // Readable again with the state last sent: nothing until the next full pass.
    EXPECT_TRUE(reporter.pass({{A, main}}, false).empty());
    EXPECT_EQ(ids(reporter.pass({{A, main}}, true)), std::vector<wire::Uuid>{A});
}

TEST(GitReporter, SessionsThatLeaveTheListAreForgotten) {
    git::Reporter reporter;
    const auto main = state("main", 0, 0, 0);
    EXPECT_EQ(ids(reporter.pass({{A, main}, {B, main}}, false)), (std::vector<wire::Uuid>{A, B}));
    EXPECT_TRUE(reporter.pass({{B, main}}, false).empty());
    EXPECT_EQ(ids(reporter.pass({{A, main}, {B, main}}, false)), std::vector<wire::Uuid>{A});

    // An empty list sends nothing and forgets everyone.
    EXPECT_TRUE(reporter.pass({}, false).empty());
    EXPECT_EQ(ids(reporter.pass({{A, main}, {B, main}}, false)), (std::vector<wire::Uuid>{A, B}));
}

TEST(GitReporter, EveryTwelfthTickAndTheTickAfterAResendAreFull) {
    git::Reporter reporter;
    std::vector<int> full;
    for (int tick = 1; tick <= 24; ++tick)
        if (reporter.tick()) full.push_back(tick);
    EXPECT_EQ(full, (std::vector<int>{12, 24}));

    // The resend is used up by the tick it made full.
    reporter.resend();
    EXPECT_TRUE(reporter.tick());
    EXPECT_FALSE(reporter.tick());
}

// The reporter task against a registry whose sessions are planted in its table.
TEST_F(GitFolders, TheFirstPassSendsEveryReadableSessionAtOnce) {
    boost::asio::io_context io;
    std::vector<protocol::Outbound> sent;
    const auto outbox = runner_test::calls([&](protocol::Outbound message) {
        sent.push_back(std::move(message));
        io.stop();
    });
    sessions::Sessions registry(outbox, nullptr, nullptr, io.get_executor(), events::ParserFactory{});
    const auto plant = [&](const wire::Uuid& id, std::string cwd, std::uint64_t started) {
        sessions::Session session;
        session.agent = "claude";
        session.cwd = std::move(cwd);
        session.id = id;
        session.started = started;
        registry.state()->table.emplace(id, std::move(session));
    };
    plant(A, "~/repo", 2);
    plant(B, "~/missing", 1);

    git::Reporter reporter;
    boost::asio::co_spawn(io, git::report(registry, outbox, reporter), boost::asio::detached);
    io.run();
    registry.state()->table.clear();

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to_text(), R"({"type":"git","sessions":[{"id":")" + A.text() +
                                     R"(","branch":"main","ahead":0,"behind":0,"changed":0,"worktree":false}]})");
}

}  // namespace
