#pragma once
// The daemon's self-updater: about half a minute after start-up and then hourly, and whenever the
// factory asks ("runner.update"), one update attempt against the signed release feed. At most one
// attempt runs at a time. A runner that must not replace itself (a dev runner, a copy other than the
// installed one) says why and never tries.
//
// After an installation the daemon does not end at once: it waits, for a bounded time, until the
// requests it is working on (task jobs, scripts, drafts) have answered, and only then stops with
// exit status 75 for its service to start the new executable.
#include "base/Errors.h"
#include "protocol/Outbound.h"
#include "runtime/TaskGroup.h"
#include "update/Releases.h"
#include "update/SemVer.h"

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace autoupdate {

inline constexpr std::chrono::seconds kFirstCheck{30};
inline constexpr int kFirstCheckSpread = 30;  // whole seconds added at random, 0 to 30
inline constexpr std::chrono::seconds kBetweenChecks{3600};
inline constexpr std::chrono::seconds kBeforeExit{1};
inline constexpr std::chrono::minutes kMostSettle{10};
inline constexpr int kUpdatedStatus = 75;

struct UpToDate {
    std::string latest;
};
struct Installed {
    std::string version;
};
struct Newer {
    update::SemVer offered;
    update::SemVer latest;
};
struct Failed {
    std::optional<std::string> version;
    std::string message;
};
using Outcome = std::variant<UpToDate, Installed, Newer, Failed>;

// Sends one "update.status".
using Report = std::function<void(protocol::UpdateState, std::optional<std::string>, std::optional<std::string>)>;

// What the updater is plugged into.
struct Daemon {
    // Queues a message for the factory.
    std::function<void(protocol::Outbound)> emit;
    // Waits until the requests being worked on have answered, at most the given time.
    std::function<boost::asio::awaitable<void>(std::chrono::steady_clock::duration)> settle;
    // Ends the daemon with the exit status.
    std::function<void(int)> end;
};

// Everything the updater decides with, fixed when it is made.
struct Setup {
    // The releases base address, or why there is none.
    std::variant<std::string, std::string> releases;
    std::filesystem::path executable;
    std::optional<std::string> blocked;
    std::string key = update::release_key_text();
    update::SemVer running;
    std::string target;
    update::Timeouts timeouts;
    std::chrono::milliseconds version_limit{update::kVersionAnswerLimit};
    std::chrono::milliseconds before_exit{kBeforeExit};
    std::chrono::steady_clock::duration most_settle{kMostSettle};
};

// The setup of the daemon: whether it is a dev runner (started with an explicit token) and the control
// plane's address from the settings file.
Setup setup_for(bool dev_runner, const std::optional<std::string>& control);

class AutoUpdate : public std::enable_shared_from_this<AutoUpdate> {
public:
    // `tasks` holds the hourly task and the factory's requests; it outlives the updater's work.
    AutoUpdate(Setup setup, Daemon daemon, runtime::TaskGroup& tasks);

    const Setup& setup() const { return m_setup; }
    bool busy() const { return m_busy.load(std::memory_order_acquire); }

    // Says why automatic updates are off, or starts the hourly task.
    void start();
    // A "runner.update" request: one run with reporting, in a task of its own.
    void requested(std::optional<std::string> version);
    // One run: refusals, the attempt, and its outcome told and acted on.
    boost::asio::awaitable<void> run(std::optional<std::string> version, bool report);
    // One attempt; every failure becomes the Failed outcome.
    boost::asio::awaitable<Outcome> attempt(std::optional<update::SemVer> wanted, const Report& report) const;

private:
    boost::asio::awaitable<void> hourly();
    boost::asio::awaitable<void> conclude(Outcome outcome, const Report& report);
    Report reporter(bool report) const;

    Setup m_setup;
    Daemon m_daemon;
    runtime::TaskGroup& m_tasks;
    std::atomic<bool> m_busy{false};
};

}  // namespace autoupdate
