#pragma once
// The four folder requests of the app's folder view: a folder's files, its git status, one file's diff and
// one file's text, each confined to the home folder (and, for files, to the requested folder).
#include "base/Errors.h"
#include "folder/Records.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace folder {

namespace fs = std::filesystem;

inline constexpr std::size_t MAX_PATHS = 20'000;
inline constexpr std::size_t MAX_FOLDERS = 20'000;
inline constexpr std::size_t MAX_CHANGES = 2'000;
inline constexpr std::size_t MAX_COUNTED = 300;
inline constexpr std::size_t READ_LIMIT = 1'048'576;
inline constexpr std::size_t FILES_CAP = 33'554'432;
inline constexpr std::size_t STATUS_CAP = 16'777'216;
inline constexpr std::size_t DIFF_CAP = 2'097'152;
inline constexpr std::size_t UNTRACKED_CAP = 65'536;

// The existing folder inside home that a typed path names.
errors::Result<fs::path> folder(std::string_view typed, const fs::path& home);
// The file a request names inside `root` (the joined path; it need not exist yet).
errors::Result<fs::path> contained(const fs::path& root, std::string_view file);
// A folder that is no repository, breadth first, leaving out the private places in it; true when cut.
std::pair<std::vector<std::string>, bool> walk(const fs::path& root, const std::vector<fs::path>& private_places);
errors::Result<Payload> read(std::string_view typed, std::string_view file, const fs::path& home);

boost::asio::awaitable<errors::Result<Payload>> files(fs::path home, std::string typed);
boost::asio::awaitable<errors::Result<Payload>> status(fs::path home, std::string typed);
boost::asio::awaitable<errors::Result<Payload>> diff(fs::path home, std::string typed, std::string file,
                                                     std::optional<std::string> old_file);

}  // namespace folder
