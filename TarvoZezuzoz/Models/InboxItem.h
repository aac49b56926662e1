#pragma once

// One entry of the inbox: something that waits on a person.

#include <TarvoZezuzoz/Models/Agent.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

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
