#include "health/Capabilities.h"

#include "base/Text.h"
#include "base/Version.h"
#include "child/Child.h"
#include "runtime/Blocking.h"

#include <algorithm>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <cstdlib>
#include <spdlog/spdlog.h>

using namespace boost::asio::experimental::awaitable_operators;

namespace capabilities {

namespace fs = std::filesystem;

namespace {

// Playwright's browser folder under the home folder, where it puts it on this system.
#if defined(__APPLE__)
constexpr std::string_view kPlaywrightHome = "Library/Caches/ms-playwright";
#else
constexpr std::string_view kPlaywrightHome = ".cache/ms-playwright";
#endif

boost::asio::awaitable<std::optional<child::Finished>> probe(std::vector<std::string> argv) {
    child::Spec spec;
    spec.argv = std::move(argv);
    spec.errors = false;
    co_return (co_await child::probe(std::move(spec), kProbeLimit)).finished;
}

}  // namespace

std::vector<std::string> Current::get() const {
    std::lock_guard lock(m_mutex);
    return m_tags;
}

bool Current::replace(const std::vector<std::string>& tags) {
    std::lock_guard lock(m_mutex);
    if (tags == m_tags) return false;
    m_tags = tags;
    return true;
}

boost::asio::awaitable<std::optional<std::string>> output(std::vector<std::string> argv) {
    const auto finished = co_await probe(std::move(argv));
    if (!finished || !finished->success()) co_return std::nullopt;
    co_return text::valid_utf8(finished->out);
}

boost::asio::awaitable<bool> succeeds(std::vector<std::string> argv) {
    const auto finished = co_await probe(std::move(argv));
    co_return finished && finished->success();
}

bool has_ios_runtime(std::string_view listing) {
    for (const auto line : text::lines(listing)) {
        const auto trimmed = text::trim(line);
        if (trimmed.starts_with("iOS ") && trimmed.find("unavailable") == std::string_view::npos) return true;
    }
    return false;
}

std::vector<fs::path> playwright_dirs() {
    if (const char* set = std::getenv("PLAYWRIGHT_BROWSERS_PATH");
        set != nullptr && *set != '\0' && std::string_view(set) != "0")
        return {fs::path(set)};
    if (const char* home = std::getenv("HOME")) return {fs::path(home) / kPlaywrightHome};
    return {};
}

bool has_chromium(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (!text::is_valid_utf8(name)) continue;
        if (!name.starts_with("chromium-") && !name.starts_with("chromium_headless_shell-")) continue;
        std::error_code type_ec;
        if (fs::is_directory(it->path(), type_ec)) return true;
    }
    return false;
}

std::vector<std::string> tags(std::string_view os, std::string_view arch, bool xcode, bool ios, bool chromium,
                              bool docker, bool node) {
    std::vector<std::string> out;
    if (os == "macos" || os == "linux") out.emplace_back(os);
    if (arch == "x86_64") out.emplace_back("x86_64");
    if (arch == "aarch64" || arch == "arm64") out.emplace_back("arm64");
    const std::pair<bool, const char*> found[] = {
        {xcode, "xcode"}, {ios, "ios-simulator"}, {chromium, "playwright"}, {docker, "docker"}, {node, "node"}};
    for (const auto& [yes, tag] : found)
        if (yes) out.emplace_back(tag);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

boost::asio::awaitable<Detection> detect() {
    std::vector<std::string> xcode{"xcodebuild", "-version"};
    std::vector<std::string> simulators{"xcrun", "simctl", "list", "runtimes"};
    std::vector<std::string> docker{"docker", "info"};
    std::vector<std::string> node{"node", "--version"};
    Detection detection;
    std::tie(detection.xcode, detection.simulators, detection.docker, detection.node) =
        co_await (succeeds(std::move(xcode)) && output(std::move(simulators)) && succeeds(std::move(docker)) &&
                  succeeds(std::move(node)));
    auto search = [] {
        const auto dirs = playwright_dirs();
        return std::any_of(dirs.begin(), dirs.end(), [](const fs::path& dir) { return has_chromium(dir); });
    };
    detection.chromium = co_await runtime::blocking(std::move(search));
    co_return detection;
}

std::vector<std::string> tags_of(const Detection& detection) {
    const bool ios = detection.simulators && has_ios_runtime(*detection.simulators);
    return tags(version::os, version::arch, detection.xcode, ios, detection.chromium, detection.docker, detection.node);
}

boost::asio::awaitable<void> init(Current& current) {
    const auto found = tags_of(co_await detect());
    spdlog::info("capabilities: {}", text::join(found, ", "));
    current.replace(found);
}

boost::asio::awaitable<void> report(Current& current, std::function<void(protocol::Outbound)> emit) {
    for (;;) {
        co_await current.wake.wait(kPeriod);
        const auto found = tags_of(co_await detect());
        if (!current.replace(found)) continue;
        spdlog::info("capabilities changed: {}", text::join(found, ", "));
        emit(wire::message::Capabilities{found});
    }
}

}  // namespace capabilities
