#pragma once

// The app's own updates. No software-update framework runs on Linux: the app is updated by the
// package manager or a new build, so the updater never starts one. What it keeps is the state the
// update views read (the phase, the offered version, the toast and the release-notes sheet) and the
// two scripted demos that TARVO_UPDATE_DEMO plays: "1" an update offered, downloaded, prepared and
// installed, "uptodate" a check that finds nothing newer.

#include <TarvoZezuzoz/Models/UpdatePhase.h>

#include <QObject>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class Clock;

class Updater : public QObject {
    Q_OBJECT

public:
    explicit Updater(Clock& clock, QObject* parent = nullptr);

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
    // Whether a check may start now: only a demo checks, and not while one is under way.
    bool canCheckNow() const;
    // An offer is on its way in and the person has not put the toast away for that version.
    bool showsToast() const;
    // The page the release-notes sheet loads; only a demo has one.
    std::optional<QUrl> releaseNotesURL() const;
    bool demoRunning() const { return m_demo.has_value(); }

    // At launch (never headless): plays the demo the environment asks for.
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

    Clock& m_clock;
    UpdatePhase m_phase;
    std::optional<std::string> m_offeredVersion;
    std::optional<std::string> m_toastDismissedVersion;
    bool m_relaunchWhenReady = false;
    bool m_showsReleaseNotes = false;
    std::optional<Demo> m_demo;
    std::uint64_t m_demoGenerations = 0;
    // A new phase makes the pending clear or relaunch of the one before it stale.
    std::uint64_t m_clearing = 0;
};
