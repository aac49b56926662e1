// Folder requests on real git repositories in temporary folders, paths confined to the home folder,
// media sniffing and chunks, and the dispatcher's routing.
#include "Eventually.h"
#include "NoTmux.h"
#include "Support.h"
#include "dispatch/Handle.h"
#include "folder/Changes.h"
#include "folder/Folder.h"
#include "folder/Git.h"
#include "fs_browse/FsBrowse.h"
#include "media/Media.h"
#include "protocol/Outbound.h"

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using runner_test::eventually_seen;
using runner_test::run_async;
using runner_test::write_file;

void git(const fs::path& dir, const std::string& args) {
    const std::string command = "git -C '" + dir.string() + "' -c user.name=t -c user.email=t@e " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class Folders : public runner_test::TempHome {
protected:
    fs::path repo;
    void SetUp() override {
        TempHome::SetUp();
        repo = home / "proj";
        fs::create_directories(repo);
        git(repo, "init -q -b main");
    }
    void commit_all() {
        git(repo, "add -A");
        git(repo, "commit -q -m c");
    }
    folder::Status status(const std::string& typed) {
        auto result = run_async(folder::status(home, typed));
        EXPECT_TRUE(result) << result.error().chain();
        return std::get<folder::Status>(*result);
    }
};

TEST_F(Folders, GitRunnerCapsOutputDrainsErrorsAndKeepsFixedEnvironment) {
    write_file(repo / "a.txt", "x\n");
    commit_all();
    auto prefix = run_async(folder::repo_prefix(repo));
    ASSERT_TRUE(prefix);
    EXPECT_EQ(*prefix, "");
    fs::create_directories(repo / "src/app");
    EXPECT_EQ(*run_async(folder::repo_prefix(repo / "src/app")), "src/app/");
    EXPECT_FALSE(run_async(folder::repo_prefix(home)));

    // Exactly the cap is not truncated; one more byte is.
    auto exact = run_async(folder::git_capped(repo, folder::words("cat-file", "-p", "HEAD:a.txt"), 2));
    ASSERT_TRUE(exact);
    EXPECT_FALSE(exact->truncated);
    EXPECT_TRUE(exact->succeeded);
    auto cut = run_async(folder::git_capped(repo, folder::words("cat-file", "-p", "HEAD:a.txt"), 1));
    EXPECT_TRUE(cut->truncated);
    EXPECT_EQ(cut->stdout, "x");

    auto failed = run_async(folder::git_capped(repo, folder::words("rev-parse", "--verify", "nope"), 1024));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->succeeded);
    EXPECT_FALSE(failed->ok());

    // A git that writes far more than 64 KiB of errors still ends on its own (its errors are drained).
    stand_in("git", "head -c 400000 /dev/zero | tr '\\0' e >&2; echo done");
    auto chatty = run_async(folder::git_capped(repo, folder::words("status"), 1024));
    ASSERT_TRUE(chatty);
    EXPECT_EQ(chatty->stdout, "done\n");
    EXPECT_EQ(chatty->stderr.size(), folder::STDERR_CAP);

    ::setenv("PATH", bin.c_str(), 1);
    fs::remove(bin / "git");
    auto missing = run_async(folder::git_capped(repo, folder::words("status"), 1024));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "can't run git");
    EXPECT_FALSE(missing.error().causes().empty());
}

// A git run given up at its time limit ends with every program git started, not only git itself.
TEST_F(Folders, AnAbandonedGitTakesItsHelpersWithIt) {
    const auto helper_pid = root / "helper.pid";
    stand_in("git", "sh -c 'echo $$ > \"$0\"; exec sleep 300' '" + helper_pid.string() + "' &\nwait");
    auto run = run_async(folder::git_run(repo, folder::words("fetch"), 1024, std::chrono::milliseconds(300)));
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->timed_out);
    const auto written = [&] { return !runner_test::read_file(helper_pid).empty(); };
    ASSERT_TRUE(runner_test::eventually("the helper's pid", written));
    const auto pid = static_cast<pid_t>(std::stol(runner_test::read_file(helper_pid)));
    EXPECT_TRUE(runner_test::eventually("the helper to end", [&] { return ::kill(pid, 0) != 0; }));
    ::kill(pid, SIGKILL);
}

