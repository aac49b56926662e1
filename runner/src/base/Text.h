#pragma once
// Text helpers shared by the runner's modules.
#include <string>
#include <string_view>
#include <vector>

namespace text {

bool is_space(char c);
std::string_view trim(std::string_view text);
std::string_view trim_end(std::string_view text);
bool starts_with(std::string_view text, std::string_view prefix);

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);
// The length of the longest prefix of at most `limit` bytes that does not cut a character in two.
std::size_t utf8_prefix(std::string_view text, std::size_t limit);
// Lower case by Unicode rules.
std::string lower(std::string_view text);

// Lines split at "\n", a "\r" before it dropped; a final line feed adds no empty line.
std::vector<std::string_view> lines(std::string_view text);
std::string join(const std::vector<std::string>& parts, std::string_view separator);

// The text in single quotes for a POSIX shell, each single quote inside written as '\''.
std::string shell_quoted(std::string_view text);

// An unsigned 32-bit decimal number, an optional leading "+" accepted.
bool parse_u32(std::string_view text, unsigned& out);

}  // namespace text
