#pragma once
// The written text of a record laid out for people to read and edit: files a person may open keep the
// writer's keys, order and string forms, with one entry per line.
#include <string>
#include <string_view>

namespace wire {

// Lays out the compact text that `wire::write` produces (no white space outside strings): "{" or "[" ends
// its line, each entry stands on a line of its own indented two spaces per level with ": " after a key,
// and the closing bracket lines up with the line that opened it. An empty object or array stays "{}" or
// "[]". No line feed follows the last bracket.
std::string indented(std::string_view compact);

}  // namespace wire