TEST_F(Folders, StatusListsEveryKindOfChangeWithCounts) {
    write_file(repo / "mod.txt", "a\nb\n");
    write_file(repo / "del.txt", "gone\n");
    write_file(repo / "old.txt", "one\ntwo\nthree\n");
    write_file(repo / "bin.dat", std::string("\0\1\2", 3));
    commit_all();
    write_file(repo / "mod.txt", "a\nB\nc\n");
    fs::remove(repo / "del.txt");
    git(repo, "mv old.txt new.txt");
    write_file(repo / "bin.dat", std::string("\0\3\4", 3));
    write_file(repo / "fresh.txt", "1\n2\n3");
    write_file(repo / "*.md", "literal\n");

    auto s = status("~/proj");
    EXPECT_TRUE(s.repo);
    EXPECT_EQ(s.branch.branch, "main");
    EXPECT_FALSE(s.branch.unborn);
    std::map<std::string, folder::Change> by_path;
    for (auto& c : s.files) by_path[c.path] = c;
    EXPECT_EQ(by_path["mod.txt"].status, "modified");
    EXPECT_FALSE(by_path["mod.txt"].staged);
    EXPECT_EQ(by_path["mod.txt"].additions, 2u);
    EXPECT_EQ(by_path["mod.txt"].deletions, 1u);
    EXPECT_EQ(by_path["del.txt"].status, "deleted");
    EXPECT_EQ(by_path["new.txt"].status, "renamed");
    EXPECT_EQ(by_path["new.txt"].oldPath, "old.txt");
    EXPECT_TRUE(by_path["new.txt"].staged);
    EXPECT_FALSE(by_path["bin.dat"].additions);
    EXPECT_EQ(by_path["fresh.txt"].status, "untracked");
    EXPECT_EQ(by_path["fresh.txt"].additions, 3u);
    EXPECT_EQ(by_path["fresh.txt"].deletions, 0u);
    EXPECT_EQ(by_path["*.md"].status, "untracked");

    auto plain = status("~");
    EXPECT_FALSE(plain.repo);
    EXPECT_TRUE(plain.files.empty());
}

// A folder on no branch says so with a null branch: outside any repository, and on a detached HEAD.
TEST_F(Folders, NoBranchIsWrittenAsNull) {
    write_file(repo / "a.txt", "a\n");
    commit_all();
    fs::create_directories(home / "plain");
    git(repo, "checkout -q --detach");
    for (const std::string typed : {"~/plain", "~/proj"}) {
        SCOPED_TRACE(typed);
        auto answer = run_async(folder::status(home, typed));
        ASSERT_TRUE(answer) << answer.error().chain();
        const auto text = protocol::Outbound(protocol::outbound::FolderResult{"q", std::move(*answer)}).to_text();
        EXPECT_NE(text.find(R"("branch":null,"detached":)"), std::string::npos) << text;
    }
}

TEST_F(Folders, UnbornBranchConflictsAndTheChangeCap) {
    write_file(repo / "first.txt", "a\nb\n");
    git(repo, "add first.txt");
    auto unborn = status("~/proj");
    EXPECT_TRUE(unborn.branch.unborn);
    ASSERT_EQ(unborn.files.size(), 1u);
    EXPECT_EQ(unborn.files[0].status, "added");
    EXPECT_EQ(unborn.files[0].additions, 2u);
    commit_all();

    git(repo, "checkout -q -b other");
    write_file(repo / "first.txt", "other\n");
    commit_all();
    git(repo, "checkout -q main");
    write_file(repo / "first.txt", "main\n");
    commit_all();
    std::system(("git -C '" + repo.string() + "' -c user.name=t -c user.email=t@e merge -q other >/dev/null 2>&1").c_str());
    auto conflicted = status("~/proj");
    ASSERT_EQ(conflicted.files.size(), 1u);
    EXPECT_EQ(conflicted.files[0].status, "conflicted");
    auto listed = run_async(folder::files(home, "~/proj"));
    ASSERT_TRUE(listed);
    EXPECT_EQ(std::get<folder::Files>(*listed).paths, std::vector<std::string>{"first.txt"});
    git(repo, "merge --abort");

    for (int i = 0; i < 2'100; ++i) write_file(repo / "many" / std::to_string(i), "");
    auto capped = status("~/proj");
    EXPECT_EQ(capped.files.size(), folder::MAX_CHANGES);
    EXPECT_TRUE(capped.truncated);
}

TEST_F(Folders, FilesListsRepositoriesByGitAndOtherFoldersBreadthFirst) {
    write_file(repo / "sub/a.txt", "a");
    write_file(repo / ".gitignore", "ignored.log\n");
    write_file(repo / "sub/ignored.log", "x");
    commit_all();
    write_file(repo / "sub/new.txt", "n");
    auto sub = run_async(folder::files(home, "~/proj/sub"));
    ASSERT_TRUE(sub);
    const auto& files = std::get<folder::Files>(*sub);
    EXPECT_TRUE(files.repo);
    EXPECT_EQ(files.path, "~/proj/sub");
    auto listed = files.paths;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"a.txt", "new.txt"}));

    const fs::path plain = home / "plain";
    write_file(plain / "b.txt", "");
    write_file(plain / "B.txt", "");
    write_file(plain / "node_modules/x.js", "");
    write_file(plain / "src/a.js", "");
    write_file(plain / "build", "");
    fs::create_directories(plain / "empty");
    fs::create_directory_symlink(plain / "src", plain / "link");
    auto [paths, cut] = folder::walk(plain, {});
    EXPECT_FALSE(cut);
    EXPECT_EQ(paths, (std::vector<std::string>{"B.txt", "b.txt", "build", "link", "empty/", "src/a.js"}));
}

