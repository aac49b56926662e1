#pragma once

// Names written as one line of text.

#include <string>
#include <vector>

// "a, b, c"; empty for no names.
std::string commaJoined(const std::vector<std::string>& names);
