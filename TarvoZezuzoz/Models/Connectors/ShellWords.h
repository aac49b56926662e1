#pragma once

// A command's arguments as one editable line and back, with shell quoting: single quotes keep
// everything, double quotes keep everything but an escaped character, a backslash escapes the next
// character outside single quotes. The line is read by the characters a reader sees (grapheme
// clusters), so a quote a combining mark sits on is no quote. split(join(words)) gives the words
// back, whatever they hold.

#include <string>
#include <string_view>
#include <vector>

namespace ShellWords {

std::vector<std::string> split(std::string_view line);
std::string join(const std::vector<std::string>& words);

} // namespace ShellWords
