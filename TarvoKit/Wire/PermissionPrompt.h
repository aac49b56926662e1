#pragma once

#include <optional>
#include <string>

// An agent's pending request to use a tool, read out of its session's activity
// (`Wire::Activity::permission`).
struct PermissionPrompt {
    std::string tool;
    // One line on what the agent wants to do; the tool's name when the runner gave none.
    std::string summary;
    std::optional<std::string> detail;
    std::optional<std::string> warning;

    friend bool operator==(const PermissionPrompt&, const PermissionPrompt&) = default;
};
