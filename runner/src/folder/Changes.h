#pragma once
// Reading git's working-tree status (porcelain version 2, NUL-separated, with branch headers) and its
// numstat line counts into the records of a "folder.status" answer.
#include "folder/Records.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folder {

struct NumstatEntry {
    std::string path;
    std::optional<std::uint32_t> added;
    std::optional<std::uint32_t> deleted;
};

// The branch state and the changed files below `prefix`, their paths relative to it, in git's order.
std::pair<Branch, std::vector<Change>> parse_status(std::string_view output, std::string_view prefix);
Change change(std::string path, std::optional<std::string> old_path, std::string_view xy);
std::vector<NumstatEntry> parse_numstat(std::string_view output);
void apply_numstat(std::vector<Change>& changes, const std::vector<NumstatEntry>& entries);
// Lines of a regular text file of at most 1 MiB (links, binaries and larger files have no count).
std::optional<std::uint32_t> count_lines(const std::filesystem::path& file);

// NUL-separated pieces, empty ones dropped, each as valid UTF-8.
std::vector<std::string> split_z(std::string_view bytes);
// The bytes as text, every invalid UTF-8 sequence replaced by U+FFFD.
std::string lossy(std::string_view bytes);

}  // namespace folder
