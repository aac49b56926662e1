#pragma once
// Paths a person typed, confined to the home folder: reading them ("~", "~/x" or an absolute path), showing
// them back ("~", "~/x"), and the folder picker's listing and folder creation. The module keeps no state.
#include "base/Errors.h"
#include "fs_browse/Private.h"

#include <TarvoKit/Wire/RunnerMachineReports.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs_browse {

namespace fs = std::filesystem;

// One folder of a listing, as "fs.listing" carries it.
using Entry = Wire::RunnerFolderEntry;

// Most folders one listing shows.
inline constexpr std::size_t MAX_ENTRIES = 200;

struct Listing {
    std::string path;  // home-relative text of the listed folder
    std::vector<Entry> entries;
    bool truncated = false;
};

struct Created {
    Listing listing;      // of the parent folder
    std::string created;  // home-relative text of the new folder
};

// The home folder from HOME, rebuilt from its components.
errors::Result<fs::path> home();
// A typed path as an absolute path that is home or lies inside it, judged on its components alone.
errors::Result<fs::path> resolve(std::string_view typed, const fs::path& home);
// "~", "~/" and the rest, or the path's own text outside home.
std::string abbreviate(const fs::path& path, const fs::path& home);

errors::Result<Listing> list(std::string_view typed, bool hidden, const fs::path& home);
errors::Result<Created> mkdir(std::string_view typed, const fs::path& home);

// Whether `path` is `base` or lies below it, compared whole component by whole component.
bool inside(const fs::path& path, const fs::path& base);
// The path rebuilt from its components: no repeated "/", no "." component, no trailing "/".
fs::path normalise(const fs::path& path);
// Whether two paths are the same once normalised; ".." and links are left as written.
bool same_path(const fs::path& a, const fs::path& b);
// The path resolved through the file system, or as given when that fails.
fs::path canonical_or_given(const fs::path& path);

// A resolved path checked on the disk: with every link followed it must still lie inside the real home
// folder, and it must not be one of the places that hold the runner's own or the user's secrets.
errors::Status confine(const fs::path& path, const fs::path& home);

// The text without Unicode white space at either end.
std::string_view trim(std::string_view text);

}  // namespace fs_browse
