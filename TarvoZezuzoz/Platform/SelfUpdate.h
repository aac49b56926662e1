#pragma once

// The app's own updates from the signed release feed, by the rules the runner updates itself with:
// nothing from the feed counts before the manifest's signature checks out against the release key, a
// release is only ever taken when it is newer than the running one, and the download's size and SHA-256
// are checked before it replaces anything. The new program goes into the person's own folder (XDG data
// home) and takes the old one's place with one rename; a restart then starts it. A copy the package
// manager installed is the package manager's to update, and a build without a release key checks nothing.
//
// The feed is read on a thread of its own; every report reaches the driver on the thread the updater
// lives on.

#include <TarvoZezuzoz/Models/Sidebar/SidebarUserDriver.h>
#include <TarvoZezuzoz/Platform/ReleaseChannel.h>

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace update {
class Releases;
}

// Where updates come from and go to, fixed when the app starts.
struct SelfUpdateSetup {
    // The feed's base address, ending in "/"; empty when this build has none.
    std::string releases;
    // The prerelease feed the beta channel reads besides the releases, signed with the same key and laid
    // out the same way; empty when this build has none, and the beta channel then gets the releases alone.
    std::string betaReleases;
    // The release key as base64url; blank when this build carries none.
    std::string key;
    // This app's version.
    std::string running;
    // The build target, as the manifest names its builds.
    std::string target;
    // The running program.
    std::filesystem::path program;
    // Where the updated program goes: the app's folder under the XDG data home.
    std::filesystem::path installFolder;
    // Starts the installed program in place of this one; true when it started.
    std::function<bool(const std::filesystem::path&)> launch;

    // This build's feed and key, this program, and a launch that quits the app once the new one runs.
    static SelfUpdateSetup forThisBuild();
};

// The feed file that lists the app's newest release; its signature lies beside it with ".sig" added.
inline constexpr const char* selfUpdateManifest = "tarvo-zezuzoz/latest.json";

// A program under /usr (not /usr/local) came with a package: its package manager updates it.
bool isPackageManaged(const std::filesystem::path& program);
// Why this app does not update itself, none when it may: a package-managed copy, no release key, no
// feed, or a key that is no Ed25519 key.
std::optional<std::string> selfUpdateRefusal(const SelfUpdateSetup& setup);

// What a check found: a newer release, or nothing newer (the same version, or an older one, which is
// never installed).
struct SelfUpdateFinding {
    std::optional<std::string> newer;
    friend bool operator==(const SelfUpdateFinding&, const SelfUpdateFinding&) = default;
};
// Compares the feed's latest version with the running one; fails when either is no release version.
std::optional<SelfUpdateFinding> compareReleases(const std::string& running, const std::string& latest, std::string* error);

class SelfUpdate : public QObject {
    Q_OBJECT

public:
    // Reports to `driver`, which outlives it.
    SelfUpdate(SelfUpdateSetup setup, SidebarUserDriver& driver, QObject* parent = nullptr);
    ~SelfUpdate() override;

    const SelfUpdateSetup& setup() const { return m_setup; }
    const std::optional<std::string>& refusal() const { return m_refusal; }
    // Where the updated program lies once installed.
    std::filesystem::path installedProgram() const;
    // A check or an installation is under way.
    bool busy() const { return m_worker != nullptr; }

    // Reads the signed manifest, on the beta channel the beta feed's too, and takes the newer of them: the
    // driver hears of a newer release, of nothing newer, or of the failure. Nothing while refused or busy.
    void check(ReleaseChannel channel);
    // Stops a running check or download; the temporary download is removed.
    void cancel();
    // Starts the installed program; false when nothing is installed or it did not start.
    bool relaunch();

private:
    class Worker;
    // The offered release's build for this target, as the signed manifest pins it.
    struct Build {
        // The feed it came from, which the asset's path is relative to.
        std::string feed;
        std::string version;
        std::string path;
        std::uint64_t size = 0;
        std::string sha256;
    };

    // Downloads the offered release, checks it and swaps it in: the driver hears of the download, the
    // installation and the restart it waits for, or of the failure.
    void install();
    // The person's answer to the driver's question on an offered or installed release.
    void offerAnswered(SidebarUserDriver::Choice choice);
    void restartAnswered(SidebarUserDriver::Choice choice);
    // The feeds a check on the channel reads, the releases first; none when the key is unusable.
    std::vector<update::Releases> feedsOf(ReleaseChannel channel) const;
    // Runs `work` on a new worker, which calls `done` when its last step has been handed back.
    Worker& startWorker();
    // Hands a step from the worker's thread to this object's; dropped when the worker has been replaced.
    void handBack(const Worker* worker, std::function<void()> step);
    void stopWorker();
    std::filesystem::path temporaryDownload() const;

    SelfUpdateSetup m_setup;
    SidebarUserDriver& m_driver;
    std::optional<std::string> m_refusal;
    std::unique_ptr<Worker> m_worker;
    std::optional<Build> m_offered;
};
