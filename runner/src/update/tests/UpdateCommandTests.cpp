// `tarvo-runner update` run as a program, on a copy of the runner, against a feed on the fake factory.
#include "base/Process.h"
#include "base/Version.h"

#include "Feed.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

using namespace update_test;

const std::string kNew = stand_in_binary("echo 'tarvo-runner 0.115.0'");

class UpdateCommand : public Feed {
public:
    void SetUp() override {
        Feed::SetUp();
        ::setenv("TARVO_RELEASE_KEY", key.public_text().c_str(), 1);
        runner = root / "installed" / "tarvo-runner";
        fs::create_directories(runner.parent_path());
        fs::copy_file(TARVO_RUNNER_BINARY, runner);
        original = file_sha256_hex(runner);
    }
    void TearDown() override {
        ::unsetenv("TARVO_RELEASE_KEY");
        Feed::TearDown();
    }

    process::Output update(std::vector<std::string> flags = {}) {
        std::vector<std::string> command{runner.string(), "update", "--url", factory.baseUrl()};
        command.insert(command.end(), flags.begin(), flags.end());
        auto ran = process::capture(command);
        if (!ran) throw std::runtime_error(ran.error().chain());
        return *ran;
    }

    // The release the copy is offered: an executable that only knows its version.
    void offer(const std::string& binary, std::optional<std::string> digest = std::nullopt,
               const std::string& release = "0.115.0") {
        factory.setReleaseFile(kAssetPath, binary);
        publish(fmt::format(R"({{"version":"{}","targets":{{"{}":{{"path":"{}","size":{},"sha256":"{}"}}}}}})", release,
                            version::target, kAssetPath, binary.size(), digest.value_or(sha256_hex(binary))));
    }

    // The line that names the feed before anything is read from it.
    std::string checking() const { return "Checking " + base() + "\n"; }
    // The feed's line and the two versions, lined up, that every run which reads a manifest begins with.
    std::string looked(const std::string& latest) const {
        return checking() + "current: 0.114.0\nlatest:  " + latest + "\n";
    }
    // The lines of an update to 0.115.0 (`kNew`) over the copy at `runner`.
    std::string updated_to_new() const {
        return looked("0.115.0") + fmt::format("Downloading {}{} ({} bytes)\n", base(), kAssetPath, kNew.size()) +
               "Updated " + runner.string() + " from 0.114.0 to 0.115.0.\n";
    }

    fs::path runner;
    std::string original;
};

TEST_F(UpdateCommand, InstallsTheNewerReleaseOverItself) {
    offer(kNew);
    const auto checked = update({"--check"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, looked("0.115.0") + "An update is available: run tarvo-runner update.\n");
    EXPECT_EQ(file_sha256_hex(runner), original);

    const auto updated = update();
    EXPECT_EQ(updated.status, 0) << updated.err;
    EXPECT_EQ(updated.out, updated_to_new());
    EXPECT_EQ(contents(runner), kNew);
    EXPECT_EQ(file_sha256_hex(update::previous_copy(runner)), original);
}

TEST_F(UpdateCommand, RefusesWhatDoesNotCheckOut) {
    struct Row {
        const char* name;
        std::function<void(UpdateCommand&)> feed;
        std::string error;
    } rows[] = {
        {"no release", [](UpdateCommand&) {}, "answered 404 Not Found"},
        {"tampered binary", [](UpdateCommand& t) { t.offer(kNew, std::string(64, 'b')); },
         "Error: installing 0.115.0"},
        {"tampered manifest",
         [](UpdateCommand& t) {
             t.offer(kNew);
             t.factory.setReleaseFile("tarvo-runner/latest.json",
                                      R"({"version":"9.0.0","targets":{}})");
         },
         "Error: the release manifest's signature doesn't match the release key; not updating"},
    };
    for (const auto& row : rows) {
        row.feed(*this);
        const auto refused = update();
        EXPECT_EQ(refused.status, 1) << row.name;
        EXPECT_NE(refused.err.find(row.error), std::string::npos) << row.name << ": " << refused.err;
        EXPECT_EQ(file_sha256_hex(runner), original) << row.name;
    }
}

TEST_F(UpdateCommand, UpToDate) {
    factory.setReleaseFile(kAssetPath, kNew);
    publish(R"({"version":"0.114.0","targets":{}})");
    const auto same = update();
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, looked("0.114.0") + "tarvo-runner is up to date.\n");
}

