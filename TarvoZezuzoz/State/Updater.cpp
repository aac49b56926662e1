#include "Updater.h"

#include <TarvoZezuzoz/Models/Sidebar/SidebarUserDriver.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/SelfUpdate.h>

#include <QCoreApplication>

using namespace std::chrono_literals;

namespace {

// The demos' base address for release notes when TARVO_UPDATES_URL is unset.
constexpr const char* updatesSite = "https://tarvo.dev/zezuzoz/updates";

// The demo's offer: a download of this size, shown in fifty steps.
constexpr const char* demoVersion = "0.2.0";
constexpr std::uint64_t demoDownloadBytes = 48'000'000;
constexpr int downloadSteps = 50;
constexpr int extractSteps = 10;
// The demo's steps, in order: checking, the offer, waiting for the person, the download, the
// unpacking, installing, and the update ready to relaunch.
constexpr int offerStep = 1;
constexpr int waitStep = 2;
constexpr int firstDownloadStep = 3;
constexpr int firstExtractStep = firstDownloadStep + downloadSteps + 1;
constexpr int installStep = firstExtractStep + extractSteps + 1;
constexpr int readyStep = installStep + 1;

std::string demoSetting()
{
    return qEnvironmentVariable("TARVO_UPDATE_DEMO").toStdString();
}

} // namespace

Updater::Updater(Clock& clock, DefaultsStore& defaults, QObject* parent) : QObject(parent), m_clock(clock), m_defaults(defaults) {}

Updater::~Updater() = default;

void Updater::useReleases(SelfUpdateSetup setup)
{
    m_releases.reset();
    m_driver = std::make_unique<SidebarUserDriver>([this](UpdatePhase phase) { show(std::move(phase)); });
    m_releases = std::make_unique<SelfUpdate>(std::move(setup), *m_driver);
}

bool Updater::available() const
{
    return m_releases && !m_releases->refusal();
}

std::optional<std::string> Updater::unavailableReason() const
{
    return m_releases ? m_releases->refusal() : std::nullopt;
}

void Updater::checkNow()
{
    if (available())
        m_releases->check(channel());
    else
        startDemo();
}

void Updater::checkHourly()
{
    m_clock.after(std::chrono::hours(1), this, [this] {
        if (m_phase.is<UpdatePhase::Idle>() && automaticChecks())
            m_releases->check(channel());
        checkHourly();
    });
}

Updater::Channel Updater::channel() const
{
    return m_defaults.string(channelKey) == std::optional<std::string>("beta") ? Channel::beta : Channel::stable;
}

void Updater::setChannel(Channel channel)
{
    if (channel == this->channel())
        return;
    m_defaults.setString(channelKey, channel == Channel::beta ? "beta" : "stable");
    m_result.reset();
    emit changed();
}

bool Updater::automaticChecks() const
{
    return available() && m_defaults.storedBool(automaticChecksKey).value_or(false);
}

void Updater::setAutomaticChecks(bool on)
{
    if (!available() || on == automaticChecks())
        return;
    m_defaults.setBool(automaticChecksKey, on);
    emit changed();
}

void Updater::answered(std::optional<std::string> newer)
{
    m_result = std::move(newer);
    m_lastChecked = m_clock.wallNow();
    emit changed();
}

template <class T>
void Updater::assign(T& field, T value)
{
    if (field == value)
        return;
    field = std::move(value);
    emit changed();
}

bool Updater::isDemo()
{
    const std::string demo = demoSetting();
    return demo == "1" || demo == "uptodate";
}

std::string Updater::version()
{
    const QString own = QCoreApplication::applicationVersion();
    return own.isEmpty() ? std::string("dev") : own.toStdString();
}

void Updater::setShowsReleaseNotes(bool shows)
{
    assign(m_showsReleaseNotes, shows);
}

