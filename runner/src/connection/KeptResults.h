#pragma once
// The results a stopping runner could not have confirmed by the factory, kept for the next run in a file
// only this user may read: one text frame a line, as it was (or would have been) written, secrets masked.
#include "base/Errors.h"

#include <filesystem>
#include <string>
#include <vector>

namespace connection {

// Writes the texts, replacing the file; an empty list removes it.
errors::Status keep_results(const std::filesystem::path& path, const std::vector<std::string>& texts);
// The texts kept there, the file removed as they are read; none when there is no file.
std::vector<std::string> take_kept_results(const std::filesystem::path& path);

}  // namespace connection
