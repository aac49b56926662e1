#pragma once
// The results a stopping runner could not have confirmed by the factory, kept for the next run in a file
// only this user may read: one text frame a line, as it was (or would have been) written, secrets masked.
#include "base/Errors.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace connection {

// The most kept results a run writes and the next one reads: a few answers of the largest frame's size.
inline constexpr std::size_t kKeptResultsLimit = 32u << 20;

// Writes the texts, replacing the file, as many as fit in the limit; an empty list removes it.
errors::Status keep_results(const std::filesystem::path& path, const std::vector<std::string>& texts);
// The texts kept there that read as messages of the runner's, the file removed as they are read; none when
// there is no file, or when it is not a regular file of this user's or is over the limit.
std::vector<std::string> take_kept_results(const std::filesystem::path& path);

}  // namespace connection
