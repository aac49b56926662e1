#pragma once

// A task's priority as its chip shows it: the code in capitals, the colour family, and the tooltip
// that spells it out. Values are compared as they arrive, so "P0" is not "p0".

#include <QString>

#include <optional>
#include <string_view>

namespace PriorityChipRules {

enum class Tone { urgent, next, neutral };

// "Do it right away", "Next", "Soon", "When there's room"; none for any other value.
std::optional<QString> title(std::string_view priority);
QString code(std::string_view priority);
// "P0: Do it right away"; an unknown value is "<CODE>: priority".
QString tooltip(std::string_view priority);
Tone tone(std::string_view priority);

} // namespace PriorityChipRules