bool Updater::canCheckNow() const
{
    if (available())
        return !m_releases->busy() && !m_phase.is<UpdatePhase::ReadyToRelaunch>();
    if (!isDemo())
        return false;
    return !(m_phase.is<UpdatePhase::Checking>() || m_phase.is<UpdatePhase::Downloading>() ||
             m_phase.is<UpdatePhase::Extracting>() || m_phase.is<UpdatePhase::Installing>());
}

bool Updater::showsToast() const
{
    const bool underWay = m_phase.is<UpdatePhase::Available>() || m_phase.is<UpdatePhase::Downloading>() ||
                          m_phase.is<UpdatePhase::Extracting>() || m_phase.is<UpdatePhase::ReadyToRelaunch>() ||
                          m_phase.is<UpdatePhase::Installing>();
    return underWay && m_offeredVersion && m_toastDismissedVersion != m_offeredVersion;
}

std::optional<QUrl> Updater::releaseNotesURL() const
{
    if (!m_demo)
        return m_driver ? m_driver->releaseNotesURL() : std::nullopt;
    const QString own = QCoreApplication::applicationVersion();
    const QString current = own.isEmpty() ? QStringLiteral("0.1.26") : own;
    const QString base = qEnvironmentVariableIsSet("TARVO_UPDATES_URL") ? qEnvironmentVariable("TARVO_UPDATES_URL")
                                                                         : QString::fromUtf8(updatesSite);
    QUrl built(base + QStringLiteral("/releases/") + current + QStringLiteral("/notes.html"), QUrl::StrictMode);
    if (!built.isValid())
        return std::nullopt;
    if (built.host().isEmpty())
        return built;
    return SidebarUserDriver::changelogBeside(built, QStringLiteral("0.1.22"), current);
}

void Updater::start()
{
    if (startDemo() || !available())
        return;
    if (automaticChecks())
        m_releases->check(channel());
    checkHourly();
}

bool Updater::startDemo()
{
    const std::string demo = demoSetting();
    if (demo == "1")
        playDemo();
    else if (demo == "uptodate")
        playUpToDateDemo();
    else
        return false;
    return true;
}

void Updater::perform(UpdatePhase::Action action)
{
    switch (action) {
    case UpdatePhase::Action::install:
        if (m_demo)
            m_demo->install = true;
        else if (m_driver)
            m_driver->install();
        return;
    case UpdatePhase::Action::cancel:
        if (m_demo) {
            endDemo();
            show(UpdatePhase{UpdatePhase::Idle{}});
        } else if (m_driver) {
            m_driver->cancel();
        }
        return;
    case UpdatePhase::Action::relaunch:
        relaunch();
        return;
    case UpdatePhase::Action::retry:
        setPhase(UpdatePhase{UpdatePhase::Idle{}});
        checkNow();
        return;
    }
}

void Updater::dismiss()
{
    if (m_demo) {
        endDemo();
        show(UpdatePhase{UpdatePhase::Idle{}});
    } else if (m_phase.is<UpdatePhase::Failed>() || m_phase.is<UpdatePhase::UpToDate>()) {
        setPhase(UpdatePhase{UpdatePhase::Idle{}});
    } else if (m_driver) {
        // An offer put off: it comes back with the next check.
        m_driver->dismiss();
    }
}

void Updater::dismissToast()
{
    assign(m_toastDismissedVersion, m_offeredVersion);
}

void Updater::updateAndRestart()
{
    assign(m_relaunchWhenReady, true);
    if (m_phase.is<UpdatePhase::ReadyToRelaunch>())
        relaunch();
    else if (m_demo)
        m_demo->install = true;
    else if (m_driver)
        m_driver->install();
}

void Updater::relaunch()
{
    if (m_demo) {
        endDemo();
        show(UpdatePhase{UpdatePhase::Idle{}});
    } else if (m_driver) {
        m_driver->relaunch();
    }
}