TEST_F(Folders, DiffOfTrackedUntrackedRenamedAndRefusedFiles) {
    write_file(repo / "a.txt", "one\n");
    commit_all();
    write_file(repo / "a.txt", "two\n");
    write_file(repo / "new.txt", "hello\n");
    auto tracked = run_async(folder::diff(home, "~/proj", "a.txt", std::nullopt));
    ASSERT_TRUE(tracked);
    auto& d = std::get<folder::Diff>(*tracked);
    EXPECT_NE(d.diff.find("+two"), std::string::npos);
    EXPECT_FALSE(d.untracked);
    auto fresh = run_async(folder::diff(home, "~/proj", "./new.txt", std::nullopt));
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(std::get<folder::Diff>(*fresh).untracked);
    EXPECT_EQ(std::get<folder::Diff>(*fresh).file, "./new.txt");
    EXPECT_NE(std::get<folder::Diff>(*fresh).diff.find("+hello"), std::string::npos);

    auto unchanged = run_async(folder::diff(home, "~/proj", "missing.txt", std::nullopt));
    ASSERT_TRUE(unchanged);
    EXPECT_TRUE(std::get<folder::Diff>(*unchanged).diff.empty());

    // A file name that looks like an option is a path to git, never an option.
    const fs::path target = root / "written";
    auto option = run_async(folder::diff(home, "~/proj", "--output=" + target.string(), std::nullopt));
    ASSERT_TRUE(option);
    EXPECT_TRUE(std::get<folder::Diff>(*option).diff.empty());
    EXPECT_FALSE(fs::exists(target));

    auto refused = run_async(folder::diff(home, "~/proj", "a/../a.txt", std::nullopt));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().chain(), "File paths can't contain `..`.");
    auto norepo = run_async(folder::diff(home, "~", "x", std::nullopt));
    EXPECT_EQ(norepo.error().chain(), "This folder isn't a git repository.");
}

