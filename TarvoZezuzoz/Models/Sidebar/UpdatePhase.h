#pragma once

// Where the app's own update stands, as the update views show it, and the answers a person gives
// from them.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

struct UpdatePhase {
    struct Available {
        std::string version;
        friend bool operator==(const Available&, const Available&) = default;
    };
    struct Downloading {
        std::uint64_t received = 0;
        // 0 while the size is not known yet.
        std::uint64_t expected = 0;
        friend bool operator==(const Downloading&, const Downloading&) = default;
    };
    struct Extracting {
        // Kept as reported; the texts clamp it.
        double fraction = 0;
        friend bool operator==(const Extracting&, const Extracting&) = default;
    };
    struct ReadyToRelaunch {
        std::string version;
        friend bool operator==(const ReadyToRelaunch&, const ReadyToRelaunch&) = default;
    };
    struct Failed {
        std::string message;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    struct Idle {
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    struct Checking {
        friend bool operator==(const Checking&, const Checking&) = default;
    };
    struct Installing {
        friend bool operator==(const Installing&, const Installing&) = default;
    };
    struct UpToDate {
        friend bool operator==(const UpToDate&, const UpToDate&) = default;
    };

    enum class Action { install, cancel, relaunch, retry };

    std::variant<Available, Downloading, Extracting, ReadyToRelaunch, Failed, Idle, Checking, Installing, UpToDate> value =
        Idle{};

    template <class Case>
    bool is() const
    {
        return std::holds_alternative<Case>(value);
    }
    template <class Case>
    const Case* as() const
    {
        return std::get_if<Case>(&value);
    }

    // The line under the update item: "Version 2.4.0", "42%", "Relaunch for 2.4.0", the failure,
    // "You have the latest version"; none while idle, checking or installing.
    std::optional<std::string> detail() const;
    // The update toast's progress line: "Downloading 42%", "Preparing 80%", "Restarting…".
    std::optional<std::string> updateToastProgressLabel() const;
    // How much of a download or an unpacking is done, 0 to 1; none in other phases and while a
    // download's size is unknown.
    std::optional<double> progress() const;

    friend bool operator==(const UpdatePhase&, const UpdatePhase&) = default;
};
