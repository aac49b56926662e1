#pragma once

// The organisation's machines as the app acts on them: names, which machine is this computer,
// renames and settings until the factory sends the machine back with them, runner updates and checks for updates, the update phase each machine reports, runner releases
// between two versions, removing a machine, and signing an agent's command line in on a machine.
// Checks and sign-ins belong to the signed-in factory and are forgotten on reset.

#include <TarvoZezuzoz/Live/ZezuzozRequests.h>

#include <TarvoKit/Client/FeedChange.h>
#include <TarvoKit/Wire/ClientMessageSettings.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/ServerToClientUpdates.h>

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// How long the factory has to answer a check for updates, a rename or new settings, and a machine
// an agent sign-in.
struct ZezuzozMachineTimings {
    std::chrono::milliseconds checkAnswer{15'000};
    std::chrono::milliseconds signInAnswer{20'000};
    std::chrono::milliseconds changeAnswer{15'000};
};

class ZezuzozMachines final : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // What the app offers to ask of a machine's runner.
    struct RunnerAction {
        enum class Kind { update, check };
        Kind kind = Kind::check;
        // The version to install, for an update.
        std::string version;

        static RunnerAction update(std::string version) { return {Kind::update, std::move(version)}; }
        static RunnerAction check() { return {Kind::check, {}}; }
        friend bool operator==(const RunnerAction&, const RunnerAction&) = default;
    };

    // A request to check for a runner update, from sending to its answer.
    struct RunnerCheck {
        struct Pending {
            std::chrono::system_clock::time_point since;
            friend bool operator==(const Pending&, const Pending&) = default;
        };
        struct Answered {
            std::string text;
            std::chrono::system_clock::time_point at;
            friend bool operator==(const Answered&, const Answered&) = default;
        };
        struct NoAnswer {
            friend bool operator==(const NoAnswer&, const NoAnswer&) = default;
        };
        std::variant<Pending, Answered, NoAnswer> state;

        bool pending() const { return std::holds_alternative<Pending>(state); }
        friend bool operator==(const RunnerCheck&, const RunnerCheck&) = default;
    };

    // A rename or new settings sent for a machine: waiting until the factory sends the machine back
    // with them, or refused, with the factory's reason, or never answered.
    struct MachineChange {
        enum class Kind { rename, settings };
        enum class Stage { pending, refused, noAnswer };
        Kind kind = Kind::rename;
        Stage stage = Stage::pending;
        // What the factory's report of the machine carries once it took the change: the name
        // (none for a nickname cleared, which any report answers) or the settings.
        std::optional<std::string> name;
        std::optional<Wire::MachineSettings> settings;
        // The factory's reason, when refused.
        std::string reason;
        // Tells a later change of the same machine from this one, for its timer.
        std::uint64_t attempt = 0;

        // The line a person reads about a change that failed; none while it waits.
        std::optional<std::string> problem(const std::string& machineName) const;
    };

    // Where a machine's runner stands with updates.
    struct RunnerUpdatePhase {
        enum class Kind { outdated, installing, restarting, updated, upToDate, failed, current, checking };
        Kind kind = Kind::current;
        // outdated: the newer version; installing, restarting, failed: the target; updated: the version
        // now running; upToDate: the running version.
        std::optional<std::string> version;
        // updated: the version before.
        std::optional<std::string> from;
        // failed: the failure message.
        std::optional<std::string> message;

        // The line shown while the update is under way, if any.
        std::optional<std::string> progressText() const;
        friend bool operator==(const RunnerUpdatePhase&, const RunnerUpdatePhase&) = default;
    };

    // The update badge of a machine row in the sidebar.
    struct SidebarUpdateBadge {
        enum class Kind { available, updating };
        Kind kind = Kind::updating;
        std::string version;

        std::string helpLine() const;
        friend bool operator==(const SidebarUpdateBadge&, const SidebarUpdateBadge&) = default;
    };

    using Timings = ZezuzozMachineTimings;

    static constexpr std::string_view noSignInAnswer = "The machine didn't answer. Is its runner up to date?";
    static constexpr std::string_view releasesUnreadable = "Couldn't read the runner releases.";

    // `home` is the folder whose ".config/tarvo/runner.json" says which machine this computer is.
    ZezuzozMachines(ZezuzozClientLink& link, QString home, Clock now = std::chrono::system_clock::now,
                    Timings timings = {});
    ~ZezuzozMachines() override;

    // The waits for checks and sign-ins started from now on.
    void setTimings(Timings timings) { m_timings = timings; }

    const std::map<std::string, RunnerCheck>& runnerChecks() const { return m_runnerChecks; }
    // By machine id and kind: its latest rename and its latest settings that the factory has not taken yet.
    using ChangeKey = std::pair<std::string, MachineChange::Kind>;
    const std::map<ChangeKey, MachineChange>& changes() const { return m_changes; }
    const MachineChange* change(const std::string& machine, MachineChange::Kind kind) const;
    // Sends a machine's nickname (empty clears it) or its whole settings, and follows the answer.
    // False, with nothing followed, when the message did not go out.
    bool rename(const std::string& machine, const std::string& name);
    bool saveSettings(const Wire::ClientMessageMachineSettings& message);
    // A refusal that names no request: the oldest change still waiting takes it. False when none waits.
    bool refuseChange(const std::string& reason);
    // By sign-in key: the machine id, ":" and the agent's name.
    const std::map<std::string, Wire::AgentLoginStatus>& agentLogins() const { return m_agentLogins; }

    std::string machineName(const std::string& id) const;
    // The machine this computer's runner is enrolled as with the signed-in factory, read afresh.
    std::optional<Wire::Machine> thisMac() const;
    // The factory this computer's runner is enrolled with, by its settings file; none without one.
    std::optional<std::string> enrolledWith() const;
    // Whether this computer's runner is installed as a user service, which starts it at login.
    bool runnerStartsAtLogin() const;
    RunnerAction runnerAction(const Wire::Machine& machine) const;
    void perform(const RunnerAction& action, const Wire::Machine& machine);
    void updateRunner(const Wire::Machine& machine);
    // Forgets a finished check; a pending one stays.
    void clearRunnerCheck(const std::string& machine);
    HTTPCall removeMachine(const std::string& id);

    std::optional<Wire::AgentLoginStatus> agentLogin(const std::string& machine, const std::string& agent) const;
    void signIn(const std::string& machine, const std::string& agent);
    void cancelSignIn(const std::string& machine, const std::string& agent);
    void dismissSignIn(const std::string& machine, const std::string& agent);
    // The page where the person completes a sign-in, only when it is an http or https address.
    std::optional<QUrl> signInPage(const std::string& machine, const std::string& agent) const;

    // Server messages: a toast may answer a check; sign-in progress; a machine reporting agents
    // signed in.
    void applyToast(const FeedToast& toast);
    void applyAgentLogin(const Wire::ServerToClientMachineAgentLogin& message);
    void applyMachineUpdated(const Wire::Machine& machine);

    // Forgets every check and sign-in: they belong to the factory signed in until now.
    void reset();

    // The machine whose pending check a toast answers, if any.
    static std::optional<std::string> matchRunnerCheck(const std::string& text, const std::optional<std::string>& taskId,
                                                       const std::map<std::string, RunnerCheck>& pending,
                                                       const std::vector<Wire::Machine>& machines);
    // The releases newer than `newerThan` and not newer than `through`, newest first.
    static std::vector<Wire::RunnerRelease> releases(const std::vector<Wire::RunnerRelease>& all,
                                                     const std::optional<std::string>& newerThan,
                                                     const std::optional<std::string>& through);
    static RunnerUpdatePhase updatePhase(const Wire::Machine& machine, const std::optional<std::string>& latest);
    // The badge of an online machine's sidebar row, if any.
    static std::optional<SidebarUpdateBadge> sidebarBadge(const Wire::Machine& machine,
                                                          const std::optional<std::string>& latest);
    static std::string signInKey(const std::string& machine, const std::string& agent);

signals:
    void runnerChecksChanged();
    void changesChanged();
    void agentLoginsChanged();

private:
    void setRunnerCheck(const std::string& machine, std::optional<RunnerCheck> check);
    bool sendChange(const std::string& machine, const Wire::ClientMessage& message, MachineChange change);
    void setChange(const ChangeKey& key, std::optional<MachineChange> change);
    void answerChange(const Wire::Machine& machine);
    void setAgentLogin(const std::string& key, std::optional<Wire::AgentLoginStatus> status);
    void startCheck(const Wire::Machine& machine);

    ZezuzozRequests m_requests;
    QString m_home;
    Clock m_now;
    Timings m_timings;
    std::map<std::string, RunnerCheck> m_runnerChecks;
    std::map<ChangeKey, MachineChange> m_changes;
    std::map<std::string, Wire::AgentLoginStatus> m_agentLogins;
    // The attempt each sign-in belongs to, so that an older attempt's timer leaves a newer one alone.
    std::map<std::string, std::uint64_t> m_signInAttempts;
    std::uint64_t m_nextAttempt = 0;
    std::vector<HTTPCall> m_removals;
};
