#pragma once
// Files that hold secrets or account data: only their owner may read them, and a reader sees the old
// content or the new one, never half of it.
#include "base/Errors.h"

#include <boost/json/value.hpp>
#include <filesystem>
#include <string>
#include <string_view>

namespace agents {

// Writes `bytes` to a temporary file of its own beside `path` (mode 0600), flushes it to disk and renames it
// over `path`. On failure `path` keeps what it held and the temporary file is gone.
errors::Status write_private(const std::filesystem::path& path, std::string_view bytes);

// `value` as JSON for people to read: two spaces of indentation per level, the keys of every object in
// ascending byte order, no line feed after the last bracket.
std::string pretty_sorted(const boost::json::value& value);

}  // namespace agents
