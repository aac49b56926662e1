// What a worktree script sees and what is said of it: phase names, the environment, masking, check lines
// and their tags, and the preflight stamp.
#include "worktree_scripts/Checks.h"
#include "worktree_scripts/Preflight.h"
#include "worktree_scripts/Scripts.h"

#include "Support.h"
#include "base/SecretValues.h"

#include <gtest/gtest.h>

namespace {

namespace ws = worktree_scripts;
namespace fs = std::filesystem;

TEST(WorktreeScripts, RanSaysWhatRanHowLongAndWhy) {
    struct Row {
        ws::Ran ran;
        const char* line;
    };
    const Row rows[] = {
        {{"make", "", std::nullopt, 3214, ws::Phase::setup}, "ran the setup script (`make`) in 3.2s"},
        {{"brew bundle", "", "first run on this checkout", 49, ws::Phase::preflight},
         "ran the preflight script (`brew bundle`) in 0.0s (first run on this checkout)"},
        {{"./down", "", std::nullopt, 1250, ws::Phase::teardown}, "ran the teardown script (`./down`) in 1.2s"},
        {{"x", "", std::nullopt, 0, ws::Phase::archive}, "ran the archive script (`x`) in 0.0s"},
        {{"x", "", std::nullopt, 61000, ws::Phase::create}, "ran the create script (`x`) in 61.0s"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.ran.line(), row.line);
    EXPECT_EQ(ws::name(ws::Phase::checks), "checks");
}

TEST(WorktreeScripts, TheEnvironmentHoldsTheTaskThenTheSecretsThatCannotPassForTheRunnersOwn) {
    ws::ForTask task;
    task.task_id = "t1";
    task.root = "/r/repo";
    task.worktree = "/r/.worktrees/repo/x";
    task.branch = "agent/x";
    task.base = "main";
    task.secrets = {{"API_KEY", "k1"}, {"TARVO_BRANCH", "evil"}, {"TARVOBRANCH", "a"}, {"tarvo_branch", "b"}};
    const ws::Secrets expected{
        {"TARVO_REPO", ""},
        {"TARVO_REPO_ROOT", "/r/repo"},
        {"TARVO_WORKTREE", "/r/.worktrees/repo/x"},
        {"TARVO_BRANCH", "agent/x"},
        {"TARVO_BASE", "main"},
        {"TARVO_TASK_ID", "t1"},
        {"TARVO_PHASE", "teardown"},
        {"API_KEY", "k1"},
        {"TARVOBRANCH", "a"},
        {"tarvo_branch", "b"},
    };
    EXPECT_EQ(ws::environment(ws::Phase::teardown, task), expected);
    task.repo = "acme/web";
    EXPECT_EQ(ws::environment(ws::Phase::checks, task)[0].second, "acme/web");
}

TEST(WorktreeScripts, ScrubMasksLongerValuesFirstAndLeavesShortOnes) {
    secrets::forget_all();
    struct Row {
        const char* name;
        ws::Secrets secrets;
        const char* text;
        const char* masked;
    };
    const Row rows[] = {
        {"a plain value", {{"A", "hunter22"}}, "pw=hunter22.", "pw=***."},
        {"shorter than four bytes", {{"A", "abc"}}, "abc abc", "abc abc"},
        {"exactly four bytes", {{"A", "abcd"}}, "abcd", "***"},
        {"a value holding another", {{"S", "1234"}, {"L", "xx1234yy"}}, "xx1234yy 1234", "*** ***"},
        {"every occurrence", {{"A", "tok3n"}}, "tok3ntok3n", "******"},
        {"no secrets", {}, "plain", "plain"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ws::scrub(row.text, row.secrets), row.masked);
    }
    secrets::remember("remembered-value");
    EXPECT_EQ(ws::scrub("a remembered-value b", {}), "a *** b");
    secrets::forget_all();
}

TEST(WorktreeScripts, TimeoutIsTheGivenSecondsOrTenMinutes) {
    Wire::WorktreeScripts scripts;
    EXPECT_EQ(ws::timeout(std::optional<Wire::WorktreeScripts>{}), 600U);
    EXPECT_EQ(ws::timeout(scripts), 600U);
    scripts.timeoutSecs = 0;
    EXPECT_EQ(ws::timeout(scripts), 600U);
    scripts.timeoutSecs = 5;
    EXPECT_EQ(ws::timeout(std::optional(scripts)), 5U);
}

TEST(WorktreeScripts, TaggedSplitsTagsFromTheCommand) {
    struct Row {
        const char* line;
        std::vector<std::string> tags;
        const char* command;
    };
    const Row rows[] = {
        {"make test", {}, "make test"},
        {"  [macos] xcodebuild test  ", {"macos"}, "xcodebuild test"},
        {"[xcode, macos]swift test", {"xcode", "macos"}, "swift test"},
        {"[ , macos,, ] run", {"macos"}, "run"},
        {"[] run", {}, "[] run"},
        {"[ , ] run", {}, "[ , ] run"},
        {"[macos]", {}, "[macos]"},
        {"[macos   ", {}, "[macos"},
        {"echo [x] y", {}, "echo [x] y"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const auto line = ws::tagged(row.line);
        EXPECT_EQ(line.tags, row.tags);
        EXPECT_EQ(line.command, row.command);
    }
}

TEST(WorktreeScripts, CheckCommandsAreTheTrimmedNonBlankLines) {
    EXPECT_EQ(ws::check_commands(" a \n\n\t\r\n  b\r\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(ws::check_commands(" \n \n").empty());
    EXPECT_TRUE(ws::check_commands("").empty());
}

TEST(WorktreeScripts, ALineRunsOnlyWhereTheMachineHasEveryTagItNames) {
    struct Row {
        const char* line;
        std::vector<std::string> machine;
        std::optional<std::string> reason;
    };
    const Row rows[] = {
        {"make", {}, std::nullopt},
        {"[macos] x", {"macos", "arm64"}, std::nullopt},
        {"[macos] x", {"linux"}, "needs macos"},
        {"[xcode, macos] x", {"macos"}, "needs xcode"},
        {"[xcode, macos] x", {}, "needs xcode, macos"},
        {"[MacOS] x", {"macos"}, "needs MacOS"},
        {"[a, a] x", {}, "needs a, a"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const auto skip = ws::requirement_skip(row.line, row.machine);
        ASSERT_EQ(skip.has_value(), row.reason.has_value());
        if (!skip) continue;
        EXPECT_EQ(skip->command, "x");
        EXPECT_EQ(skip->reason, *row.reason);
        EXPECT_EQ(skip->kind, Wire::NotRunKind::requirement);
    }
}

TEST(WorktreeScripts, LinesAfterAFailureAreNotReachedWhateverTheirTags) {
    const std::vector<std::string> lines{"[macos] x", "make"};
    const auto failed = ws::not_reached(lines, false);
    ASSERT_EQ(failed.size(), 2U);
    EXPECT_EQ(failed[0].command, "x");
    EXPECT_EQ(failed[0].reason, "skipped after an earlier failure");
    EXPECT_EQ(failed[0].kind, Wire::NotRunKind::afterFailure);
    const auto timed_out = ws::not_reached(lines, true);
    EXPECT_EQ(timed_out[1].command, "make");
    EXPECT_EQ(timed_out[1].reason, "timed out budget");
    EXPECT_EQ(timed_out[1].kind, Wire::NotRunKind::timedOut);
}

TEST(WorktreeScripts, WatchedPathsStayInsideTheWorktreeOrFallBackToTheVersionFiles) {
    const std::vector<std::string> defaults{".ruby-version", ".tool-versions", ".node-version", ".nvmrc",
                                            ".python-version", "Brewfile", "mise.toml"};
    struct Row {
        const char* name;
        std::optional<std::string> watch;
        std::vector<std::string> paths;
    };
    const Row rows[] = {
        {"absent", std::nullopt, defaults},
        {"only unacceptable lines", "/etc/passwd\n~/x\na/../b\n..\\up\n  \n", defaults},
        {"kept in order, trimmed", " Gemfile.lock \n/abs\npackage.json\r\n", {"Gemfile.lock", "package.json"}},
        {"dots that do not climb", "a/..b\n.../c", {"a/..b", ".../c"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Wire::WorktreeScripts scripts;
        scripts.preflightWatch = row.watch;
        EXPECT_EQ(ws::watched(scripts), row.paths);
    }
}

TEST(WorktreeScripts, ShaIsTheStandardDigestInLowerCaseHex) {
    EXPECT_EQ(ws::sha(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ws::sha("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

class PreflightStamp : public runner_test::TempHome {};

TEST_F(PreflightStamp, WhyPreflightRunsAgain) {
    const auto worktree = root / "wt";
    runner_test::write_file(worktree / ".nvmrc", "20\n");
    const std::vector<std::string> watched{".nvmrc", "Brewfile"};
    const auto now = ws::Stamp::of("  brew bundle \n", worktree, watched);
    EXPECT_EQ(now.command, ws::sha("brew bundle"));
    EXPECT_EQ(now.files.at(".nvmrc"), ws::sha("20\n"));
    EXPECT_EQ(now.files.at("Brewfile"), "absent");

    struct Row {
        const char* name;
        std::optional<ws::Stamp> old;
        std::optional<std::string> why;
    };
    auto other_command = now;
    other_command.command = ws::sha("other");
    auto changed_file = now;
    changed_file.files[".nvmrc"] = ws::sha("18\n");
    auto lacking = now;
    lacking.files.erase("Brewfile");
    auto more = now;
    more.files["Gemfile"] = "absent";
    const Row rows[] = {
        {"no stamp", std::nullopt, "first run on this checkout"},
        {"another script", other_command, "the command changed"},
        {"a changed file", changed_file, "changed: .nvmrc"},
        {"a file the stamp lacks", lacking, "changed: Brewfile"},
        {"a path no longer watched", more, std::nullopt},
        {"the same", now, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ws::Stamp::why(now, row.old), row.why);
    }
    runner_test::write_file(worktree / "Brewfile", "brew 'x'\n");
    EXPECT_EQ(ws::Stamp::why(ws::Stamp::of("brew bundle", worktree, watched), now), "changed: Brewfile");
    EXPECT_EQ(ws::Stamp::of(" brew bundle", worktree, watched).command, now.command);
}

TEST(WorktreeScripts, StampJsonIsPrettyAndReadsBack) {
    const ws::Stamp empty{"c0", {}};
    EXPECT_EQ(empty.json(), "{\n  \"command\": \"c0\",\n  \"files\": {}\n}");
    const ws::Stamp full{"c1", {{"b\"q", "absent"}, {".nvmrc", "d1"}}};
    EXPECT_EQ(full.json(),
              "{\n  \"command\": \"c1\",\n  \"files\": {\n    \".nvmrc\": \"d1\",\n    \"b\\\"q\": \"absent\"\n  }\n}");
    EXPECT_EQ(ws::Stamp::parse(full.json()), full);
    EXPECT_EQ(ws::Stamp::parse(R"({"files":{},"command":"c0","extra":1})"), empty);

    for (const char* damaged : {"", "[]", "{", R"({"command":"c"})", R"({"files":{}})", R"({"command":1,"files":{}})",
                                R"({"command":"c","files":[]})", R"({"command":"c","files":{"a":1}})"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(ws::Stamp::parse(damaged));
    }
}

TEST_F(PreflightStamp, OneStampServesTheCheckoutAndAllItsWorktrees) {
    const auto repo = root / "repo";
    fs::create_directories(repo);
    const auto git = [&](const std::string& args) {
        ASSERT_EQ(std::system(("git -C '" + repo.string() + "' " + args + " >/dev/null 2>&1").c_str()), 0) << args;
    };
    git("init -q -b main");
    git("-c user.name=t -c user.email=t@e commit -q --allow-empty -m first");
    git("worktree add -q -b agent/x ../wt");
    const auto main = runner_test::run_async(ws::stamp_path(repo));
    const auto linked = runner_test::run_async(ws::stamp_path(root / "wt"));
    ASSERT_TRUE(main) << main.error().chain();
    ASSERT_TRUE(linked) << linked.error().chain();
    EXPECT_EQ(*main, fs::canonical(repo / ".git") / "tarvo" / "preflight.json");
    EXPECT_EQ(*linked, *main);

    const auto outside = runner_test::run_async(ws::stamp_path(root));
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error().message(), "Couldn't find the git directory of " + root.string() + " for its preflight.");
}

}  // namespace
