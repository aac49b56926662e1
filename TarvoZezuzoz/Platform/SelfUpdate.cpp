#include "SelfUpdate.h"

#include "base/Version.h"
#include "update/Releases.h"
#include "update/SemVer.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <exception>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The feed this build reads unless a debug build is pointed elsewhere.
constexpr const char* selfUpdateBuiltFeed = TARVO_APP_RELEASES_URL;
constexpr const char* selfUpdateBuiltBetaFeed = TARVO_APP_BETA_RELEASES_URL;
constexpr const char* selfUpdateProgramName = "TarvoZezuzoz";

std::string selfUpdateFeed()
{
#ifndef NDEBUG
    // Only a debug build takes another feed; the signature is checked whatever the feed.
    if (qEnvironmentVariableIsSet("TARVO_APPCAST_URL"))
        return qEnvironmentVariable("TARVO_APPCAST_URL").toStdString();
#endif
    return selfUpdateBuiltFeed;
}

bool selfUpdateLaunch(const fs::path& program)
{
    if (!QProcess::startDetached(QString::fromStdString(program.string()), QCoreApplication::arguments().mid(1)))
        return false;
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    return true;
}

} // namespace

SelfUpdateSetup SelfUpdateSetup::forThisBuild()
{
    SelfUpdateSetup setup;
    setup.releases = selfUpdateFeed();
    setup.betaReleases = selfUpdateBuiltBetaFeed;
    setup.key = update::release_key_text();
    setup.running = QCoreApplication::applicationVersion().toStdString();
    setup.target = std::string(version::target);
    setup.program = QCoreApplication::applicationFilePath().toStdString();
    setup.installFolder =
        fs::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()) / "tarvo-zezuzoz";
    setup.launch = selfUpdateLaunch;
    return setup;
}

bool isPackageManaged(const fs::path& program)
{
    std::error_code ignored;
    const std::string where = fs::weakly_canonical(program, ignored).string();
    return where.starts_with("/usr/") && !where.starts_with("/usr/local/");
}

std::optional<std::string> selfUpdateRefusal(const SelfUpdateSetup& setup)
{
    if (isPackageManaged(setup.program))
        return "Tarvo Zezuzoz was installed with its package: updates come from the package manager.";
    if (setup.key.find_first_not_of(" \t\r\n") == std::string::npos)
        return "This build has no release key, so it checks for no updates.";
    if (setup.releases.empty())
        return "This build has no release feed to update from.";
    if (auto key = update::decode_key(setup.key); !key)
        return "This build's release key can't be used: " + key.error().chain();
    return std::nullopt;
}

std::optional<SelfUpdateFinding> compareReleases(const std::string& running, const std::string& latest, std::string* error)
{
    const auto own = update::SemVer::parse(running);
    if (!own) {
        *error = "This build's version \"" + running + "\" isn't a release version.";
        return std::nullopt;
    }
    const auto offered = update::SemVer::parse(latest);
    if (!offered) {
        *error = "The feed's version \"" + latest + "\" isn't a release version.";
        return std::nullopt;
    }
    if (*offered > *own)
        return SelfUpdateFinding{offered->text()};
    return SelfUpdateFinding{};
}

// One check or installation: its own event loop on its own thread. Destroying it stops the loop and
// waits for the thread.
class SelfUpdate::Worker {
public:
    explicit Worker(std::uint64_t generation) : generation(generation) {}
    ~Worker()
    {
        io.stop();
        if (thread.joinable())
            thread.join();
    }

    void start(std::function<boost::asio::awaitable<void>()> work)
    {
        boost::asio::co_spawn(io, std::move(work), [](const std::exception_ptr&) {});
        thread = std::thread([this] { io.run(); });
    }

    const std::uint64_t generation;
    boost::asio::io_context io;
    std::thread thread;
};

namespace {

std::uint64_t selfUpdateGenerations = 0;

// The newest of the feeds' manifests, each signature checked, and the feed it came from; the first to
// fail fails the check, so that a broken feed is never passed over in silence.
struct FeedManifest {
    std::string feed;
    update::Manifest manifest;
};

boost::asio::awaitable<errors::Result<FeedManifest>> newestManifest(std::vector<update::Releases> feeds)
{
    std::optional<FeedManifest> newest;
    for (const update::Releases& feed : feeds) {
        auto manifest = co_await feed.latest(selfUpdateManifest);
        if (!manifest)
            co_return manifest.error();
        if (!newest || manifest->version > newest->manifest.version)
            newest = FeedManifest{feed.base(), std::move(*manifest)};
    }
    co_return std::move(*newest);
}

} // namespace

SelfUpdate::SelfUpdate(SelfUpdateSetup setup, SidebarUserDriver& driver, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_driver(driver), m_refusal(selfUpdateRefusal(m_setup))
{
}

SelfUpdate::~SelfUpdate()
{
    stopWorker();
}

fs::path SelfUpdate::installedProgram() const
{
    return m_setup.installFolder / "bin" / selfUpdateProgramName;
}

fs::path SelfUpdate::temporaryDownload() const
{
    return installedProgram().parent_path() / ("." + std::string(selfUpdateProgramName) + ".update-" + std::to_string(::getpid()));
}

SelfUpdate::Worker& SelfUpdate::startWorker()
{
    m_worker = std::make_unique<Worker>(++selfUpdateGenerations);
    return *m_worker;
}

void SelfUpdate::handBack(const Worker* worker, std::function<void()> step)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation = worker->generation, step = std::move(step)] {
            if (m_worker && m_worker->generation == generation)
                step();
        },
        Qt::QueuedConnection);
}

