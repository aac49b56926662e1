#pragma once
// Splitting the lines of tools' tabular output (ps, ss, /proc files) into their fields.
#include <string_view>
#include <vector>

namespace text {

// The runs of characters between ASCII white space, in order; none for a blank line. The views point
// into `line`. Unlike text::words, other Unicode white space stays inside its word, as these tools mean it.
std::vector<std::string_view> ascii_words(std::string_view line);

}  // namespace text
