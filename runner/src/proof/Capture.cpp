#include "proof/Capture.h"

#include "base/Http.h"
#include "base/Process.h"
#include "base/Text.h"
#include "child/Child.h"
#include "proof/Check.h"
#include "proof/Screens.h"
#include "proof/Upload.h"
#include "runtime/Blocking.h"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

namespace proof {

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kScreensFolder = "runner";
constexpr std::string_view kDevLog = "dev.log";
constexpr std::uint32_t kNarrowUpTo = 767;
constexpr std::uint32_t kNarrowHeight = 844;
constexpr std::uint32_t kWideHeight = 800;
constexpr std::string_view kNoBrowserMarkers[] = {"Executable doesn't exist", "playwright install"};
// npx refuses to fetch a package it was told not to install with this.
constexpr std::string_view kNoPlaywrightMarker = "canceled due to missing packages";

ScreenProof command_entry(std::string summary, std::string text) {
    return {"command", std::move(summary), std::move(text), std::nullopt};
}

bool wanted(const CaptureInputs& inputs) {
    const auto& kinds = inputs.proof_kinds;
    const bool screen = kinds && std::find(kinds->begin(), kinds->end(), "screen") != kinds->end();
    const auto filled = [](const std::optional<std::string>& text) { return text && !text::trim(*text).empty(); };
    return screen && filled(inputs.dev) && filled(inputs.screens);
}

std::string quoted_list(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const auto& text : texts) {
        if (out.size() > 1) out += ", ";
        out += '"';
        out += text;
        out += '"';
    }
    out += ']';
    return out;
}

bool holds_any(std::string_view text, std::initializer_list<std::string_view> needles) {
    return std::any_of(needles.begin(), needles.end(),
                       [text](std::string_view needle) { return text.find(needle) != std::string_view::npos; });
}

bool found_no_browser(std::string_view tail) { return holds_any(tail, {kNoBrowserMarkers[0], kNoBrowserMarkers[1]}); }

std::vector<std::string> git_lines(const fs::path& worktree, std::vector<std::string> args) {
    std::vector<std::string> command = {"env", "GIT_OPTIONAL_LOCKS=0", "git", "-C", worktree.string()};
    command.insert(command.end(), std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
    const auto ran = process::capture(command);
    std::vector<std::string> lines;
    if (!ran || ran->status != 0) return lines;
    for (const auto line : text::lines(ran->out))
        if (const auto kept = text::trim(line); !kept.empty()) lines.emplace_back(kept);
    return lines;
}

std::string branch_of(const fs::path& worktree) {
    const auto lines = git_lines(worktree, {"symbolic-ref", "--short", "HEAD"});
    return lines.empty() ? std::string() : lines.front();
}

// The proof folder's "runner" subfolder, emptied; or the entry saying why there is none.
std::variant<fs::path, ScreenProof> fresh_screens_folder(const CaptureInputs& inputs, fs::path& proof_folder) {
    const auto folder = proof::proof_folder(inputs.home, branch_of(inputs.worktree), inputs.task_id);
    if (!folder)
        return command_entry("Screens not captured: no proof folder",
                             fmt::format("Couldn't make a proof folder for task {}: its id isn't a folder name.",
                                         inputs.task_id));
    proof_folder = *folder;
    const fs::path screens = *folder / kScreensFolder;
    std::error_code ignored;
    fs::remove_all(screens, ignored);
    std::error_code failed;
    fs::create_directories(screens, failed);
    if (failed)
        return command_entry("Screens not captured: no proof folder",
                             fmt::format("Couldn't make {}: {}", screens.string(), failed.message()));
    return screens;
}

// Creates the dev log, emptying an older one.
errors::Status empty_log(const fs::path& log) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errors::os_error(errno);
    ::close(fd);
    return {};
}

// The dev server: `sh` leading a process group of its own, its output going to the dev log.
class DevServer {
public:
    DevServer(child::Child child) : m_child(std::move(child)) {}

