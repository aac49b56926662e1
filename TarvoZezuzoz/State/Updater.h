#pragma once

// The app's own updates. Given the release feed (`useReleases`), the updater checks it when asked, and
// at launch and hourly once the person has turned the automatic checks on; it offers a newer release,
// installs it into the person's own folder when asked and restarts into it; a package-managed copy or
// a build without a release key says why it does not update itself. It keeps the state the update
// views read (the phase, the offered version, the toast and the release-notes sheet) and the two
// scripted demos that TARVO_UPDATE_DEMO plays: "1" an update offered, downloaded, prepared and
// installed, "uptodate" a check that finds nothing newer.

#include <TarvoZezuzoz/Models/Settings/UpdateStatus.h>
#include <TarvoZezuzoz/Models/Sidebar/UpdatePhase.h>
#include <TarvoZezuzoz/Platform/ReleaseChannel.h>

#include <QObject>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Clock;
class DefaultsStore;
class SelfUpdate;
class SidebarUserDriver;
struct SelfUpdateSetup;

class Updater : public QObject {
    Q_OBJECT

public:
    using Channel = ReleaseChannel;
    static constexpr const char* channelKey = "updateChannel";
    static constexpr const char* automaticChecksKey = "updateAutomaticChecks";

    // The channel and the automatic-check switch live in `defaults`.
    Updater(Clock& clock, DefaultsStore& defaults, QObject* parent = nullptr);
    ~Updater() override;

    // Updates come from this feed from now on (before `start`).
    void useReleases(SelfUpdateSetup setup);
    // The feed is set and this copy may update itself.
    bool available() const;
    // Why this copy does not update itself from its feed; none without a feed or when it may.
    std::optional<std::string> unavailableReason() const;
    // A check can be asked for: from the feed, or the demo's.
    bool canUpdate() const { return available() || isDemo(); }
    // A check the person asked for: the feed's when available, else the demo's.
    void checkNow();

    // The last check's answer and when it came; a change of channel forgets the answer.
    const UpdateStatus::CheckResult& result() const { return m_result; }
    const std::optional<std::chrono::system_clock::time_point>& lastChecked() const { return m_lastChecked; }
    // Beta when the settings hold exactly "beta", else stable.
    Channel channel() const;
    void setChannel(Channel channel);
    // Whether the feed is checked at launch and every hour; off, and not to be turned on, while this
    // copy does not update itself from a feed. Off until the person turns it on: the app asks the feed
    // nothing on its own before they have said it may.
    bool automaticChecks() const;
    void setAutomaticChecks(bool on);

    const UpdatePhase& phase() const { return m_phase; }
    const std::optional<std::string>& offeredVersion() const { return m_offeredVersion; }
    const std::optional<std::string>& toastDismissedVersion() const { return m_toastDismissedVersion; }
    bool relaunchWhenReady() const { return m_relaunchWhenReady; }
    bool showsReleaseNotes() const { return m_showsReleaseNotes; }
    void setShowsReleaseNotes(bool shows);

    // TARVO_UPDATE_DEMO is "1" or "uptodate".
    static bool isDemo();
    // The app's own version, "dev" when the program carries none.
    static std::string version();
    // Whether a check may start now: not while a check, download or installation is under way.
    bool canCheckNow() const;
    // An offer is on its way in and the person has not put the toast away for that version.
    bool showsToast() const;
    // The page the release-notes sheet loads: the offered release's changelog (https only), or the demo's.
    std::optional<QUrl> releaseNotesURL() const;
    bool demoRunning() const { return m_demo.has_value(); }

    // At launch: plays the demo the environment asks for, or checks the feed.
    void start();
    // Plays the demo TARVO_UPDATE_DEMO names and says whether it names one; a demo already running
    // goes on.
    bool startDemo();
    void perform(UpdatePhase::Action action);
    // The sidebar's close control.
    void dismiss();
    // The toast's close control: the toast stays away for the offered version.
    void dismissToast();
    // The toast's and the sheet's "Update & Restart".
    void updateAndRestart();
    void relaunch();

signals:
    void changed();
    void phaseChanged();

private:
    struct Demo {
        std::uint64_t generation;
        // The person took the offer: the demo goes on to download and install.
        bool install = false;
    };

    void show(UpdatePhase phase);
    void setPhase(UpdatePhase phase);
    template <class T>
    void assign(T& field, T value);
    // Runs `step` after `delay` unless the demo it belongs to has ended since.
    void demoAfter(std::chrono::milliseconds delay, std::function<void()> step);
    void playDemo();
    void playUpToDateDemo();
    void demoStep(int step);
    void endDemo();
    void checkHourly();
    void answered(std::optional<std::string> newer);

    Clock& m_clock;
    DefaultsStore& m_defaults;
    UpdateStatus::CheckResult m_result;
    std::optional<std::chrono::system_clock::time_point> m_lastChecked;
    UpdatePhase m_phase;
    std::optional<std::string> m_offeredVersion;
    std::optional<std::string> m_toastDismissedVersion;
    bool m_relaunchWhenReady = false;
    bool m_showsReleaseNotes = false;
    std::optional<Demo> m_demo;
    std::uint64_t m_demoGenerations = 0;
    // A new phase makes the pending clear or relaunch of the one before it stale.
    std::uint64_t m_clearing = 0;
    std::unique_ptr<SidebarUserDriver> m_driver;
    std::unique_ptr<SelfUpdate> m_releases;
};
