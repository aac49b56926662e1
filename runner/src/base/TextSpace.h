#pragma once
// Unicode white space (the White_Space property) in UTF-8 text. Bytes that do not form a valid
// sequence are never white space, so these helpers are safe on any bytes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// The byte length of the white-space character that starts at `at`, or 0 when there is none.
std::size_t space_at(std::string_view text, std::size_t at);
// The byte length of the white-space character that ends at `end`, or 0 when there is none.
std::size_t space_before(std::string_view text, std::size_t end);

std::string_view trim_space(std::string_view text);
std::string_view trim_space_start(std::string_view text);
bool is_blank(std::string_view text);
// The runs of text between runs of white space.
std::vector<std::string_view> words(std::string_view text);

}  // namespace text
