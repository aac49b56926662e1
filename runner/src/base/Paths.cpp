#include "base/Paths.h"

#include "base/Text.h"

#include <cstdlib>
#include <string>

namespace paths {

namespace fs = std::filesystem;

// Only "~" and "~/..." name this user's home; "~bob" is another user's and is left as written.
fs::path expand_home(std::string_view path) {
    if (path.empty()) return {};
    if (path != "~" && !path.starts_with("~/")) return fs::path(std::string(path));
    const char* home = std::getenv("HOME");
    std::string base = home && text::is_valid_utf8(home) ? home : "";
    return fs::path(base + std::string(path.substr(1)));
}

}  // namespace paths
