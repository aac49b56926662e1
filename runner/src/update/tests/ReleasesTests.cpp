// The release client against a feed on the fake factory: the signed manifest and the installation.
#include "update/Releases.h"

#include "Feed.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

using namespace update_test;
using runner_test::run_async;

const std::string kReleasedBinary = stand_in_binary("echo 'tarvo-runner 0.115.0'");

TEST(ReleasesUrl, OverrideThenControlPlane) {
    struct Row {
        const char* name;
        const char* override_url;
        std::optional<std::string> control;
        std::string result;  // the base, or the error's message
        bool ok;
    } rows[] = {
        {"trimmed, one slash", "  https://r.example.com/feed//  ", std::nullopt, "https://r.example.com/feed/", true},
        {"other scheme", "ftp://r.example.com", "https://f.example.com",
         "TARVO_UPDATE_URL `ftp://r.example.com` is not an http(s):// URL", false},
        {"no scheme", "r.example.com", std::nullopt, "TARVO_UPDATE_URL `r.example.com` is not an http(s):// URL", false},
        {"blank override", "   ", "wss://f.example.com/runner/connect", "https://f.example.com/releases/", true},
        {"control plane", nullptr, "https://f.example.com/", "https://f.example.com/releases/", true},
        {"neither", nullptr, std::nullopt,
         "no control plane to update from: enroll this machine (`tarvo-runner enroll`) or set TARVO_UPDATE_URL", false},
    };
    for (const auto& row : rows) {
        auto base = update::releases_url(row.override_url, row.control);
        ASSERT_EQ(base.ok(), row.ok) << row.name;
        EXPECT_EQ(row.ok ? *base : base.error().message(), row.result) << row.name;
    }
}

class Releases : public Feed {};

TEST_F(Releases, LatestIsTheSignedManifest) {
    release("0.115.0", kReleasedBinary);
    auto manifest = run_async(client().latest());
    ASSERT_TRUE(manifest) << manifest.error().chain();
    EXPECT_EQ(manifest->version.text(), "0.115.0");
    EXPECT_EQ(manifest->targets.at(kTarget).path, kAssetPath);
}

TEST_F(Releases, ManifestIsNotReadWhenItsSignatureFails) {
    const TestKey stranger;
    struct Row {
        const char* name;
        std::string manifest;
        std::string signature;
        std::string message;
    } rows[] = {
        {"tampered manifest", manifest_for("0.115.1", kReleasedBinary), key.sign(manifest_for("0.115.0", kReleasedBinary)),
         "the release manifest's signature doesn't match the release key; not updating"},
        {"signed by another key", manifest_for("0.115.0", kReleasedBinary), stranger.sign(manifest_for("0.115.0", kReleasedBinary)),
         "the release manifest's signature doesn't match the release key; not updating"},
        // Not JSON at all: the signature is checked first, so this is never read.
        {"unreadable and unsigned", "not json", stranger.sign("not json"),
         "the release manifest's signature doesn't match the release key; not updating"},
    };
    for (const auto& row : rows) {
        factory.setReleaseFile("tarvo-runner/latest.json", row.manifest);
        factory.setReleaseFile("tarvo-runner/latest.json.sig", row.signature);
        auto manifest = run_async(client().latest());
        ASSERT_FALSE(manifest) << row.name;
        EXPECT_EQ(manifest.error().chain(), row.message) << row.name;
    }
}

TEST_F(Releases, FeedFilesUpToOneMebibyte) {
    const std::string json = manifest_for("0.115.0", kReleasedBinary);
    const std::string exactly = json + std::string(update::kMostFeedFile - json.size(), ' ');
    publish(exactly);
    auto manifest = run_async(client().latest());
    EXPECT_TRUE(manifest) << manifest.error().chain();

    publish(exactly + " ");
    manifest = run_async(client().latest());
    ASSERT_FALSE(manifest);
    EXPECT_EQ(manifest.error().chain(), base() + "tarvo-runner/latest.json is too big to be a release manifest");
}

TEST_F(Releases, MissingOrUnreachableFeed) {
    auto manifest = run_async(client().latest());
    ASSERT_FALSE(manifest);
    EXPECT_EQ(manifest.error().chain(), base() + "tarvo-runner/latest.json answered 404 Not Found");

    const auto unreachable = client();
    factory.stop();
    manifest = run_async(unreachable.latest());
    ASSERT_FALSE(manifest);
    EXPECT_EQ(manifest.error().message(), "could not reach " + base() + "tarvo-runner/latest.json");
}