TEST_F(Folders, ReadHonoursSizesBinariesAndContainment) {
    write_file(repo / "exact.txt", std::string(1'048'576, 'a'));
    write_file(repo / "over.txt", std::string(1'048'577, 'a'));
    std::string nul_early(8'000, 'a'), nul_late(8'001, 'a');
    nul_early[7'999] = '\0';
    nul_late[8'000] = '\0';
    write_file(repo / "early.bin", nul_early);
    write_file(repo / "late.txt", nul_late);
    write_file(root / "outside.txt", "secret");
    fs::create_symlink(root / "outside.txt", repo / "out");
    fs::create_symlink(repo / "nowhere", repo / "dangling");
    write_file(home / ".ssh/id_rsa", "key");
    fs::create_symlink(home / ".ssh/id_rsa", repo / "key");

    EXPECT_EQ(std::get<folder::Read>(*folder::read("~/proj", "exact.txt", home)).size, 1'048'576u);
    EXPECT_EQ(folder::read("~/proj", "over.txt", home).error().chain(),
              "over.txt is 1.0 MB. Files over 1 MB aren't shown.");
    auto early = std::get<folder::Read>(*folder::read("~/proj", "early.bin", home));
    EXPECT_TRUE(early.binary);
    EXPECT_TRUE(early.contents.empty());
    EXPECT_FALSE(std::get<folder::Read>(*folder::read("~/proj", "late.txt", home)).binary);

    const std::vector<std::pair<std::string, std::string>> refusals = {
        {"", "Choose a file."},
        {"./.", "Choose a file."},
        {std::string(4'097, 'a'), "Choose a file."},
        {"/etc/passwd", "Use a path inside the folder, not an absolute one."},
        {"a/../exact.txt", "File paths can't contain `..`."},
        {"out", "out leads outside this folder."},
        {"dangling", "dangling is a link that leads nowhere."},
        {"missing/dir/file.txt", "missing/dir/file.txt doesn't exist."},
        {"key", "key leads outside this folder."},
    };
    for (const auto& [file, text] : refusals) {
        auto result = folder::read("~/proj", file, home);
        ASSERT_FALSE(result) << file;
        EXPECT_EQ(result.error().chain(), text) << file;
    }
    auto privy = folder::read("~", ".ssh/id_rsa", home);
    ASSERT_FALSE(privy);
    EXPECT_NE(privy.error().chain().find("private"), std::string::npos);
    EXPECT_EQ(folder::read("~/proj/exact.txt", "x", home).error().chain(),
              "~/proj/exact.txt isn't a folder (or doesn't exist).");
}

TEST_F(Folders, ParsersReadPorcelainAndNumstatRecords) {
    using namespace std::string_literals;
    const std::string out = "# branch.head (detached)\0# branch.oid (initial)\0# branch.ab +x -1\0"
                            "1 .M N... 100644 100644 100644 abc def app/src/y z.rs\0"
                            "1 M. N... 100644 100644 100644 abc def lib/x.rs\0"
                            "2 R. N... 100644 100644 100644 abc def R100 app/n.rs\0lib/o.rs\0"
                            "u UU N... 1 2 3 4 a b c app/c.rs\0? app/u.txt\0"s;
    auto [branch, changes] = folder::parse_status(out, "app/");
    EXPECT_TRUE(branch.detached);
    EXPECT_FALSE(branch.branch);
    EXPECT_TRUE(branch.unborn);
    EXPECT_EQ(branch.ahead, 0u);
    EXPECT_EQ(branch.behind, 1u);
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].path, "src/y z.rs");
    EXPECT_EQ(changes[1].status, "added");
    EXPECT_FALSE(changes[1].oldPath);
    EXPECT_EQ(changes[2].status, "conflicted");
    EXPECT_EQ(changes[3].status, "untracked");

    const std::vector<std::pair<std::string, std::pair<std::string, bool>>> codes = {
        {".M", {"modified", false}}, {"M.", {"modified", true}}, {"A.", {"added", true}},
        {".D", {"deleted", false}},  {"MD", {"deleted", true}},  {"AD", {"added", true}}};
    for (const auto& [xy, expected] : codes) {
        auto c = folder::change("p", "o", xy);
        EXPECT_EQ(c.status, expected.first) << xy;
        EXPECT_EQ(c.staged, expected.second) << xy;
    }
    auto entries = folder::parse_numstat("3\t1\tsrc/a.rs\0-\t-\timg.png\0" "1\t2\t\0old\0new\0"s);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].added, 3u);
    EXPECT_FALSE(entries[1].added);
    EXPECT_EQ(entries[2].path, "new");
}

class Paths : public runner_test::TempHome {};

TEST(PathForms, SameOnComponentsAndCanonicalOrGiven) {
    const std::vector<std::tuple<const char*, const char*, bool>> rows = {
        {"/a//b/./c/", "/a/b/c", true}, {"/a/b", "/a/b/", true},  {"a/./b", "a/b", true},
        {"/a/b", "a/b", false},         {"/a/../b", "/b", false}, {"/a/b", "/a/bc", false},
    };
    for (const auto& [a, b, same] : rows) EXPECT_EQ(fs_browse::same_path(a, b), same) << a << " " << b;
    EXPECT_EQ(fs_browse::canonical_or_given("/nowhere/at/all"), fs::path("/nowhere/at/all"));
    EXPECT_EQ(fs_browse::canonical_or_given("/usr/./bin/.."), fs::canonical("/usr"));
}

