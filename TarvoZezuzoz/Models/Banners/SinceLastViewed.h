#pragma once

// The texts of the banner that tells what changed on a task since the person last looked.

#include <cstddef>
#include <optional>
#include <string>

namespace SinceLastViewed {

// The full form lists this many changes; the compact form one.
inline constexpr std::size_t fullRows = 8;
inline constexpr std::size_t compactRows = 1;

// "1 change since you last looked", "5 changes since you last looked".
std::string title(std::size_t changes);
std::size_t listedRows(std::size_t changes, bool compact);
// "+4 more" under the compact form's one row; none in the full form or for a single change.
std::optional<std::string> moreLine(std::size_t changes, bool compact);

} // namespace SinceLastViewed
