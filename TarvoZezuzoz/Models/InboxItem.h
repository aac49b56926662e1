#pragma once

// The inbox's entries, private notes, and the CI log shown for one check.

#include <TarvoZezuzoz/Models/Agent.h>

#include <QUuid>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct InboxItem {
    enum class Kind { mention, approval, question, failing, review };

    Kind kind = Kind::mention;
    std::string taskID;
    // The person it waits on.
    Agent assignee;
    std::string message;
    std::string when;
    // The comment it points to, when it is about a comment.
    std::optional<std::string> commentID;

    // The kind, "-", and the comment or else the task: two items of one kind about one task without
    // comments share an id.
    std::string id() const;
};

inline constexpr std::array allInboxKinds{InboxItem::Kind::mention, InboxItem::Kind::approval,
    InboxItem::Kind::question, InboxItem::Kind::failing, InboxItem::Kind::review};

std::string_view name(InboxItem::Kind kind);

struct Note {
    QUuid id;
    std::string title;
    // Markdown.
    std::string body;
    std::string updated;
    std::optional<std::string> taskID;
};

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
