#include "ScratchpadRules.h"

#include <algorithm>

namespace ScratchpadRules {

std::string previewLine(const std::string& body)
{
    std::size_t start = 0;
    while (start <= body.size()) {
        const std::size_t end = std::min(body.find('\n', start), body.size());
        const std::string line = body.substr(start, end - start);
        if (line.find_first_not_of(" \t") != std::string::npos)
            return line;
        start = end + 1;
    }
    return {};
}

std::string titleOrUntitled(const Note& note)
{
    return note.title.empty() ? "Untitled note" : note.title;
}

std::string deleteTitle(const Note& note)
{
    return "Delete \u201C" + titleOrUntitled(note) + "\u201D?";
}

std::string deleteMessage(const Note& note)
{
    if (note.taskID)
        return "This can't be undone. " + *note.taskID + " stays; only the note goes.";
    return "This can't be undone.";
}

std::optional<QUuid> repairedSelection(const std::vector<Note>& notes, const std::optional<QUuid>& selected)
{
    if (selected && std::ranges::any_of(notes, [&](const Note& note) { return note.id == *selected; }))
        return selected;
    if (notes.empty())
        return std::nullopt;
    return notes.front().id;
}

} // namespace ScratchpadRules
