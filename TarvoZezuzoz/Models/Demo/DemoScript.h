#pragma once

// A demo script: steps separated by ";", each step words separated by ":", the first word its verb.
// Empty steps and empty words are dropped; a step needs a verb and at least one argument, except the
// single word "empty".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DemoScript {

// The steps in order, empty ones left out.
std::vector<std::string> steps(std::string_view script);
// The step's words, its ends trimmed of spaces and tabs; none for a step that cannot run.
std::optional<std::vector<std::string>> demoAction(std::string_view step);
// Whether the step is nothing but spaces and tabs.
bool blank(std::string_view step);
// Words `from` to the end joined with ":", so free text keeps its colons; empty past the end.
std::string rest(const std::vector<std::string>& words, std::size_t from);
// "yes", "on" or "true" in any letter case.
bool flag(std::string_view word);
// A finite decimal number, sign and fraction allowed; none for anything else.
std::optional<double> number(std::string_view word);
// A decimal number of seconds; none for text that is not one or is negative or too large.
std::optional<double> seconds(std::string_view word);

} // namespace DemoScript
