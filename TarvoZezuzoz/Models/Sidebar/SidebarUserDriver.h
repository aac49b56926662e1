#pragma once

// Between the app's release client and its own update views: every report of the client becomes one
// `UpdatePhase`, and the client's pending questions (take this update? restart into it?) and its way
// to stop a running check or download are kept until the person answers from the sidebar, the rail,
// the toast or the release-notes sheet. Main thread only.

#include <TarvoZezuzoz/Models/Sidebar/UpdatePhase.h>

#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class SidebarUserDriver {
public:
    // The answers the driver gives to an offered or downloaded update; it never skips a version.
    enum class Choice { install, dismiss };
    using Reply = std::function<void(Choice)>;
    using Cancellation = std::function<void()>;

    // `show` hears every phase, also one equal to the last.
    explicit SidebarUserDriver(std::function<void(UpdatePhase)> show);

    const UpdatePhase& phase() const { return m_phase; }
    // The offered release's changelog page, none when it came without a usable address.
    const std::optional<QUrl>& releaseNotesURL() const { return m_releaseNotesURL; }

    // The person's answers. install and relaunch answer the pending question with install, dismiss with
    // dismiss (and show idle); cancel stops what runs. Each drops whatever else is pending.
    void install();
    void relaunch();
    void cancel();
    void dismiss();

    // The client's reports.
    void checkStarted(Cancellation cancellation);
    // `own` is this app's version, empty when it has none.
    void updateFound(const std::string& version, const std::optional<std::string>& notes, bool downloaded, Reply choice,
                     const std::string& own);
    void noUpdateFound();
    void failed(const std::string& message);
    void downloadStarted(Cancellation cancellation);
    void expectedLength(std::uint64_t length);
    void received(std::uint64_t length);
    void extractionStarted();
    void extractionProgress(double progress);
    void readyToRelaunch(Reply choice);
    void installing();
    void installed();
    // The client gave up on the installation: pending answers go; a finished message stays to fade.
    void dismissInstallation();

    // The changelog page of a release from its notes address: on the notes' host with the path
    // "/changelog.html" and the versions from and to. Only an https address counts; none for any other.
    static std::optional<QUrl> changelogFor(const std::string& notes, const std::string& own, const std::string& offered);
    // The changelog page beside a notes page with a host: the same place, the path "/changelog.html", the
    // query from and to, no fragment; the notes page itself when that forms no address.
    static QUrl changelogBeside(const QUrl& notes, const QString& from, const QString& to);

private:
    void emitPhase(UpdatePhase phase);
    // Takes the pending question out, dropping the cancellation.
    Reply takeChoice();

    std::function<void(UpdatePhase)> m_show;
    UpdatePhase m_phase;
    std::string m_version;
    std::uint64_t m_expected = 0;
    std::uint64_t m_received = 0;
    Reply m_choice;
    Cancellation m_cancellation;
    std::optional<QUrl> m_releaseNotesURL;
};
