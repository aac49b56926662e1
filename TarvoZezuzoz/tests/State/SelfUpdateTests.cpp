// The app's own updates against a release feed on loopback (the fake factory's /releases/): what a
// check decides for each kind of feed and build, and an update from the offer to the restart into the
// installed program.

#include "ManualClock.h"

#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/SelfUpdate.h>
#include <TarvoZezuzoz/State/Updater.h>
#include <TarvoZezuzoz/tests/Live/LiveTesting.h>
#include <testing/FakeFactory.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A valid Ed25519 public key that signed none of the fake's files (RFC 8032, test 1).
constexpr const char* selfUpdateOtherKey = "11qYAYKxCrfVS_7TyWQHOg7hcvPapiMlrwIaaPcHURo";
constexpr const char* selfUpdateTarget = "x86_64-unknown-linux-gnu";
constexpr const char* selfUpdateAssetPath = "tarvo-zezuzoz/TarvoZezuzoz-0.2.0";
// The released program: it writes its first argument's file, so that a restart into it shows.
const std::string selfUpdateReleased = "#!/bin/sh\necho started > \"$1\"\n";
const std::string selfUpdateOld = "#!/bin/sh\necho old\n";

std::string selfUpdateRead(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The line the restarted release writes, once it has written all of it: the shell makes the file
// before the line is in it.
std::string selfUpdateRestartLine(const fs::path& path)
{
    EXPECT_TRUE(livetest::waitUntil([&] { return selfUpdateRead(path).ends_with('\n'); })) << "the release never wrote its line";
    return selfUpdateRead(path);
}

// Once the check has ended: the phase `expected`, or, when `failure` is not empty, a failure whose
// message says it.
void expectCheckEnded(const Updater& checking, const UpdatePhase& expected, const char* failure)
{
    ASSERT_TRUE(livetest::waitUntil([&] { return !checking.phase().is<UpdatePhase::Checking>(); }));
    if (*failure) {
        const auto* failed = checking.phase().as<UpdatePhase::Failed>();
        ASSERT_NE(failed, nullptr);
        EXPECT_NE(failed->message.find(failure), std::string::npos) << failed->message;
    } else {
        EXPECT_EQ(checking.phase(), expected);
    }
}

std::string selfUpdateSha256(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

std::string selfUpdateManifestFor(const std::string& version, std::optional<std::string> digest = std::nullopt,
                                  const std::string& notes = "https://updates.example.org/notes.html",
                                  const std::string& program = selfUpdateReleased)
{
    return R"({"version":")" + version + R"(","notes":")" + notes + R"(","targets":{")" + std::string(selfUpdateTarget) +
           R"(":{"path":")" + selfUpdateAssetPath + R"(","size":)" + std::to_string(program.size()) +
           R"(,"sha256":")" + digest.value_or(selfUpdateSha256(program)) + R"("}}})";
}

// The beta feed lies beside the releases on the same server, laid out the same way under "beta/".
constexpr const char* selfUpdateBetaFolder = "beta/";
// The prerelease program: it writes a different line, so that a restart shows which feed it came from.
const std::string selfUpdateBetaReleased = "#!/bin/sh\necho beta > \"$1\"\n";

class SelfUpdateTest : public ::testing::Test {
protected:
    SelfUpdateTest()
    {
        QObject::connect(&updater, &Updater::phaseChanged, [this] { phases.push_back(updater.phase()); });
    }

    // Serves the manifest signed with the fake's release key, and the released program.
    void publish(const std::string& manifest, const std::string& signedBytes)
    {
        factory.setReleaseFile(selfUpdateManifest, manifest);
        factory.setReleaseFile(std::string(selfUpdateManifest) + ".sig", tarvo::fake::FakeFactory::signRelease(signedBytes));
        factory.setReleaseFile(selfUpdateAssetPath, selfUpdateReleased);
    }

    // Serves the beta feed's manifest signed with the same key, and the prerelease program.
    void publishBeta(const std::string& manifest, const std::string& signedBytes)
    {
        const std::string folder = selfUpdateBetaFolder;
        factory.setReleaseFile(folder + selfUpdateManifest, manifest);
        factory.setReleaseFile(folder + selfUpdateManifest + ".sig", tarvo::fake::FakeFactory::signRelease(signedBytes));
        factory.setReleaseFile(folder + selfUpdateAssetPath, selfUpdateBetaReleased);
    }

    std::string betaFeed() const { return factory.baseUrl() + "/releases/" + selfUpdateBetaFolder; }
    // Whether anything was asked of the beta feed after the first `since` requests.
    bool betaFeedAsked(std::size_t since) const
    {
        const auto requests = factory.requests();
        return std::any_of(requests.begin() + static_cast<std::ptrdiff_t>(since), requests.end(), [](const auto& request) {
            return request.path.find(std::string("/releases/") + selfUpdateBetaFolder) != std::string::npos;
        });
    }

    SelfUpdateSetup setup(const std::string& running)
    {
        SelfUpdateSetup made;
        made.releases = factory.baseUrl() + "/releases/";
        made.key = std::string(tarvo::fake::kReleasePublicKey);
        made.running = running;
        made.target = selfUpdateTarget;
        made.program = root() / "build" / "TarvoZezuzoz";
        made.installFolder = root() / "data" / "tarvo-zezuzoz";
        made.launch = [this](const fs::path& program) {
            launched = program;
            return QProcess::startDetached(QString::fromStdString(program.string()),
                                           {QString::fromStdString((root() / "restarted").string())});
        };
        return made;
    }

    fs::path root() const { return fs::path(folder.path().toStdString()); }
    fs::path installed() const { return root() / "data" / "tarvo-zezuzoz" / "bin" / "TarvoZezuzoz"; }
    bool settled() const
    {
        return !updater.phase().is<UpdatePhase::Checking>() && !updater.phase().is<UpdatePhase::Downloading>() &&
               !updater.phase().is<UpdatePhase::Installing>();
    }
    // The files in the installed program's folder.
    std::vector<std::string> installedFolder() const
    {
        std::vector<std::string> names;
        std::error_code none;
        for (const auto& entry : fs::directory_iterator(installed().parent_path(), none))
            names.push_back(entry.path().filename().string());
        return names;
    }

    tarvo::fake::FakeFactory factory;
    QTemporaryDir folder;
    DefaultsStore defaults{folder.filePath(QStringLiteral("app.ini"))};
    ManualClock clock;
    Updater updater{clock, defaults};
    std::vector<UpdatePhase> phases;
    std::optional<fs::path> launched;
};

TEST_F(SelfUpdateTest, ACheckOffersOnlyANewerReleaseWhoseManifestTheReleaseKeySigned)
{
    struct Row {
        const char* name;
        const char* running;
        const char* published;
        bool tampered;
        const char* key;
        UpdatePhase expected;
        const char* failure;
    };
    const Row rows[] = {
        {"newer", "0.1.0", "0.2.0", false, nullptr, UpdatePhase{UpdatePhase::Available{"0.2.0"}}, ""},
        {"same", "0.2.0", "0.2.0", false, nullptr, UpdatePhase{UpdatePhase::UpToDate{}}, ""},
        {"older, never a downgrade", "0.3.0", "0.2.0", false, nullptr, UpdatePhase{UpdatePhase::UpToDate{}}, ""},
        {"a pre-release of the running one", "0.2.0", "0.2.0-rc.1", false, nullptr, UpdatePhase{UpdatePhase::UpToDate{}}, ""},
        {"tampered manifest", "0.1.0", "0.2.0", true, nullptr, {}, "signature doesn't match the release key"},
        {"wrong key", "0.1.0", "0.2.0", false, selfUpdateOtherKey, {}, "signature doesn't match the release key"},
        {"running no release version", "dev", "0.2.0", false, nullptr, {}, "This build's version \"dev\" isn't a release version."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string manifest = selfUpdateManifestFor(row.published);
        std::string served = manifest;
        if (row.tampered)
            served.replace(served.find(row.published), std::string(row.published).size(), "9.9.9");
        publish(served, manifest);
        Updater checking{clock, defaults};
        SelfUpdateSetup made = setup(row.running);
        if (row.key)
            made.key = row.key;
        checking.useReleases(made);
        ASSERT_TRUE(checking.available());
        checking.checkNow();
        EXPECT_TRUE(checking.phase().is<UpdatePhase::Checking>());
        EXPECT_FALSE(checking.canCheckNow()) << "one check at a time";
        expectCheckEnded(checking, row.expected, row.failure);
        EXPECT_EQ(checking.showsToast(), checking.phase().is<UpdatePhase::Available>());
        EXPECT_TRUE(checking.canCheckNow());
        EXPECT_FALSE(fs::exists(installed())) << "a check installs nothing";
    }
}

TEST_F(SelfUpdateTest, ACopyThatMayNotUpdateItselfSaysWhyAndNeverAsksTheFeed)
{
    struct Row {
        const char* name;
        std::function<void(SelfUpdateSetup&)> change;
        const char* reason;
    };
    const Row rows[] = {
        {"no release key", [](SelfUpdateSetup& made) { made.key = " "; }, "This build has no release key, so it checks for no updates."},
        {"package-managed", [](SelfUpdateSetup& made) { made.program = "/usr/bin/TarvoZezuzoz"; },
         "Tarvo Zezuzoz was installed with its package: updates come from the package manager."},
        {"no feed", [](SelfUpdateSetup& made) { made.releases.clear(); }, "This build has no release feed to update from."},
        {"a key that is no key", [](SelfUpdateSetup& made) { made.key = "not-a-key"; }, "This build's release key can't be used"},
    };
    publish(selfUpdateManifestFor("0.2.0"), selfUpdateManifestFor("0.2.0"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Updater refused{clock, defaults};
        SelfUpdateSetup made = setup("0.1.0");
        row.change(made);
        refused.useReleases(made);
        EXPECT_FALSE(refused.available());
        ASSERT_TRUE(refused.unavailableReason());
        EXPECT_EQ(refused.unavailableReason()->rfind(row.reason, 0), 0u) << *refused.unavailableReason();
        refused.start();
        refused.checkNow();
        refused.updateAndRestart();
        EXPECT_EQ(refused.phase(), UpdatePhase{});
        EXPECT_FALSE(refused.canCheckNow());
    }
    EXPECT_TRUE(factory.requests().empty()) << "nothing was fetched";
    EXPECT_FALSE(fs::exists(installed()));
}

TEST_F(SelfUpdateTest, AnUpdateDownloadsChecksAndSwapsInTheReleaseThenRestartsIntoIt)
{
    publish(selfUpdateManifestFor("0.2.0"), selfUpdateManifestFor("0.2.0"));
    fs::create_directories(installed().parent_path());
    std::ofstream(installed()) << selfUpdateOld;
    updater.useReleases(setup("0.1.0"));
    updater.setAutomaticChecks(true);
    updater.start();
    ASSERT_TRUE(livetest::waitUntil([&] { return settled(); }));
    ASSERT_EQ(updater.phase(), UpdatePhase{UpdatePhase::Available{"0.2.0"}});
    EXPECT_EQ(updater.releaseNotesURL(), QUrl(QStringLiteral("https://updates.example.org/changelog.html?from=0.1.0&to=0.2.0")))
        << "the offered release's changelog";

    updater.updateAndRestart();
    ASSERT_TRUE(livetest::waitUntil([&] { return settled(); }));
    ASSERT_EQ(updater.phase(), UpdatePhase{UpdatePhase::ReadyToRelaunch{"0.2.0"}});
    const auto downloaded = std::find_if(phases.rbegin(), phases.rend(), [](const UpdatePhase& phase) {
        return phase.is<UpdatePhase::Downloading>();
    });
    ASSERT_NE(downloaded, phases.rend());
    EXPECT_EQ(*downloaded, (UpdatePhase{UpdatePhase::Downloading{selfUpdateReleased.size(), selfUpdateReleased.size()}}))
        << "the whole download, as the manifest sizes it";
    EXPECT_TRUE(std::any_of(phases.begin(), phases.end(), [](const UpdatePhase& phase) { return phase.is<UpdatePhase::Installing>(); }));
    EXPECT_EQ(selfUpdateRead(installed()), selfUpdateReleased);
    EXPECT_EQ(installedFolder(), std::vector<std::string>{"TarvoZezuzoz"}) << "no download left beside it";
    EXPECT_NE(fs::status(installed()).permissions() & fs::perms::owner_exec, fs::perms::none);

    EXPECT_FALSE(launched) << "the restart waits a moment after the update is ready";
    clock.advance(400ms);
    ASSERT_EQ(launched, installed());
    EXPECT_EQ(selfUpdateRestartLine(root() / "restarted"), "started\n") << "the installed release runs";
}

TEST_F(SelfUpdateTest, ADownloadThatDoesNotMatchTheManifestReplacesNothing)
{
    struct Row {
        const char* name;
        std::string manifest;
        const char* failure;
    };
    const Row rows[] = {
        {"another hash", selfUpdateManifestFor("0.2.0", selfUpdateSha256("something else")), "sha256"},
        {"cut short", selfUpdateManifestFor("0.2.0"), "cut short"},
    };
    fs::create_directories(installed().parent_path());
    std::ofstream(installed()) << selfUpdateOld;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        publish(row.manifest, row.manifest);
        if (std::string(row.name) == "cut short")
            factory.setReleaseFile(selfUpdateAssetPath, "");
        Updater installing{clock, defaults};
        installing.useReleases(setup("0.1.0"));
        installing.checkNow();
        ASSERT_TRUE(livetest::waitUntil([&] { return installing.phase().is<UpdatePhase::Available>(); }));
        installing.perform(UpdatePhase::Action::install);
        ASSERT_TRUE(livetest::waitUntil([&] { return installing.phase().is<UpdatePhase::Failed>(); }));
        const std::string message = installing.phase().as<UpdatePhase::Failed>()->message;
        EXPECT_NE(message.find(row.failure), std::string::npos) << message;
        EXPECT_EQ(selfUpdateRead(installed()), selfUpdateOld);
        EXPECT_EQ(installedFolder(), std::vector<std::string>{"TarvoZezuzoz"});
    }
}

// The beta channel reads the beta feed besides the releases and offers the newer of the two, by the
// releases' rules; the stable channel never asks the beta feed, and neither channel ever goes back.
TEST_F(SelfUpdateTest, TheBetaChannelOffersTheNewestOfTheReleasesAndThePrereleases)
{
    struct Row {
        const char* name;
        Updater::Channel channel;
        bool betaFeed;
        const char* running;
        const char* release;
        const char* prerelease;
        bool betaTampered;
        UpdatePhase expected;
        const char* failure;
    };
    using enum ReleaseChannel;
    const UpdatePhase upToDate{UpdatePhase::UpToDate{}};
    const Row rows[] = {
        {"stable passes a newer prerelease by", stable, true, "0.1.0", "0.2.0", "0.3.0-beta.1", false,
         UpdatePhase{UpdatePhase::Available{"0.2.0"}}, ""},
        {"beta offers the newer prerelease", beta, true, "0.1.0", "0.2.0", "0.3.0-beta.1", false,
         UpdatePhase{UpdatePhase::Available{"0.3.0-beta.1"}}, ""},
        {"beta offers a release that passed the prerelease", beta, true, "0.1.0", "0.3.0", "0.3.0-rc.1", false,
         UpdatePhase{UpdatePhase::Available{"0.3.0"}}, ""},
        {"beta without a beta feed gets the releases", beta, false, "0.1.0", "0.2.0", "0.3.0-beta.1", false,
         UpdatePhase{UpdatePhase::Available{"0.2.0"}}, ""},
        {"beta never goes back to an older prerelease", beta, true, "0.3.0-beta.2", "0.2.0", "0.3.0-beta.1", false, upToDate, ""},
        {"back on stable, the beta stays until a release passes it", stable, true, "0.3.0-beta.1", "0.2.0", "0.3.0-beta.2",
         false, upToDate, ""},
        {"a tampered beta manifest fails the check", beta, true, "0.1.0", "0.2.0", "0.3.0-beta.1", true, {},
         "signature doesn't match the release key"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        publish(selfUpdateManifestFor(row.release), selfUpdateManifestFor(row.release));
        const std::string prerelease = selfUpdateManifestFor(row.prerelease, std::nullopt, "https://updates.example.org/notes.html",
                                                             selfUpdateBetaReleased);
        std::string served = prerelease;
        if (row.betaTampered)
            served.replace(served.find(row.prerelease), std::string(row.prerelease).size(), "9.9.9");
        publishBeta(served, prerelease);
        const std::size_t asked = factory.requests().size();
        Updater checking{clock, defaults};
        checking.setChannel(row.channel);
        SelfUpdateSetup made = setup(row.running);
        if (row.betaFeed)
            made.betaReleases = betaFeed();
        checking.useReleases(made);
        checking.checkNow();
        expectCheckEnded(checking, row.expected, row.failure);
        EXPECT_EQ(betaFeedAsked(asked), row.channel == beta && row.betaFeed);
    }
}

TEST_F(SelfUpdateTest, APrereleaseInstallsFromTheBetaFeedItWasOfferedBy)
{
    const std::string prerelease = selfUpdateManifestFor("0.3.0-beta.1", std::nullopt, "https://updates.example.org/notes.html",
                                                         selfUpdateBetaReleased);
    publish(selfUpdateManifestFor("0.2.0"), selfUpdateManifestFor("0.2.0"));
    publishBeta(prerelease, prerelease);
    updater.setChannel(Updater::Channel::beta);
    SelfUpdateSetup made = setup("0.1.0");
    made.betaReleases = betaFeed();
    updater.useReleases(made);
    updater.checkNow();
    ASSERT_TRUE(livetest::waitUntil([&] { return settled(); }));
    ASSERT_EQ(updater.phase(), UpdatePhase{UpdatePhase::Available{"0.3.0-beta.1"}});

    updater.updateAndRestart();
    ASSERT_TRUE(livetest::waitUntil([&] { return settled(); }));
    ASSERT_EQ(updater.phase(), UpdatePhase{UpdatePhase::ReadyToRelaunch{"0.3.0-beta.1"}});
    EXPECT_EQ(selfUpdateRead(installed()), selfUpdateBetaReleased) << "the prerelease's own build, checked against its manifest";
    clock.advance(400ms);
    EXPECT_EQ(selfUpdateRestartLine(root() / "restarted"), "beta\n");
}

// The automatic checks, at launch and hourly, run only once the person has turned them on; a check
// they ask for runs either way.
TEST_F(SelfUpdateTest, AutomaticChecksRunOnlyOnceThePersonTurnedThemOn)
{
    publish(selfUpdateManifestFor("0.2.0"), selfUpdateManifestFor("0.2.0"));
    updater.useReleases(setup("0.1.0"));
    ASSERT_TRUE(updater.available());
    EXPECT_FALSE(updater.automaticChecks()) << "off until turned on";
    updater.start();
    EXPECT_EQ(updater.phase(), UpdatePhase{}) << "no check at launch";
    clock.advance(std::chrono::hours(1));
    EXPECT_EQ(updater.phase(), UpdatePhase{}) << "none on the hour";
    EXPECT_FALSE(updater.lastChecked());
    EXPECT_TRUE(factory.requests().empty()) << "the feed was asked nothing";

    updater.checkNow();
    ASSERT_TRUE(livetest::waitUntil([&] { return settled(); }));
    EXPECT_EQ(updater.phase(), UpdatePhase{UpdatePhase::Available{"0.2.0"}});
    EXPECT_EQ(updater.result(), UpdateStatus::CheckResult(std::optional<std::string>("0.2.0")));
    EXPECT_EQ(updater.lastChecked(), clock.wallNow());

    updater.setAutomaticChecks(true);
    EXPECT_EQ(defaults.storedBool(Updater::automaticChecksKey), true);
    Updater relaunched{clock, defaults};
    relaunched.useReleases(setup("0.1.0"));
    relaunched.start();
    EXPECT_TRUE(relaunched.phase().is<UpdatePhase::Checking>()) << "turned on, the next launch checks";
    ASSERT_TRUE(livetest::waitUntil([&] { return !relaunched.phase().is<UpdatePhase::Checking>(); }));

    relaunched.setAutomaticChecks(false);
    Updater turnedOff{clock, defaults};
    turnedOff.useReleases(setup("0.1.0"));
    turnedOff.start();
    EXPECT_EQ(turnedOff.phase(), UpdatePhase{}) << "turned off again, no check at launch";
}

} // namespace
