// Driving a loaded service: start, stop, restart, the state queries and the status line.
#include "base/Process.h"
#include "service/Service.h"
#include "base/Style.h"
#include "base/Text.h"

#include <fmt/format.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using errors::Error;
using errors::Result;
using errors::Status;
using namespace std::chrono_literals;

namespace service {

namespace {

constexpr auto poll_interval = 250ms;
const std::string not_installed = "the service isn't installed (run `tarvo-runner install`)";

// The value after `prefix` on the first trimmed line that starts with it.
std::optional<std::string_view> first_value(std::string_view output, std::string_view prefix) {
    for (std::string_view line : text::lines(output)) {
        line = text::trim(line);
        if (text::starts_with(line, prefix)) return line.substr(prefix.size());
    }
    return std::nullopt;
}

bool installed(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

}  // namespace

Status run(const Command& args) {
    auto output = process::capture(args);
    if (!output) return output.error();
    if (output->status == 0) return {};
    return Error(fmt::format("`{}` failed: {}", process::show(args), text::trim(text::valid_utf8(output->err))));
}

std::optional<std::string> quiet(const Command& args) {
    auto output = process::capture(args);
    if (!output || output->status != 0) return std::nullopt;
    return text::valid_utf8(output->out);
}

bool systemd_loaded(std::string_view show_output) {
    const auto state = first_value(show_output, "ActiveState=");
    return state && *state != "" && *state != "inactive" && *state != "failed";
}

std::optional<std::uint32_t> systemd_pid(std::string_view show_output) {
    const auto state = first_value(show_output, "ActiveState=");
    if (!state || *state != "active") return std::nullopt;
    const auto pid_text = first_value(show_output, "MainPID=");
    unsigned pid = 0;
    if (!pid_text || !text::parse_u32(*pid_text, pid) || pid == 0) return std::nullopt;
    return pid;
}

std::optional<std::uint32_t> launchd_pid(std::string_view print_output) {
    const auto state = first_value(print_output, "state = ");
    if (!state || text::trim(*state) != "running") return std::nullopt;
    const auto pid_text = first_value(print_output, "pid = ");
    unsigned pid = 0;
    if (!pid_text || !text::parse_u32(text::trim(*pid_text), pid)) return std::nullopt;
    return pid;
}

std::string launchd_state(std::string_view print_output) {
    const auto state = first_value(print_output, "state = ");
    return state ? "loaded, " + std::string(*state) : "loaded";
}

std::optional<std::string> connected_runner_id(std::string_view log_text) {
    const auto all = text::lines(log_text);
    for (auto line = all.rbegin(); line != all.rend(); ++line) {
        std::string_view tail;
        if (text::starts_with(*line, "connected to ")) {
            tail = line->substr(13);
        } else if (const auto at = line->find(" connected to "); at != std::string_view::npos) {
            tail = line->substr(at + 14);
        } else {
            continue;
        }
        const auto as = tail.rfind(" as ");
        if (as == std::string_view::npos) continue;
        const std::string_view id = text::trim(tail.substr(as + 4));
        if (!id.empty()) return std::string(id);
    }
    return std::nullopt;
}

Result<LogMark> Service::log_mark(const fs::path& home_folder) const {
    LogMark mark;
    struct stat info{};
    const fs::path log = home_folder / "Library/Logs/tarvo-runner.log";
    if (::stat(log.c_str(), &info) == 0) mark.offset = static_cast<std::uint64_t>(info.st_size);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    if (now.count() < 0) return Error("the system clock is before 1970");
    mark.since = fmt::format("@{}", std::chrono::duration_cast<std::chrono::seconds>(now).count());
    return mark;
}

std::string Service::logs() const {
    if (kind == Kind::Systemd) return "journalctl --user -u tarvo-runner -f";
    return log_file().string() + " (tail -f it)";
}

bool Service::loaded() const {
    if (!installed(file)) return false;
    if (kind == Kind::Launchd) return quiet({"launchctl", "print", target()}).has_value();
    return systemd_loaded(quiet({"systemctl", "--user", "show", "-p", "ActiveState", std::string(unit_name)}).value_or(""));
}

std::optional<std::uint32_t> Service::running_pid() const {
    if (!installed(file)) return std::nullopt;
    if (kind == Kind::Launchd) {
        const auto output = quiet({"launchctl", "print", target()});
        return output ? launchd_pid(*output) : std::nullopt;
    }
    const auto output =
        quiet({"systemctl", "--user", "show", "-p", "ActiveState", "-p", "MainPID", std::string(unit_name)});
    return output ? systemd_pid(*output) : std::nullopt;
}

std::vector<Command> Service::unload_commands() const {
    if (kind == Kind::Launchd) return {{"launchctl", "bootout", target()}};
    return {{"systemctl", "--user", "disable", "--now", std::string(unit_name)}};
}

std::vector<Command> Service::disable_commands() const {
    if (kind == Kind::Launchd) return {{"launchctl", "bootout", target()}, {"launchctl", "disable", target()}};
    return unload_commands();
}

std::optional<std::string> Service::wait_connected(const LogMark& mark, std::chrono::milliseconds timeout) const {
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        std::string searched;
        if (kind == Kind::Systemd) {
            searched = quiet({"journalctl", "--user", "-u", std::string(unit_name), "--since", mark.since, "-o", "cat",
                              "--no-pager"})
                           .value_or("");
        } else {
            std::ifstream in(log_file(), std::ios::binary);
            std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (whole.size() >= mark.offset) whole.erase(0, mark.offset);
            searched = text::valid_utf8(whole);
        }
        if (auto id = connected_runner_id(searched)) return id;
        if (std::chrono::steady_clock::now() - started >= timeout) return std::nullopt;
        std::this_thread::sleep_for(poll_interval);
    }
}

namespace {

void print_would_run(const Command& command) {
    std::cout << "Would run:\n  " << process::show(command) << "\n" << std::flush;
}

}  // namespace

Result<bool> Service::stop(bool dry_run) const {
    if (!installed(file)) return Error(not_installed);
    const Command command = kind == Kind::Launchd ? Command{"launchctl", "bootout", target()}
                                                  : Command{"systemctl", "--user", "stop", std::string(unit_name)};
    if (dry_run) {
        print_would_run(command);
        return true;
    }
    if (!loaded()) return false;
    if (auto done = run(command); !done) return done.error();
    const auto noted = std::chrono::steady_clock::now();
    for (;;) {
        if (!loaded() && !running_pid()) return true;
        if (std::chrono::steady_clock::now() - noted > 4s)
            return Error(fmt::format("asked {} to stop the service, but it's still running after 5s", kind_word()));
        std::this_thread::sleep_for(poll_interval);
    }
}

Result<StartOutcome> Service::start(std::chrono::milliseconds timeout, bool dry_run) const {
    if (!installed(file)) return Error(not_installed);
    const bool is_loaded = loaded();
    Command command;
    if (kind == Kind::Systemd) command = {"systemctl", "--user", "start", std::string(unit_name)};
    else if (is_loaded) command = {"launchctl", "kickstart", target()};
    else command = {"launchctl", "bootstrap", domain, text::valid_utf8(file.native())};
    if (dry_run) {
        print_would_run(command);
        return StartOutcome{DryRun{}};
    }
    if (const auto pid = running_pid()) return StartOutcome{AlreadyRunning{*pid}};
    auto mark = log_mark(home);
    if (!mark) return mark.error();
    if (kind == Kind::Systemd) {
        if (auto done = run(command); !done) return done.error();
    } else {
        for (int attempt = 1;; ++attempt) {
            auto done = run(command);
            if (done) break;
            if (attempt == 4) return done.error();
            spdlog::debug("{}; retrying", done.error().chain());
            std::this_thread::sleep_for(1s);
        }
    }
    return StartOutcome{Launched{wait_connected(*mark, timeout)}};
}

Result<std::optional<std::string>> Service::restart(std::chrono::milliseconds timeout) const {
    if (!installed(file)) return Error(not_installed);
    auto mark = log_mark(home);
    if (!mark) return mark.error();
    const Command command = kind == Kind::Launchd
                                ? Command{"launchctl", "kickstart", "-k", target()}
                                : Command{"systemctl", "--user", "restart", std::string(unit_name)};
    if (auto done = run(command); !done) return done.error();
    return wait_connected(*mark, timeout);
}

std::string Service::status() const {
    if (!installed(file)) return style::warn("not installed (run `tarvo-runner install`)");
    std::string state;
    if (kind == Kind::Systemd) {
        const auto output = quiet({"systemctl", "--user", "is-active", std::string(unit_name)});
        state = output ? std::string(text::trim(*output)) : "not running";
    } else {
        const auto output = quiet({"launchctl", "print", target()});
        state = output ? launchd_state(*output) : "not loaded";
    }
    const bool good = state == "active" || state == "loaded, running";
    std::string out = fmt::format("installed ({}), {}", good ? style::ok(state) : style::warn(state),
                                  style::accent(file.string()));
    if (kind == Kind::Systemd) {
        const std::string user = current_user();
        if (linger_enabled(user) == Linger::Off)
            out += fmt::format("\n{:11}{}", "",
                               style::warn(fmt::format("lingering is off: the runner stops when you log out and won't "
                                                       "start at boot; run sudo loginctl enable-linger {}",
                                                       user)));
    }
    return out;
}

}  // namespace service
