#include "base/Paths.h"

#include "base/Text.h"

#include <cstdlib>
#include <string>

namespace paths {

namespace fs = std::filesystem;

// A leading "~" stands for this user's home and the rest follows it as written: "~/src" is the home's
// src, "~proj" the home's path with "proj" after it. No other user's home is ever looked up.
fs::path expand_home(std::string_view path) {
    if (!path.starts_with('~')) return fs::path(std::string(path));
    const char* home = std::getenv("HOME");
    std::string base = home && text::is_valid_utf8(home) ? home : "";
    return fs::path(base + std::string(path.substr(1)));
}

}  // namespace paths
