#pragma once
// Where releases come from and which binary is running; the release client itself comes with self-updating.
#include "base/Errors.h"

#include <filesystem>
#include <optional>
#include <string>

namespace update {

// The release base, ending in "/": TARVO_UPDATE_URL when set, else the control plane's /releases/.
errors::Result<std::string> releases_url_from_env(const std::optional<std::string>& control_plane);
errors::Result<std::string> releases_url(const char* update_url, const std::optional<std::string>& control_plane);
// The running binary's canonical path.
errors::Result<std::filesystem::path> current_exe();
// A binary inside a `target` folder is a development build.
bool is_dev_build(const std::filesystem::path& path);

}  // namespace update
