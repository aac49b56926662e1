#pragma once

// The fixed texts of transcript rows made from what the row holds.

#include <TarvoKit/Wire/Enums.h>

#include <QString>

#include <optional>
#include <string>

namespace NativeRowTexts {

// Open: "Thinking". Closed: "Thinking · " and the first 90 characters on one line, then "…".
QString thinkingTitle(const QString& text, bool open);
// "Interrupted", or "Turn failed" with ": " and the message when there is one.
QString turnNoteTitle(const Wire::TurnState& state, const std::optional<std::string>& message);
// The characters of the text up to the count, each whole (a letter with its accents, an emoji).
QString firstCharacters(const QString& text, int count);

} // namespace NativeRowTexts
