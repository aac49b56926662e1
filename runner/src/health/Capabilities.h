#pragma once
// What this machine can do, as tags the factory matches work against: the build's system and processor,
// and the tools found working (Xcode, an iOS simulator runtime, Playwright's Chromium, Docker, Node).
// Worked out once before the first connection, for the hello, then every ten minutes and when woken; a
// changed list goes out as a "capabilities" message.
#include "protocol/Outbound.h"
#include "runtime/Wake.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace capabilities {

inline constexpr std::chrono::seconds kPeriod{600};
inline constexpr std::chrono::seconds kProbeLimit{3};

// The probes' answers.
struct Detection {
    bool xcode = false;
    bool docker = false;
    bool node = false;
    bool chromium = false;
    // The simulator runtimes listing, when `xcrun` gave one.
    std::optional<std::string> simulators;
};

// The current tags, the hello's and the checks'; the wake asks for a detection now.
class Current {
public:
    explicit Current(boost::asio::any_io_executor executor) : wake(std::move(executor)) {}
    std::vector<std::string> get() const;
    // Stores `tags`; whether they differ from the stored ones.
    bool replace(const std::vector<std::string>& tags);

    runtime::Wake wake;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_tags;
};

// Whether the program, found on PATH, exits successfully within 3 s; its output when it does. A probe
// that hangs is killed with its whole process group.
boost::asio::awaitable<std::optional<std::string>> output(std::vector<std::string> argv);
boost::asio::awaitable<bool> succeeds(std::vector<std::string> argv);

bool has_ios_runtime(std::string_view listing);
// Where Playwright keeps its browsers: PLAYWRIGHT_BROWSERS_PATH (unless empty or "0"), else its folder
// under the home folder.
std::vector<std::filesystem::path> playwright_dirs();
// Whether the folder holds a Chromium build ("chromium-..." or "chromium_headless_shell-..." folders).
bool has_chromium(const std::filesystem::path& folder);
// The sorted tags of a system, processor and the probes' answers.
std::vector<std::string> tags(std::string_view os, std::string_view arch, bool xcode, bool ios, bool chromium,
                              bool docker, bool node);

boost::asio::awaitable<Detection> detect();
// The tags of a detection for this build's system and processor.
std::vector<std::string> tags_of(const Detection& detection);
// The detection before the first connection.
boost::asio::awaitable<void> init(Current& current);
// Detects again every ten minutes or when woken, and sends a changed list, until it is cancelled.
boost::asio::awaitable<void> report(Current& current, std::function<void(protocol::Outbound)> emit);

}  // namespace capabilities
