#pragma once

// One agent plan account as the usage screens show it: who owns it, which machines report it, and
// how much of each of its rate-limit windows is used.

#include <TarvoZezuzoz/Models/Agent.h>

#include <optional>
#include <string>
#include <vector>

enum class UsageProduct { claudeCode, codex };

struct UsageWindow {
    // The window's title ("Current session", "This week · Opus").
    std::string label;
    // Its length as a short text ("5h", "7d").
    std::string span;
    // Share used, 0 to 1.
    double used = 0;
    // Time left before it resets ("3h 12m"), and the local time it resets at.
    std::string resetsIn;
    std::string resetsAt;
    // Share of the window's time gone, 0 to 1.
    double elapsed = 0;
    // When the plan runs dry at the current pace, when that comes before the reset.
    std::optional<std::string> runsOutAt;

    friend bool operator==(const UsageWindow&, const UsageWindow&) = default;
};

struct UsageAccount {
    // The agent, "-", and the account id or the reporting machine's id.
    std::string id;
    UsageProduct product = UsageProduct::claudeCode;
    std::string plan;
    std::optional<Agent> owner;
    std::optional<std::string> accountName;
    // Names of the machines reporting the account, in the order they reported.
    std::vector<std::string> machines;
    std::vector<UsageWindow> windows;
    // The agent sessions working on the account now.
    std::vector<Agent> agents;
    // Age of the reading shown, and the machine it came from.
    std::string updated;
    std::string updatedFrom;
    // Where the readings come from, as a sentence.
    std::string source;
    std::optional<int> freeResets;

    friend bool operator==(const UsageAccount&, const UsageAccount&) = default;
};
