#pragma once
// Files fetched for a task, written so that only this user can read them and no reader ever sees half a file.
#include "base/Errors.h"

#include <filesystem>
#include <string_view>

namespace images {

// Creates `folder` and its missing parents with permission bits 0700, writes the bytes to a fresh temporary
// file (0600) beside `target`, flushes it to disk and moves it onto `target`. The system error of the first
// step that fails, nothing on success.
errors::Status write_private(const std::filesystem::path& folder, const std::filesystem::path& target,
                             std::string_view bytes);

}  // namespace images