// A check shows when the release was published and its notes, trimmed, after an empty line; notes of
// white space alone show nothing.
TEST_F(UpdateCommand, CheckShowsThePublishedDateAndTheNotes) {
    const struct {
        const char* notes;
        std::string after;
    } rows[] = {
        {R"("\n  Faster starts.\n\n")", "\nFaster starts.\n"},
        {R"(" \n ")", ""},
        {"null", ""},
    };
    factory.setReleaseFile(kAssetPath, kNew);
    for (const auto& row : rows) {
        publish(fmt::format(R"({{"version":"0.115.0","publishedAt":"2027-01-01","notes":{},"targets":{{"{}":{{"path":"{}","size":{},"sha256":"{}"}}}}}})",
                            row.notes, version::target, kAssetPath, kNew.size(), sha256_hex(kNew)));
        const auto checked = update({"--check"});
        EXPECT_EQ(checked.status, 0) << checked.err;
        EXPECT_EQ(checked.out, looked("0.115.0 (published 2027-01-01)") +
                                   "An update is available: run tarvo-runner update.\n" + row.after)
            << row.notes;
    }
}

// The service keeps the process it has: updating its own copy says which version it still runs, updating
// another copy names the service's.
TEST_F(UpdateCommand, SaysWhatTheServiceStillRuns) {
    const fs::path installed = home / ".local/share/tarvo/bin/tarvo-runner";
    fs::create_directories(installed.parent_path());
    fs::copy_file(TARVO_RUNNER_BINARY, installed);

    offer(kNew);
    const auto other = update();
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, updated_to_new() + "Note: the service runs " + installed.string() +
                             ", which updates itself; this updated a different copy.\n");

    runner = installed;
    const auto own = update();
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(own.out, updated_to_new() +
                           "The service keeps running 0.114.0 until it restarts; `tarvo-runner install` restarts it now.\n");
}

// --force installs the latest release even when it is not newer; with --check it says so and only looks.
TEST_F(UpdateCommand, ForceTakesAnEqualRelease) {
    const std::string same_version = stand_in_binary("echo 'tarvo-runner 0.114.0'");
    const std::pair<const char*, const char*> checks[] = {
        {"0.114.0", "tarvo-runner 0.114.0 is the latest release, the same as this one; "
                    "`tarvo-runner update --force` installs it over this one.\n"},
        {"0.113.0", "tarvo-runner 0.113.0 is the latest release, older than this one (0.114.0); "
                    "`tarvo-runner update --force` installs it over this one.\n"},
    };
    for (const auto& [release, said] : checks) {
        offer(same_version, std::nullopt, release);
        const auto looked = update({"--check", "--force"});
        EXPECT_EQ(looked.status, 0) << release << ": " << looked.err;
        EXPECT_NE(looked.out.find(said), std::string::npos) << looked.out;
        EXPECT_EQ(looked.out.find("up to date"), std::string::npos) << looked.out;
        EXPECT_EQ(file_sha256_hex(runner), original) << release;
    }

    offer(same_version, std::nullopt, "0.114.0");

    const auto forced = update({"--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.out.find("Updated " + runner.string() + " from 0.114.0 to 0.114.0."), std::string::npos)
        << forced.out;
    EXPECT_EQ(file_sha256_hex(runner), sha256_hex(same_version));
}

// A newer release without a build for this machine: a check reports it, an update refuses and keeps the binary.
TEST_F(UpdateCommand, NoBuildForThisMachine) {
    factory.setReleaseFile(kAssetPath, kNew);
    publish(R"({"version":"0.115.0","targets":{"no-such-target":{"path":"bin/x","size":1,"sha256":"00"}}})");
    const auto checked = update({"--check"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_NE(checked.out.find(fmt::format("0.115.0 has no build for this machine ({}).\n", version::target)),
              std::string::npos)
        << checked.out;

    const auto refused = update();
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_NE(refused.err.find(fmt::format("release 0.115.0 has no build for this machine ({}); nothing to install",
                                           version::target)),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(file_sha256_hex(runner), original);
}

}  // namespace
