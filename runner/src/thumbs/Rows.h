#pragma once
// Turning a captured pane into thumbnail rows: the last rows that are not blank, each bounded, the whole
// bounded as JSON, and the colour state of the lines above carried onto the first row.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace thumbs {

// The longest a row is before the carried colour prefix.
inline constexpr std::size_t ROW_BYTES = 2048;
// The rows' JSON (each row's escaped size plus 3) stays within this.
inline constexpr std::size_t ROWS_BUDGET = 16128;
// A carried colour prefix longer than this is left off.
inline constexpr std::size_t PREFIX_BYTES = 512;

struct Cropped {
    std::vector<std::string> rows;
    // The index, among the text's lines, of the first kept line.
    std::size_t start = 0;
};

// At most `rows` thumbnail rows from captured text.
Cropped crop_rows(std::string_view text, std::size_t rows);

// A copy of `text` cut to at most `max` bytes, ending on a character boundary.
std::string cut(std::string_view text, std::size_t max);

// Whether a line holds nothing but white space and escape sequences.
bool is_blank(std::string_view line);

// The colour sequences ("ESC [ ... m") of `above` that still hold at its end: those after its last full
// reset, in order.
std::string colours_in_force(std::string_view above);

}  // namespace thumbs
