#pragma once

// One entry of the inbox: something that waits on a person.

#include <TarvoZezuzoz/Models/Agent.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // How many items before it in its list have the same kind and subject.
    int repeat = 0;
    // The goal of the task it is about, by id and by name; none when no task has its id. The item
    // carries them so that a screen of thousands of items counts their goals without looking up their
    // tasks: by id, since two goals may share a name.
    std::optional<std::string> goalName;
    std::optional<std::string> goalID;
    // Given by the list that holds it when the item is made, and kept by its copies: two items with
    // the same serial are one item with the same texts, and only its repeat can have been numbered
    // again since. Zero for an item no list numbered.
    std::uint64_t serial = 0;

    // The kind, "-", and the comment or else the task, then "-" and the repeat's number from 2 on.
    std::string id() const;
};

// An inbox as read: it stays as it is for whoever holds it, and a later change makes a new one, so
// that its readers share one list rather than copying it.
using InboxItems = std::shared_ptr<const std::vector<InboxItem>>;

inline constexpr std::array allInboxKinds{InboxItem::Kind::mention, InboxItem::Kind::approval,
    InboxItem::Kind::question, InboxItem::Kind::failing, InboxItem::Kind::review};

std::string_view name(InboxItem::Kind kind);

// Numbers the items that share a kind and a subject in list order, so every item's id is its own and
// stays the same while the list is built from the same records.
void numberRepeats(std::vector<InboxItem>& items);