void SelfUpdate::stopWorker()
{
    m_worker.reset();
}

void SelfUpdate::check(ReleaseChannel channel)
{
    if (m_refusal || busy())
        return;
    auto feeds = feedsOf(channel);
    if (feeds.empty())
        return;
    m_driver.checkStarted([this] { cancel(); });
    Worker& worker = startWorker();
    worker.start([this, &worker, feeds = std::move(feeds)]() -> boost::asio::awaitable<void> {
        auto newest = co_await newestManifest(feeds);
        const auto fail = [this, &worker](std::string message) {
            handBack(&worker, [this, message = std::move(message)] {
                stopWorker();
                m_driver.failed(message);
            });
        };
        if (!newest) {
            fail(newest.error().chain());
            co_return;
        }
        const update::Manifest& manifest = newest->manifest;
        std::string error;
        const auto finding = compareReleases(m_setup.running, manifest.version.text(), &error);
        if (!finding) {
            fail(error);
            co_return;
        }
        if (!finding->newer) {
            handBack(&worker, [this] {
                stopWorker();
                m_offered.reset();
                m_driver.noUpdateFound();
            });
            co_return;
        }
        const auto asset = manifest.asset(m_setup.target);
        if (!asset || !*asset) {
            fail(asset ? "Release " + *finding->newer + " has no build for " + m_setup.target + "." : asset.error().chain());
            co_return;
        }
        Build build{newest->feed, *finding->newer, (*asset)->path, (*asset)->size, (*asset)->sha256};
        handBack(&worker, [this, build = std::move(build), notes = manifest.notes] {
            stopWorker();
            m_offered = build;
            m_driver.updateFound(build.version, notes, false, [this](SidebarUserDriver::Choice choice) { offerAnswered(choice); },
                                 m_setup.running);
        });
    });
}

std::vector<update::Releases> SelfUpdate::feedsOf(ReleaseChannel channel) const
{
    std::vector<std::string> bases{m_setup.releases};
    if (channel == ReleaseChannel::beta && !m_setup.betaReleases.empty())
        bases.push_back(m_setup.betaReleases);
    std::vector<update::Releases> feeds;
    for (std::string& base : bases) {
        auto releases = update::Releases::create(std::move(base), m_setup.key);
        if (!releases)
            return {};
        feeds.push_back(std::move(*releases));
    }
    return feeds;
}

void SelfUpdate::install()
{
    if (m_refusal || busy() || !m_offered)
        return;
    auto releases = update::Releases::create(m_offered->feed, m_setup.key);
    if (!releases)
        return;
    std::error_code made;
    fs::create_directories(installedProgram().parent_path(), made);
    if (made) {
        m_driver.failed("Couldn't make " + installedProgram().parent_path().string() + ": " + made.message());
        return;
    }
    const Build build = *m_offered;
    m_driver.downloadStarted([this] { cancel(); });
    m_driver.expectedLength(build.size);
    Worker& worker = startWorker();
    worker.start([this, &worker, build, releases = std::move(*releases), temporary = temporaryDownload(),
                  program = installedProgram()]() -> boost::asio::awaitable<void> {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        // One report per whole per cent, not one per piece of the download.
        std::uint64_t reported = 0;
        std::uint64_t shownPercent = 0;
        const auto received = [this, &worker, &reported, &shownPercent, size = build.size](std::uint64_t total) {
            const std::uint64_t percent = size ? total * 100 / size : 100;
            if (percent == shownPercent)
                return;
            shownPercent = percent;
            handBack(&worker, [this, more = total - reported] { m_driver.received(more); });
            reported = total;
        };
        const update::Asset asset{build.path, build.size, build.sha256};
        auto downloaded = co_await releases.download(asset, temporary, received);
        std::string failure;
        std::error_code renamed;
        if (!downloaded) {
            failure = downloaded.error().chain();
        } else {
            handBack(&worker, [this] { m_driver.installing(); });
            // The checked download takes the installed program's place in one step.
            fs::rename(temporary, program, renamed);
            if (renamed)
                failure = "Couldn't put the update in place of " + program.string() + ": " + renamed.message();
        }
        if (!failure.empty()) {
            fs::remove(temporary, ignored);
            handBack(&worker, [this, failure] {
                stopWorker();
                m_driver.failed(failure);
            });
            co_return;
        }
        handBack(&worker, [this] {
            stopWorker();
            m_offered.reset();
            m_driver.readyToRelaunch([this](SidebarUserDriver::Choice choice) { restartAnswered(choice); });
        });
    });
}

void SelfUpdate::cancel()
{
    if (!busy())
        return;
    stopWorker();
    std::error_code ignored;
    fs::remove(temporaryDownload(), ignored);
    m_driver.dismissInstallation();
}

void SelfUpdate::offerAnswered(SidebarUserDriver::Choice choice)
{
    if (choice == SidebarUserDriver::Choice::install)
        install();
}

void SelfUpdate::restartAnswered(SidebarUserDriver::Choice choice)
{
    if (choice == SidebarUserDriver::Choice::install && !relaunch())
        m_driver.failed("The updated app didn't start: open it again from " + installedProgram().string() + ".");
}

bool SelfUpdate::relaunch()
{
    std::error_code ignored;
    if (!fs::exists(installedProgram(), ignored) || !m_setup.launch)
        return false;
    return m_setup.launch(installedProgram());
}
