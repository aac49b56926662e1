#pragma once

// The app's own model of the organisation's machines, kept for demo mode and for the time no
// factory is signed in: each machine with its slots, the sessions in them, the secrets it holds,
// its usage limits, its load and its pause. Plain values; the app state holds the list.
// Time texts ("52m", "7m ago") are shown as stored, never read as times.

#include <TarvoZezuzoz/Models/Agent.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What is known of a session whose machine went away.
struct Stranded {
    std::string lastSeen;
    std::string checkpoint;
    // Work not yet pushed; none when nothing is at risk.
    std::optional<std::string> unpushed;
    // When the session resumes elsewhere by itself; none while it waits for its machine.
    std::optional<std::string> autoResumeIn;

    friend bool operator==(const Stranded&, const Stranded&) = default;
};

// One session in a machine's slot.
struct Session {
    // `personal`: the owner's work in a personal slot; `team`: work in a team slot; `lent`: a
    // teammate's task in a personal slot the machine lent.
    enum class Kind { personal, team, lent };

    std::string taskID;
    Kind kind = Kind::personal;
    std::string elapsed;
    // Reviews the task rather than builds it.
    bool isReview = false;
    std::optional<Stranded> stranded;

    // The task id, with "-review" for a review session, so a task's two sessions can sit side by side.
    std::string identity() const;

    friend bool operator==(const Session&, const Session&) = default;
};

// A usage limit of one agent account on one machine: the share of the account's window at which
// the machine stops taking new work.
struct UsageLimit {
    // Whose work a reached limit stops; the text is also the label.
    enum class Scope { all, team };

    std::string accountID;
    // Of the 5-hour session window; none is no limit.
    std::optional<double> session;
    std::optional<double> weekly;

    static std::string_view text(Scope scope);
    // None for any text but the two labels.
    static std::optional<Scope> scope(std::string_view text);

    friend bool operator==(const UsageLimit&, const UsageLimit&) = default;
};

struct Machine {
    enum class Kind { laptop, desktop, mini };

    struct Offline {
        // How long ago the machine was last heard from, or "now".
        std::string since;
        friend bool operator==(const Offline&, const Offline&) = default;
    };
    struct Online {
        friend bool operator==(const Online&, const Online&) = default;
    };
    struct OnBattery {
        friend bool operator==(const OnBattery&, const OnBattery&) = default;
    };
    struct Sleeping {
        friend bool operator==(const Sleeping&, const Sleeping&) = default;
    };
    using Status = std::variant<Offline, Online, OnBattery, Sleeping>;

    struct Pause {
        // When the pause ends, as the person picked it; none until resumed by hand.
        std::optional<std::string> until;
        // Teammates' sessions were handed off when the pause began.
        bool handedOff = false;
        friend bool operator==(const Pause&, const Pause&) = default;
    };

    // Also the name shown; unique in the list.
    std::string id;
    Kind kind = Kind::laptop;
    std::string model;
    Agent owner;
    Status status = Online{};
    // Sessions at once: every slot.
    int capacity = 0;
    // Slots open to teammates' work; the rest are personal.
    int teamSlots = 0;
    // Idle personal slots may be lent to a teammate's shareable task when no team slot is free.
    bool lendIdle = false;
    std::vector<Session> sessions;
    std::vector<std::string> secrets;
    std::vector<UsageLimit> limits;
    UsageLimit::Scope limitScope = UsageLimit::Scope::all;
    // CPU and memory load, 0 to 1; at or above the cap teammates' tasks do not start here.
    double load = 0;
    double loadCap = 0.85;
    std::optional<Pause> pause;

    int teamUsed() const;
    int lentUsed() const;
    // A lent session takes a personal slot.
    int personalUsed() const;
    std::vector<Session> stranded() const;
    // The owner's first name with "'s" ("Ada's"), or `yours` on the person's own machine.
    std::string ownerPossessive(bool mine, std::string_view yours) const;

    friend bool operator==(const Machine&, const Machine&) = default;
};

// The slot figures of the machines that can take work (paused ones included).
struct FleetFigures {
    // Every slot; `slots` itself is a Qt keyword.
    int slotCount = 0;
    int team = 0;
    int running = 0;
    int teamUsed = 0;

    friend bool operator==(const FleetFigures&, const FleetFigures&) = default;
};

// A session of the machines model with the machine it runs on.
struct MachineSession {
    Machine machine;
    Session session;

    friend bool operator==(const MachineSession&, const MachineSession&) = default;
};

// Why a live task's worker is gone: its machine's name as shown, "went offline", "was paused" or
// "was removed", and, for one that went offline, when the factory last heard from it.
struct LiveStranding {
    std::string name;
    std::string why;
    std::optional<std::uint64_t> lastSeen;

    friend bool operator==(const LiveStranding&, const LiveStranding&) = default;
};

namespace ZezuzozData {

// The four sample machines of the demo: two of the signed-in person's, two of the teammate's.
const std::vector<Machine>& seedMachines();
// The sample description of this computer, where a new machine starts.
const Machine& thisMac();
// The id of a sample person's Claude Code or Codex account among the sample usage accounts.
std::string claudeAccountID(const Agent& owner);
std::string codexAccountID(const Agent& owner);

} // namespace ZezuzozData
