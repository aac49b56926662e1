#pragma once

// The keys an open mention or task-reference picker may take, and the picker state a host keeps:
// the highlighted row and where the last query closed with Escape began.

#include <TarvoZezuzoz/Models/MentionQuery.h>
#include <TarvoZezuzoz/Models/TaskRefQuery.h>

#include <optional>

enum class MentionKey { up, down, pick, close };

struct MentionState {
    // The scripted demo's notice carrying a key for the open picker.
    static constexpr auto demo = "MentionKey.demo";

    int highlighted = 0;
    // The location of the trigger of the query last closed with Escape.
    std::optional<qsizetype> dismissedAt;

    // Takes the key when a query is open with `count` rows: Up and Down move the highlight round,
    // Escape dismisses the query; Return and Tab are taken for the host to pick. Otherwise nothing
    // changes and the key is left to the text.
    bool handle(MentionKey key, const std::optional<MentionQuery>& query, int count);
    bool handle(MentionKey key, const std::optional<TaskRefQuery>& query, int count);

    // The highlighted row within `count` rows.
    int row(int count) const;

    friend bool operator==(const MentionState&, const MentionState&) = default;

private:
    bool handle(MentionKey key, std::optional<qsizetype> trigger, int count);
};

// The word a demo step uses for a key ("up", "down", "pick", "close").
std::optional<MentionKey> mentionKeyNamed(const QString& word);