TEST_F(Paths, ResolveRefusesHostilePathsAndConfineFollowsLinks) {
    const std::string home_text = home.string();
    const std::string outside = "Only folders in your home directory (" + home_text + ") can be browsed.";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "~"},
        {" ~ ", "~"},
        {"~/Projects/", "~/Projects"},
        {home_text + "/./Projects//", "~/Projects"},
        {"~bob", "Use a path that starts with ~/ or /."},
        {"x", "Use a path that starts with ~/ or /."},
        {"Projects", "Use a path that starts with ~/ or /."},
        {"~/a/../b", "Paths can't contain `..`."},
        {"/", outside},
        {"~//etc", outside},
        {home_text + "x", outside},
        {std::string("~/a\0b", 5), std::string("~/a\0b", 5)},
    };
    for (const auto& [typed, expected] : cases) {
        auto resolved = fs_browse::resolve(typed, home);
        const std::string got = resolved ? fs_browse::abbreviate(*resolved, home) : resolved.error().chain();
        EXPECT_EQ(got, expected) << typed;
    }
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", home / "escape");
    EXPECT_FALSE(fs_browse::confine(home / "escape", home));
    EXPECT_FALSE(folder::folder("~/escape", home));
    EXPECT_FALSE(fs_browse::list("~/escape", false, home));
    fs::create_directories(home / ".gnupg");
    EXPECT_FALSE(fs_browse::list("~/.gnupg", true, home));
    EXPECT_FALSE(media::read("~/.config/tarvo/runner.json", 0, 10, home));
}

// Credential files as the tools a developer signs in to write them.
const std::vector<std::string> kCredentialFiles = {
    ".aws/credentials",
    ".config/gcloud/application_default_credentials.json",
    ".azure/msal_token_cache.json",
    ".config/doctl/config.yaml",
    ".netrc",
    ".git-credentials",
    ".docker/config.json",
    ".kube/config",
    ".npmrc",
    ".pypirc",
    ".cargo/credentials.toml",
    ".gem/credentials",
    ".claude/.credentials.json",
    ".codex/auth.json",
    ".config/gh/hosts.yml",
    ".local/share/keyrings/login.keyring",
    ".mozilla/firefox/abc.default/logins.json",
    ".config/google-chrome/Default/Login Data",
    ".config/chromium/Default/Cookies",
    ".ssh/id_ed25519",
};

std::string private_refusal(const std::string& shown) {
    return shown + " holds private files of this machine, so it isn't shown here.";
}

TEST_F(Paths, CredentialStoresAreRefusedOnEveryPathAndThroughLinks) {
    write_file(home / "notes.txt", "mine");
    fs::create_directories(home / "proj");
    for (std::size_t i = 0; i < kCredentialFiles.size(); ++i) {
        const std::string& file = kCredentialFiles[i];
        SCOPED_TRACE(file);
        write_file(home / file, "token=shh");
        const std::string typed = "~/" + file;
        const std::string link = "proj/link" + std::to_string(i);
        fs::create_symlink(home / file, home / link);

        for (const auto& [asked, shown] : std::vector<std::pair<std::string, std::string>>{
                 {typed, typed}, {"~/proj/../" + file, typed}, {"~/" + link, "~/" + link}}) {
            auto chunk = media::read(asked, 0, 100, home);
            ASSERT_FALSE(chunk) << asked;
            EXPECT_EQ(chunk.error().chain(), private_refusal(shown)) << asked;
            auto stat = media::stat(asked, std::nullopt, home);
            EXPECT_FALSE(stat.exists) << asked;
            EXPECT_EQ(stat.error, private_refusal(shown)) << asked;
        }
        for (const auto& in_home : {file, link}) {
            auto read = folder::read("~", in_home, home);
            ASSERT_FALSE(read) << in_home;
            EXPECT_EQ(read.error().chain(), private_refusal(in_home));
        }
        const fs::path holder = fs::path(file).parent_path();
        auto from_holder = folder::read("~/" + holder.string(), fs::path(file).filename().string(), home);
        ASSERT_FALSE(from_holder);
        EXPECT_NE(from_holder.error().chain().find("holds private files"), std::string::npos);
    }
    // What is not there is refused alike, so refusals tell nothing of what a store holds.
    for (const std::string missing : {"~/.aws/none", "~/.config/google-chrome/Profile 9/Cookies"}) {
        EXPECT_EQ(media::stat(missing, std::nullopt, home).error, private_refusal(missing));
        EXPECT_EQ(media::read(missing, 0, 1, home).error().chain(), private_refusal(missing));
    }
    for (const char* store : {".aws", ".config/gcloud", ".azure", ".local/share/keyrings", ".mozilla",
                              ".config/google-chrome", ".config/chromium"}) {
        const std::string typed = std::string("~/") + store;
        auto listing = fs_browse::list(typed, true, home);
        ASSERT_FALSE(listing) << store;
        EXPECT_EQ(listing.error().chain(), private_refusal(typed));
        EXPECT_FALSE(run_async(folder::files(home, typed))) << store;
        EXPECT_FALSE(fs_browse::mkdir(typed + "/made", home)) << store;
    }

    // Listings of a folder that holds the stores leave what is inside them out, with or without git.
    const auto listed_without_stores = [&](std::vector<std::string> listed) {
        for (const auto& file : kCredentialFiles)
            EXPECT_EQ(std::count(listed.begin(), listed.end(), file), 0) << file;
        EXPECT_EQ(std::count(listed.begin(), listed.end(), "notes.txt"), 1);
    };
    auto walked = run_async(folder::files(home, "~"));
    ASSERT_TRUE(walked);
    EXPECT_FALSE(std::get<folder::Files>(*walked).repo);
    listed_without_stores(std::get<folder::Files>(*walked).paths);
    git(home, "init -q -b main");
    auto tracked = run_async(folder::files(home, "~"));
    ASSERT_TRUE(tracked);
    EXPECT_TRUE(std::get<folder::Files>(*tracked).repo);
    listed_without_stores(std::get<folder::Files>(*tracked).paths);
    auto status = run_async(folder::status(home, "~"));
    ASSERT_TRUE(status);
    std::vector<std::string> changed;
    for (const auto& change : std::get<folder::Status>(*status).files) changed.push_back(change.path);
    listed_without_stores(changed);
}