TEST_F(Releases, InstallReplacesTheExecutableInOneRename) {
    release("0.115.0", kReleasedBinary);
    const auto executable = old_executable();
    auto manifest = run_async(client().latest());
    ASSERT_TRUE(manifest);
    auto installed = run_async(client().install(manifest->targets.at(kTarget), manifest->version, executable));
    ASSERT_TRUE(installed) << installed.error().chain();
    EXPECT_EQ(runner_test::read_file(executable), kReleasedBinary);
    EXPECT_EQ(fs::status(executable).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    // The replaced one stays until the new one has started.
    EXPECT_EQ(runner_test::read_file(update::previous_copy(executable)), kOldBinary);
    EXPECT_EQ(leftovers(executable), std::vector<std::string>{".tarvo-runner.previous"});
    update::forget_previous_copy(executable);
    EXPECT_TRUE(leftovers(executable).empty());
}

TEST_F(Releases, AFaultyDownloadChangesNothing) {
    struct Row {
        const char* name;
        std::string served;      // the bytes the feed serves
        std::string pinned;      // the bytes the manifest's size and digest describe
        std::string message;     // under "installing"
    } rows[] = {
        {"tampered binary", stand_in_binary("echo 'tarvo-runner 0.115.0' # evil"),
         stand_in_binary("echo 'tarvo-runner 0.115.0' # good"),
         "the download's sha256 is " + sha256_hex(stand_in_binary("echo 'tarvo-runner 0.115.0' # evil")) +
             ", not the manifest's " + sha256_hex(stand_in_binary("echo 'tarvo-runner 0.115.0' # good"))},
        {"one byte more", kReleasedBinary + "x", kReleasedBinary,
         fmt::format("the download is bigger than the manifest's {} bytes", kReleasedBinary.size())},
        {"one byte fewer", kReleasedBinary.substr(1), kReleasedBinary,
         fmt::format("the download is {} bytes, not the manifest's {}; it may have been cut short",
                     kReleasedBinary.size() - 1, kReleasedBinary.size())},
        {"wrong version", stand_in_binary("echo 'tarvo-runner 0.114.9'"), stand_in_binary("echo 'tarvo-runner 0.114.9'"),
         "the new binary says `tarvo-runner 0.114.9` to `--version`, not `tarvo-runner 0.115.0`"},
        {"pre-release added", stand_in_binary("echo 'tarvo-runner 0.115.0-rc.1'"),
         stand_in_binary("echo 'tarvo-runner 0.115.0-rc.1'"),
         "the new binary says `tarvo-runner 0.115.0-rc.1` to `--version`, not `tarvo-runner 0.115.0`"},
        {"right text, failing", stand_in_binary("echo 'tarvo-runner 0.115.0'; exit 1"),
         stand_in_binary("echo 'tarvo-runner 0.115.0'; exit 1"),
         "the new binary says `tarvo-runner 0.115.0` to `--version`, not `tarvo-runner 0.115.0`"},
        {"won't run", "\x7f" "ELF not really", "\x7f" "ELF not really", "the new binary won't run"},
    };
    for (const auto& row : rows) {
        const auto executable = old_executable();
        factory.setReleaseFile(kAssetPath, row.served);
        publish(manifest_for("0.115.0", row.pinned));
        auto manifest = run_async(client().latest());
        ASSERT_TRUE(manifest) << row.name;
        auto installed = run_async(client().install(manifest->targets.at(kTarget), manifest->version, executable));
        ASSERT_FALSE(installed) << row.name;
        EXPECT_EQ(installed.error().message(), row.message) << row.name;
        EXPECT_EQ(runner_test::read_file(executable), kOldBinary) << row.name;
        EXPECT_TRUE(leftovers(executable).empty()) << row.name << ": " << ::testing::PrintToString(leftovers(executable));
    }
}

TEST_F(Releases, AnExecutableThatNeverAnswersIsKilled) {
    const std::string binary = stand_in_binary("echo $$ > \"$(dirname \"$0\")/../pid\"; exec sleep 600");
    release("0.115.0", binary);
    const auto executable = old_executable();
    auto releases = client();
    releases.set_version_limit(std::chrono::milliseconds(500));
    auto manifest = run_async(releases.latest());
    ASSERT_TRUE(manifest);
    auto installed = run_async(releases.install(manifest->targets.at(kTarget), manifest->version, executable));
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error().message(), "the new binary didn't answer `--version`");
    EXPECT_EQ(runner_test::read_file(executable), kOldBinary);
    std::string pid = runner_test::read_file(root / "pid");
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    ASSERT_FALSE(pid.empty());
    EXPECT_NE(::kill(std::stoi(pid), 0), 0) << "the stand-in still runs";
}

TEST_F(Releases, RedirectsAreFollowed) {
    const std::string manifest = manifest_for("0.115.0", kReleasedBinary);
    factory.setReleaseFile("tarvo-runner/latest.json.sig", key.sign(manifest));
    tarvo::fake::Reply moved = tarvo::fake::Reply::empty(302);
    moved.headers.push_back({"Location", "/mirror/latest.json"});
    factory.route("GET", "/releases/tarvo-runner/latest.json", moved);
    factory.route("GET", "/mirror/latest.json", tarvo::fake::Reply::json(200, manifest));
    auto latest = run_async(client().latest());
    ASSERT_TRUE(latest) << latest.error().chain();
    EXPECT_EQ(latest->version.text(), "0.115.0");
}

}  // namespace
