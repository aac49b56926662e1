#pragma once

// What the scratchpad shows of its notes: a row's preview line, the delete confirmation's texts,
// and which note stays selected when the list changes.

#include <TarvoZezuzoz/Models/Note.h>

#include <optional>
#include <string>
#include <vector>

namespace ScratchpadRules {

// The first line of the body with more than spaces and tabs, as typed; empty without one.
std::string previewLine(const std::string& body);
std::string titleOrUntitled(const Note& note);
// Delete “Title”?
std::string deleteTitle(const Note& note);
std::string deleteMessage(const Note& note);
// The selection after the list changed: kept when it names a note, else the first note, else none.
std::optional<QUuid> repairedSelection(const std::vector<Note>& notes, const std::optional<QUuid>& selected);

} // namespace ScratchpadRules
