#include "update/Releases.h"

#include "config/Config.h"
#include "base/Text.h"

#include <cstdlib>
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif
#include <fmt/format.h>

namespace fs = std::filesystem;
using errors::Error;
using errors::Result;

namespace update {

Result<std::string> releases_url(const char* update_url, const std::optional<std::string>& control_plane) {
    const std::string_view given = update_url ? text::trim(update_url) : std::string_view();
    if (!given.empty()) {
        if (!text::starts_with(given, "http://") && !text::starts_with(given, "https://"))
            return Error(fmt::format("TARVO_UPDATE_URL `{}` is not an http(s):// URL", given));
        std::string_view base = given;
        while (!base.empty() && base.back() == '/') base.remove_suffix(1);
        return std::string(base) + "/";
    }
    if (control_plane) {
        auto base = config::base_url(*control_plane);
        if (!base) return base.error();
        return *base + "/releases/";
    }
    return Error("no control plane to update from: enroll this machine (`tarvo-runner enroll`) or set TARVO_UPDATE_URL");
}

Result<std::string> releases_url_from_env(const std::optional<std::string>& control_plane) {
    return releases_url(std::getenv("TARVO_UPDATE_URL"), control_plane);
}

Result<fs::path> current_exe() {
    std::error_code ec;
#if defined(__APPLE__)
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string buffer(size, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) return Error("no executable path").context("finding the runner binary");
    const fs::path link(buffer.c_str());
#else
    const fs::path link = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return errors::os_error(ec.value()).context("finding the runner binary");
#endif
    const fs::path canonical = fs::canonical(link, ec);
    if (ec) return errors::os_error(ec.value()).context("finding the runner binary");
    return canonical;
}

bool is_dev_build(const fs::path& path) {
    for (const auto& part : path)
        if (part == "target") return true;
    return false;
}

}  // namespace update
