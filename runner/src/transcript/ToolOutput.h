#pragma once
// A Codex tool's output record: JSON text held in a string, of which an event keeps only the "output" text
// and whether the tool succeeded.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace transcript {

// The record's "output" string and whether the tool succeeded ("metadata"."exit_code" is not a non-zero
// integer); none when the text is not one JSON object with a string "output". Where a key repeats, its last
// member counts.
std::optional<std::pair<std::string, bool>> tool_output(std::string_view record);

// The same read by the general JSON parser alone. `tool_output` reads the usual records by a quicker way
// and must give what this gives for every text.
std::optional<std::pair<std::string, bool>> tool_output_parsed(std::string_view record);

}  // namespace transcript
