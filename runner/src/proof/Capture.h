#pragma once
// Screenshots as proof: after a task's checks pass, the project's dev server is started in the task's
// worktree on two free ports, the pages its diff touches are photographed with Playwright's command-line
// tool at each configured width, each picture is uploaded as evidence and the dev server is stopped.
// Nothing here fails as a whole: every problem becomes a "command" entry of the answer.
//
// The runner never installs anything on its own: Playwright and its Chromium are the person's to install,
// and a capture that finds either missing says so and how to install it.
#include "base/Errors.h"
#include "proof/Origin.h"
#include "proof/Records.h"
#include "protocol/Outbound.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace proof {

inline constexpr std::string_view kPlaywrightVersion = "1.63.0";
inline constexpr std::chrono::seconds kReadyLimit{60};
inline constexpr std::chrono::milliseconds kProbeEvery{250};
inline constexpr std::chrono::seconds kProbeLimit{2};
inline constexpr std::chrono::seconds kScreenshotLimit{180};
inline constexpr std::chrono::seconds kStopGrace{5};
inline constexpr std::size_t kDevLogLines = 50;
inline constexpr std::size_t kSlugLength = 60;

using FreePorts = std::function<errors::Result<std::pair<std::uint16_t, std::uint16_t>>()>;

struct CaptureInputs {
    std::filesystem::path worktree;
    std::string task_id;
    std::optional<std::vector<std::string>> proof_kinds;
    std::optional<std::string> dev;
    std::optional<std::string> screens;
    // "origin/" and the base branch, as fetched.
    std::string base_ref;
    std::optional<std::string> login_path;
    std::filesystem::path home;
    std::chrono::steady_clock::duration ready_limit = kReadyLimit;
    FreePorts free_ports;
    // Sends the "task.check" progress messages.
    std::function<void(protocol::Outbound)> progress;
    // Where pictures are uploaded; none when the runner does not know its control plane.
    std::optional<Origin> origin;
};

// A file-name-safe form of a route: ASCII letters in lower case and digits kept, runs of anything else
// one "-", at most 60 characters; "home" when nothing is left.
std::string slug(std::string_view route);

// The screenshot command line. It never lets npx fetch Playwright: a missing Playwright fails the command.
std::string playwright(std::string_view url, std::uint32_t width, std::uint32_t height,
                       const std::filesystem::path& file);
// What the person runs once on this machine to get Playwright and its Chromium.
std::string install_command();

// The paths the task changed since it left the base: committed, uncommitted and untracked (not ignored),
// sorted, each once. Blocking: it runs git.
std::vector<std::string> changed_files(const std::filesystem::path& worktree, std::string_view base_ref);

// Screens are wanted when the proof kinds hold "screen" and both the dev command and the screens setting
// are filled in. The routes the diff touches are photographed; none wanted or none chosen: an empty list,
// and nothing is started.
boost::asio::awaitable<std::vector<ScreenProof>> capture_screens(CaptureInputs inputs);

// Photographs the chosen routes (in order, each at every width) with the dev server running, and stops
// it: steps after the routes are chosen. No route: nothing happens.
boost::asio::awaitable<std::vector<ScreenProof>> capture_chosen(const CaptureInputs& inputs,
                                                                std::vector<std::string> routes,
                                                                std::vector<std::uint32_t> widths);

}  // namespace proof
