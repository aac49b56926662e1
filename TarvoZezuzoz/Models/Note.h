#pragma once

// A private note of the scratchpad, optionally tied to a task.

#include <QUuid>

#include <optional>
#include <string>

struct Note {
    QUuid id;
    std::string title;
    // Markdown.
    std::string body;
    std::string updated;
    std::optional<std::string> taskID;
};