    // How it ended, when it has; it is left for `stop` to reap.
    std::optional<std::string> ended(std::string_view address) const {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(m_child.pid()), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return std::nullopt;
        if (info.si_pid == 0) return std::nullopt;
        if (info.si_code == CLD_EXITED)
            return fmt::format("exited (code {}) before {}/ answered", info.si_status, address);
        return fmt::format("was stopped before {}/ answered", address);
    }

    // SIGTERM to the group, at most the grace time for the server to end, then SIGKILL to the group
    // whether it ended or not, so nothing it started outlives it.
    asio::awaitable<void> stop() {
        const pid_t group = m_child.pid();
        ::kill(-group, SIGTERM);
        asio::steady_timer timer(co_await asio::this_coro::executor);
        const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
        while (!ended("") && std::chrono::steady_clock::now() < deadline) {
            timer.expires_after(std::chrono::milliseconds(50));
            co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
        }
        ::kill(-group, SIGKILL);
        co_await m_child.wait();
    }

private:
    child::Child m_child;
};

errors::Result<child::Child> start_dev(const CaptureInputs& inputs, const fs::path& log, std::uint16_t app_port,
                                       std::uint16_t api_port, const asio::any_io_executor& executor) {
    // The server's own output goes to the dev log; the runner reads only the log's end.
    std::string script = "exec >>";
    script += text::shell_quoted(log.string());
    script += " 2>&1\n";
    script += *inputs.dev;
    child::Spec spec;
    spec.argv = {"sh", "-c", std::move(script)};
    spec.cwd = inputs.worktree;
    spec.errors = false;
    spec.own_group = true;
    spec.unset = withheld_variables();
    if (inputs.login_path) spec.set.emplace_back("PATH", *inputs.login_path);
    spec.set.emplace_back("PORT", std::to_string(app_port));
    spec.set.emplace_back("TARVO_API_PORT", std::to_string(api_port));
    return child::Child::start(executor, spec);
}

// Waits until the app answers any HTTP request at all, the dev server ends, or the limit passes: nothing
// when ready, else the reason.
asio::awaitable<std::optional<std::string>> wait_ready(const DevServer& server, const std::string& address,
                                                       const CaptureInputs& inputs) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + inputs.ready_limit;
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (;;) {
        if (auto gone = server.ended(address)) co_return gone;
        http::Request probe;
        probe.url = address + "/";
        probe.timeout = kProbeLimit;
        probe.body_limit = 64 * 1024;
        if (co_await http::send(std::move(probe))) {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            spdlog::info("task {}: {} ready in {:.1f}s", inputs.task_id, address, took.count());
            co_return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            co_return fmt::format("didn't answer on {}/ in {} seconds", address,
                                  std::chrono::duration_cast<std::chrono::seconds>(inputs.ready_limit).count());
        timer.expires_after(kProbeEvery);
        co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
    }
}

struct Capturing {
    const CaptureInputs& inputs;
    std::string address;
    fs::path screens;
    fs::path proof_folder;
    std::string header;
    fs::path log;
};

std::string dev_report(const Capturing& at) {
    std::string report = at.header;
    report += '\n';
    report += last_lines(at.log, kDevLogLines);
    return report;
}

// The picture checked as evidence and uploaded; its entry either way.
asio::awaitable<ScreenProof> hand_in_picture(const Capturing& at, const std::string& label, const fs::path& file) {
    const auto check = [file, home = at.inputs.home, folder = at.proof_folder] {
        return check_file(file.string(), home, folder);
    };
    auto checked = co_await runtime::blocking(check);
    if (!checked) co_return command_entry(fmt::format("Couldn't upload {}", label), checked.error().message());
    if (!at.inputs.origin) co_return command_entry(fmt::format("Couldn't upload {}", label), std::string(kNoControlPlane));
    auto uploaded = co_await upload(*at.inputs.origin, at.inputs.task_id, *checked);
    if (!uploaded) co_return command_entry(fmt::format("Couldn't upload {}", label), uploaded.error().message());
    co_return ScreenProof{"screen", label, std::nullopt, std::string(uploaded->at("key").as_string())};
}