TEST_F(Paths, ListingAndFolderCreation) {
    for (int i = 0; i < 250; ++i) fs::create_directories(home / "many" / ("d" + std::to_string(1000 + i)));
    auto many = fs_browse::list("~/many", false, home);
    ASSERT_TRUE(many);
    EXPECT_EQ(many->entries.size(), 200u);
    EXPECT_TRUE(many->truncated);

    fs::create_directories(home / "p/Zed");
    fs::create_directories(home / "p/alpha/.git");
    write_file(home / "p/wt/.git", "gitdir: x");
    fs::create_directories(home / "p/.hidden");
    write_file(home / "p/file.txt", "");
    fs::create_directory_symlink(home / "p/Zed", home / "p/link");
    auto listing = fs_browse::list("~/p", false, home);
    ASSERT_TRUE(listing);
    std::vector<std::string> names;
    for (const auto& e : listing->entries) names.push_back(e.name + (e.isRepo ? "*" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"alpha*", "link", "wt*", "Zed"}));

    const std::vector<std::pair<std::string, std::string>> mkdirs = {
        {"~", "New folders go inside your home directory."},
        {"~/nope/x", "~/nope doesn't exist."},
        {"~/p/Zed", "~/p/Zed already exists."},
        {"~/" + std::string(256, 'n'), "Folder names can be at most 255 bytes long."},
    };
    for (const auto& [typed, expected] : mkdirs) {
        auto made = fs_browse::mkdir(typed, home);
        ASSERT_FALSE(made) << typed;
        EXPECT_EQ(made.error().chain(), expected);
    }
    auto hidden = fs_browse::mkdir("~/.new", home);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->created, "~/.new");
    EXPECT_EQ(hidden->listing.path, "~");
}