void Updater::setPhase(UpdatePhase phase)
{
    if (m_phase == phase)
        return;
    m_phase = std::move(phase);
    emit phaseChanged();
    emit changed();
}

void Updater::show(UpdatePhase phase)
{
    setPhase(phase);
    if (const auto* offer = phase.as<UpdatePhase::Available>()) {
        assign(m_offeredVersion, std::optional(offer->version));
        answered(offer->version);
    }
    if (phase.is<UpdatePhase::UpToDate>())
        answered(std::nullopt);
    if (const auto* ready = phase.as<UpdatePhase::ReadyToRelaunch>())
        assign(m_offeredVersion, std::optional(ready->version));
    if (phase.is<UpdatePhase::Idle>() || phase.is<UpdatePhase::UpToDate>() || phase.is<UpdatePhase::Failed>())
        assign(m_relaunchWhenReady, false);

    const std::uint64_t clearing = ++m_clearing;
    const auto stillShowing = [this, clearing, phase] { return m_clearing == clearing && m_phase == phase; };
    if (phase.is<UpdatePhase::UpToDate>() || phase.is<UpdatePhase::Failed>()) {
        // A finished message goes away by itself unless something newer came first.
        m_clock.after(4s, this, [this, stillShowing] {
            if (stillShowing())
                setPhase(UpdatePhase{UpdatePhase::Idle{}});
        });
    } else if (phase.is<UpdatePhase::ReadyToRelaunch>() && m_relaunchWhenReady) {
        m_clock.after(m_demo ? 2000ms : 400ms, this, [this, stillShowing] {
            if (stillShowing())
                relaunch();
        });
    }
}

void Updater::demoAfter(std::chrono::milliseconds delay, std::function<void()> step)
{
    const std::uint64_t generation = m_demo->generation;
    m_clock.after(delay, this, [this, generation, step = std::move(step)] {
        if (m_demo && m_demo->generation == generation)
            step();
    });
}

void Updater::playDemo()
{
    if (m_demo)
        return;
    m_demo = Demo{++m_demoGenerations};
    demoStep(0);
}

void Updater::playUpToDateDemo()
{
    if (m_demo)
        return;
    m_demo = Demo{++m_demoGenerations};
    show(UpdatePhase{UpdatePhase::Checking{}});
    demoAfter(1500ms, [this] {
        show(UpdatePhase{UpdatePhase::UpToDate{}});
        m_demo.reset();
    });
}

void Updater::demoStep(int step)
{
    const auto next = [this, step](std::chrono::milliseconds delay) {
        demoAfter(delay, [this, step] { demoStep(step + 1); });
    };
    if (step == 0) {
        show(UpdatePhase{UpdatePhase::Checking{}});
        next(2000ms);
    } else if (step == offerStep) {
        show(UpdatePhase{UpdatePhase::Available{demoVersion}});
        demoStep(waitStep);
    } else if (step == waitStep) {
        // The offer stands until the person takes it.
        if (m_demo->install)
            demoStep(firstDownloadStep);
        else
            demoAfter(100ms, [this] { demoStep(waitStep); });
    } else if (step < firstExtractStep) {
        const auto i = static_cast<std::uint64_t>(step - firstDownloadStep);
        show(UpdatePhase{UpdatePhase::Downloading{i * demoDownloadBytes / downloadSteps, demoDownloadBytes}});
        next(100ms);
    } else if (step < installStep) {
        show(UpdatePhase{UpdatePhase::Extracting{static_cast<double>(step - firstExtractStep) / extractSteps}});
        next(80ms);
    } else if (step == installStep) {
        show(UpdatePhase{UpdatePhase::Installing{}});
        next(2000ms);
    } else if (step == readyStep) {
        // The script ends here; the demo stays until a relaunch, cancel or dismiss ends it.
        show(UpdatePhase{UpdatePhase::ReadyToRelaunch{demoVersion}});
    }
}

void Updater::endDemo()
{
    m_demo.reset();
}