ScreenProof no_browser(const Capturing& at, const std::string& command, const CheckResult& result) {
    return command_entry("Screens not captured: Playwright has no browser on this machine",
                         fmt::format("Playwright's Chromium isn't installed on this machine. Run this there "
                                     "once:\n\n    {}\n\n$ {}\n{}\n\n{}",
                                     install_command(), command, result.tail, dev_report(at)));
}

ScreenProof no_playwright(const std::string& command, const CheckResult& result) {
    return command_entry("Screens not captured: Playwright isn't installed on this machine",
                         fmt::format("The runner doesn't install Playwright on its own. Run this there once to "
                                     "install it and its Chromium:\n\n    {}\n\n$ {}\n{}",
                                     install_command(), command, result.tail));
}

std::string page_address(const std::string& address, const std::string& route) {
    return route.starts_with('#') ? address + "/" + route : address + route;
}

asio::awaitable<std::vector<ScreenProof>> capture_routes(const Capturing& at, const std::vector<std::string>& routes,
                                                         const std::vector<std::uint32_t>& widths) {
    std::vector<ScreenProof> entries;
    std::vector<std::string> used;
    const std::uint64_t total = routes.size() * widths.size();
    std::uint64_t counter = 0;
    for (const auto& route : routes) {
        std::string name = slug(route);
        while (std::find(used.begin(), used.end(), name) != used.end()) name += '-';
        used.push_back(name);
        for (const auto width : widths) {
            const std::string label = fmt::format("{} at {}px", route, width);
            std::string step = "screenshot ";
            step += label;
            at.inputs.progress(protocol::outbound::TaskCheck{at.inputs.task_id, std::move(step), ++counter, total});
            const fs::path file = at.screens / fmt::format("{}-{}.png", name, width);
            const std::uint32_t height = width <= kNarrowUpTo ? kNarrowHeight : kWideHeight;
            const std::string command = playwright(page_address(at.address, route), width, height, file);
            const auto result = co_await run_check(kScreenshotLimit, at.inputs.worktree, command, at.inputs.login_path);
            if (result.code == 0 && !result.timedOut) {
                entries.push_back(co_await hand_in_picture(at, label, file));
                continue;
            }
            if (result.tail.find(kNoPlaywrightMarker) != std::string::npos) {
                entries.push_back(no_playwright(command, result));
                co_return entries;
            }
            if (found_no_browser(result.tail)) {
                entries.push_back(no_browser(at, command, result));
                co_return entries;
            }
            entries.push_back(command_entry(fmt::format("Couldn't capture {}", label),
                                            fmt::format("$ {}\n{}", command, result.tail)));
        }
    }
    co_return entries;
}

// Steps from the dev server's start to its stop; the entries of the capture.
asio::awaitable<std::vector<ScreenProof>> with_dev_server(Capturing& at, const std::vector<std::string>& routes,
                                                          const std::vector<std::uint32_t>& widths,
                                                          std::uint16_t app_port, std::uint16_t api_port) {
    auto started = start_dev(at.inputs, at.log, app_port, api_port, co_await asio::this_coro::executor);
    if (!started)
        co_return std::vector{command_entry("Screens not captured: dev didn't start",
                                            fmt::format("Couldn't start sh: {}", started.error().chain()))};
    DevServer server(std::move(*started));
    std::vector<ScreenProof> entries;
    if (auto not_ready = co_await wait_ready(server, at.address, at.inputs)) {
        const auto& dev = *at.inputs.dev;
        entries.push_back(command_entry(fmt::format("Screens not captured: `{}` {}", dev, *not_ready),
                                        fmt::format("`{}` {}, so no screens were captured.\n\n{}", dev, *not_ready,
                                                    dev_report(at))));
    } else {
        entries = co_await capture_routes(at, routes, widths);
    }
    co_await server.stop();
    const auto pictures = std::count_if(entries.begin(), entries.end(), [](const ScreenProof& e) { return e.kind == "screen"; });
    spdlog::info("task {}: dev server stopped · {} screenshots", at.inputs.task_id, pictures);
    co_return entries;
}

}  // namespace

