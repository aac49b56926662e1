#pragma once

// The factory's answer to the goal editor's save, by the request id it echoed: the saved goal's id,
// or the refusal's text.

#include <optional>
#include <string>

struct GoalSaveAnswer {
    std::string requestID;
    std::optional<std::string> goalID;
    std::optional<std::string> refusal;
    friend bool operator==(const GoalSaveAnswer&, const GoalSaveAnswer&) = default;
};
