#pragma once
// Describing and reading files on this machine for the app's media viewer: what a path names (kind, size,
// MIME type sniffed from its first bytes) and byte ranges of a file as base64, inside the home folder.
#include "base/Errors.h"

#include <TarvoKit/Wire/RunnerMachineReports.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace media {

namespace fs = std::filesystem;

// What "file.info" tells of a path, and one piece of a file in "file.chunk".
using Stat = Wire::RunnerFileStat;
using Chunk = Wire::RunnerFileChunk;

inline constexpr std::size_t SAMPLE = 4'096;
inline constexpr std::uint64_t CHUNK = 524'288;
inline constexpr std::uint64_t WINDOW = 209'715'200;

Stat stat(std::string_view path, const std::optional<fs::path>& base, const fs::path& home);
errors::Result<Chunk> read(std::string_view path, std::uint64_t offset, std::uint64_t length, const fs::path& home);
std::optional<fs::path> base_dir(const std::optional<std::string>& session_folder, const std::optional<std::string>& cwd,
                                 const fs::path& home);
errors::Result<fs::path> locate(std::string_view text, const std::optional<fs::path>& base, const fs::path& home);
// The real target of an existing path (none when nothing is there).
errors::Result<std::optional<fs::path>> real_path(const fs::path& path, const fs::path& home);
// (kind, MIME type) from the first bytes, then the extension.
std::pair<std::string, std::string> sniff(const fs::path& path, std::string_view sample);
bool looks_like_svg(std::string_view sample);

}  // namespace media
