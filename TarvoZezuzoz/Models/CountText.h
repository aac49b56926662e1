#pragma once

// Counts in words, the noun agreeing with the number: "1 check", "3 checks". The app installs no
// translations, so Qt's "%n" plurals would read "1 checks".

#include <cstddef>
#include <string>
#include <string_view>

// "1 check", "0 checks", "3 checks".
std::string countText(std::size_t count, std::string_view one, std::string_view many);
// A part of a whole, the noun agreeing with the whole: "0 of 1 review", "2 of 3 reviews".
std::string partText(std::size_t part, std::size_t whole, std::string_view one, std::string_view many);
