#pragma once
// The machine's own slot counts, from ~/.config/tarvo/locks.toml: a top-level table of lock names and
// whole numbers, e.g. `ios-simulator = 1`. They win over what the requests ask for.
#include "locks/Locks.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace locks {

// The counts in a locks.toml text; none when it is not TOML. Entries that are no whole number from 0 to
// 4294967295 are skipped; 0 counts as 1.
std::optional<Overrides> parse_overrides(std::string_view text);

// The counts in `file`: none for a file that cannot be read; a text that is not TOML logs a warning and
// gives none.
Overrides load_overrides(const std::filesystem::path& file);
// The counts in the configuration folder's locks.toml.
Overrides load_overrides();

}  // namespace locks
