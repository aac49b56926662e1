#pragma once
// The process-wide registry of secret values that must never leave the runner in the clear.
#include <boost/json/value.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace secrets {

// Registers a value; empty values are ignored.
void remember(std::string value);
// Empties the registry.
void forget_all();
bool any();
// A copy of the registered values, longest first.
std::vector<std::string> known();
// Every registered value found in the text replaced by "***", longer values first.
std::string scrub(std::string_view text);
// scrub on every string value of the tree, in place; keys and other values stay.
void scrub_json(boost::json::value& tree);

}  // namespace secrets