std::string slug(std::string_view route) {
    std::string out;
    for (char c : route) {
        if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
        else if (!out.empty() && out.back() != '-') out += '-';
    }
    // Runs of anything else are one "-" and none leads; the end loses its own before the length is cut.
    if (out.ends_with('-')) out.pop_back();
    if (out.size() > kSlugLength) out.resize(kSlugLength);
    return out.empty() ? std::string("home") : out;
}

std::string playwright(std::string_view url, std::uint32_t width, std::uint32_t height, const fs::path& file) {
    return fmt::format(
        "npx --no playwright@{} screenshot --browser=chromium --full-page --wait-for-timeout=1000 "
        "--viewport-size={},{} {} {}",
        kPlaywrightVersion, width, height, text::shell_quoted(url), text::shell_quoted(file.string()));
}

std::string install_command() { return fmt::format("npx playwright@{} install chromium", kPlaywrightVersion); }

std::vector<std::string> changed_files(const fs::path& worktree, std::string_view base_ref) {
    const auto base = git_lines(worktree, {"merge-base", "--end-of-options", std::string(base_ref), "HEAD"});
    if (base.empty()) return {};
    auto paths = git_lines(worktree, {"diff", "--name-only", base.front(), "--"});
    auto untracked = git_lines(worktree, {"ls-files", "--others", "--exclude-standard"});
    paths.insert(paths.end(), std::make_move_iterator(untracked.begin()), std::make_move_iterator(untracked.end()));
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

asio::awaitable<std::vector<ScreenProof>> capture_chosen(const CaptureInputs& inputs, std::vector<std::string> routes,
                                                         std::vector<std::uint32_t> widths) {
    if (routes.empty()) co_return std::vector<ScreenProof>{};
    fs::path proof_folder;
    auto screens = co_await runtime::blocking([&inputs, &proof_folder] { return fresh_screens_folder(inputs, proof_folder); });
    if (auto* failed = std::get_if<ScreenProof>(&screens)) co_return std::vector{std::move(*failed)};

    const auto ports = inputs.free_ports();
    if (!ports)
        co_return std::vector{command_entry("Screens not captured: no free ports",
                                            fmt::format("Couldn't find two free ports for `{}`: {}", *inputs.dev,
                                                        ports.error().chain()))};
    const auto [app_port, api_port] = *ports;
    Capturing at{inputs, fmt::format("http://localhost:{}", app_port), std::get<fs::path>(screens), proof_folder,
                 fmt::format("$ {}   (PORT={} TARVO_API_PORT={})", *inputs.dev, app_port, api_port),
                 std::get<fs::path>(screens) / kDevLog};
    const auto make_log = [log = at.log] { return empty_log(log); };
    if (auto made = co_await runtime::blocking(make_log); !made)
        co_return std::vector{command_entry("Screens not captured: no dev log",
                                            fmt::format("Couldn't write {}: {}", at.log.string(), made.error().chain()))};
    inputs.progress(protocol::outbound::TaskCheck{inputs.task_id, *inputs.dev, 1, 1});
    co_return co_await with_dev_server(at, routes, widths, app_port, api_port);
}

asio::awaitable<std::vector<ScreenProof>> capture_screens(CaptureInputs inputs) {
    if (!wanted(inputs)) co_return std::vector<ScreenProof>{};
    auto diff = [worktree = inputs.worktree, base = inputs.base_ref] { return changed_files(worktree, base); };
    const auto changed = co_await runtime::blocking(std::move(diff));
    const auto setting = parse_screens(*inputs.screens);
    std::vector<std::string> routes;
    for (auto& chosen : screens_for(setting.routes, changed)) routes.push_back(std::move(chosen.route));
    spdlog::info("task {}: screens {}; the diff touches {}", inputs.task_id, quoted_list(routes), text::join(changed, ", "));
    co_return co_await capture_chosen(inputs, std::move(routes), setting.widths);
}

}  // namespace proof
