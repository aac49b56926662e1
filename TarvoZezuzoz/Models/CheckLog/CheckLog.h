#pragma once

// The CI log shown for one check of a task, and how far loading it has come.

#include <optional>
#include <string>
#include <variant>

struct CheckLogRequest {
    std::string taskID;
    std::string check;

    std::string id() const { return taskID + "/" + check; }

    friend bool operator==(const CheckLogRequest&, const CheckLogRequest&) = default;
};

struct CheckLog {
    std::string text;
    // Only the end of the log was sent.
    bool truncated = false;
    std::optional<std::string> failedStep;
    std::optional<std::string> url;

    friend bool operator==(const CheckLog&, const CheckLog&) = default;
};

struct CheckLogLoading {
    friend bool operator==(const CheckLogLoading&, const CheckLogLoading&) = default;
};
struct CheckLogFailed {
    std::string message;

    friend bool operator==(const CheckLogFailed&, const CheckLogFailed&) = default;
};
using CheckLogLoad = std::variant<CheckLogLoading, CheckLog, CheckLogFailed>;