TEST_F(Paths, MediaSniffsAndReadsChunksAtTheWindowEdges) {
    using namespace std::string_literals;
    const std::vector<std::tuple<std::string, std::string, std::string>> sniffs = {
        {"photo.txt", "\x89PNG\r\n\x1a\n....", "image/png"},
        {"song.mp3", "", "text/plain"},
        {"logo.svg", "\xEF\xBB\xBF<SVG xmlns>", "image/svg+xml"},
        {"IMG.HEIC", "\0\0\0\x18" "ftypheic\0\0"s, "application/octet-stream"},
        {"clip", "\0\0\0\x18" "ftypqt  "s, "video/quicktime"},
        {"a.bin", "ab\0c"s, "application/octet-stream"},
    };
    for (const auto& [name, sample, mime] : sniffs) EXPECT_EQ(media::sniff(name, sample).second, mime) << name;

    write_file(home / "f.txt", "hello");
    auto dir = media::stat("~", std::nullopt, home);
    EXPECT_EQ(dir.kind, "dir");
    EXPECT_EQ(dir.resolved, "~");
    EXPECT_EQ(media::stat("f.txt", std::nullopt, home).error, "A relative path needs the session's folder.");
    EXPECT_EQ(media::stat("/..", std::nullopt, home).error, "That path climbs out of the file system.");
    EXPECT_EQ(media::stat("f.txt", media::base_dir(std::nullopt, "", home), home).size, 5u);

    auto one = media::read("~/f.txt", 0, 0, home);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->data, "aA==");
    EXPECT_FALSE(one->eof);
    auto end = media::read("~/f.txt", 5, 10, home);
    EXPECT_TRUE(end->data.empty());
    EXPECT_TRUE(end->eof);
    EXPECT_EQ(media::read("~/f.txt", media::WINDOW, 1, home).error().chain(),
              "Only the first 200 MB of a file can be read here.");
    EXPECT_EQ(media::read("~/nope", 0, 1, home).error().chain(), "~/nope doesn't exist.");
}

// The dispatcher answers every request kind: real handlers for folders and files, an error reply for the
// kinds of modules this build lacks, and nothing (only a log line) for frames that do not decode.
TEST_F(Paths, DispatchRoutesEveryKindAndAnswersEachRequestOnce) {
    boost::asio::io_context io;
    std::mutex mutex;
    std::vector<std::string> answers;
    const auto emit = [&](protocol::Outbound message) {
        std::lock_guard lock(mutex);
        answers.push_back(message.to_text());
    };
    dispatch::Shared shared = runner_test::handlers_without_tmux(io.get_executor(), emit);
    write_file(home / "f.txt", "hi");
    dispatch::handle(shared, "ping");
    dispatch::handle(shared, R"({"type":"folder.read","reqId":"r0"})");
    dispatch::handle(shared, R"({"type":"no.such.kind"})");
    dispatch::handle(shared, R"({"type":"folder.read","reqId":"r1","path":"~","file":"f.txt"})");
    dispatch::handle(shared, R"({"type":"file.read","reqId":"r2","path":"~/f.txt"})");
    dispatch::handle(shared, R"({"type":"fs.list","reqId":"r3","path":"/"})");
    dispatch::handle(shared, R"({"type":"worktree.remove","path":"~/w","session":"s1"})");
    dispatch::handle(shared, R"({"type":"usage.config","claudeCheck":false})");
    dispatch::handle(shared, R"({"type":"runner.restart"})");
    EXPECT_FALSE(shared.usage->claude_check.load());
    // Blocking-pool work does not keep the context busy: it is run again until the answers are in.
    const auto answered = [&] {
        io.restart();
        io.run_for(std::chrono::milliseconds(10));
        std::lock_guard lock(mutex);
        return answers.size();
    };
    ASSERT_TRUE(eventually_seen("five answers", answered, [](std::size_t n) { return n >= 5; }));
    // A round trip: a listing asked last is answered, and nothing else came before its answer.
    dispatch::handle(shared, R"({"type":"fs.list","reqId":"last","path":"/"})");
    ASSERT_TRUE(eventually_seen("the last listing's answer", answered, [](std::size_t n) { return n > 5; }));
    {
        std::lock_guard lock(mutex);
        ASSERT_NE(answers.back().find(R"("reqId":"last")"), std::string::npos) << "came before: " << answers.back();
        answers.pop_back();
    }
    std::sort(answers.begin(), answers.end());
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_NE(answers[0].find(R"("type":"file.chunk","reqId":"r2")"), std::string::npos) << answers[0];
    EXPECT_NE(answers[1].find(R"("reqId":"r1","kind":"read","path":"~","file":"f.txt","contents":"hi")"),
              std::string::npos) << answers[1];
    EXPECT_NE(answers[2].find(R"("type":"fs.listing","reqId":"r3","path":"/","entries":[],"error":"Only)"),
              std::string::npos) << answers[2];
    EXPECT_NE(answers[3].find(R"("type":"runner.restart_status","message":"Can't restart: )"), std::string::npos);
    EXPECT_NE(answers[4].find(R"({"type":"worktree.removed","path":"~/w","session":"s1"})"),
              std::string::npos) << answers[4];
}

}  // namespace
