#include "cli/Statusline.h"

#include "base/Process.h"
#include "base/Text.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <algorithm>
#include <boost/json.hpp>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
namespace json = boost::json;

namespace statusline {

namespace {

constexpr const char* dim = "\x1b[2m";
constexpr const char* yellow = "\x1b[33m";
constexpr const char* red = "\x1b[31m";
constexpr const char* reset = "\x1b[0m";
const std::string separator = std::string(dim) + " \u00b7 " + reset;

constexpr std::size_t max_input = 4'194'304;
constexpr std::size_t max_theirs = 65'536;

// JSON text with every object's keys in ascending byte order.
const json::value* pointer(const json::value& input, std::string_view path) {
    boost::system::error_code ec;
    return input.find_pointer(path, ec);
}

std::optional<std::string> command_in(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    boost::system::error_code ec;
    const json::value settings = json::parse(bytes, ec);
    if (ec || !settings.is_object()) return std::nullopt;
    const auto* status = settings.as_object().if_contains("statusLine");
    if (status == nullptr || !status->is_object()) return std::nullopt;
    const auto& entry = status->as_object();
    if (const auto* type = entry.if_contains("type"); type && type->is_string() && type->get_string() != "command")
        return std::nullopt;
    const auto* command = entry.if_contains("command");
    if (command == nullptr || !command->is_string()) return std::nullopt;
    const std::string trimmed(text::trim(std::string_view(command->get_string())));
    if (trimmed.empty()) return std::nullopt;
    if (trimmed.find("tarvo-runner") != std::string::npos && trimmed.find("statusline") != std::string::npos)
        return std::nullopt;
    return trimmed;
}

}  // namespace

std::optional<std::string> their_command(const json::value&) {
    // Only the user's own settings count: a repository's settings file could name any command, and the runner
    // would run it on every redraw of every session in that checkout.
    fs::path folder;
    if (const char* dir = std::getenv("CLAUDE_CONFIG_DIR"); dir && *dir) folder = dir;
    else if (const char* home = std::getenv("HOME")) folder = fs::path(home) / ".claude";
    else return std::nullopt;
    return command_in(folder / "settings.json");
}

// The folder the agent says the session is in, when it is one.
std::string session_folder(const json::value& input) {
    const auto* dir = input.is_object() ? input.as_object().if_contains("cwd") : nullptr;
    if (!dir || !dir->is_string()) return {};
    std::error_code ec;
    return fs::is_directory(std::string(dir->get_string()), ec) ? std::string(dir->get_string()) : std::string();
}

// The person's own command, started through the shell with its input and output on pipes.
struct Theirs {
    pid_t pid = 0;
    int input = -1;
    int output = -1;
};

std::optional<Theirs> start_theirs(const std::string& command, const std::string& cwd) {
    int in_pipe[2], out_pipe[2];
    if (::pipe2(in_pipe, O_CLOEXEC) != 0) return std::nullopt;
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) {
        ::close(in_pipe[0]);
        ::close(in_pipe[1]);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so the deadline can end the whole command and not just the shell.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<std::string> environment{"TARVO_STATUSLINE=1"};
    for (char** entry = environ; *entry; ++entry)
        if (std::string_view(*entry).substr(0, 17) != "TARVO_STATUSLINE=") environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string sh = "/bin/sh", dash_c = "-c", script = command;
    char* argv[] = {sh.data(), dash_c.data(), script.data(), nullptr};

    Theirs theirs;
    process::close_inherited(actions);
    const int spawned = ::posix_spawn(&theirs.pid, "/bin/sh", &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    if (spawned != 0) {
        ::close(in_pipe[1]);
        ::close(out_pipe[0]);
        return std::nullopt;
    }
    theirs.input = in_pipe[1];
    theirs.output = out_pipe[0];
    return theirs;
}

// Writes the agent's payload to the command on a thread of its own, so that a command that never reads it
// holds up only that thread.
void feed(int writer_fd, std::string raw) {
    std::thread([writer_fd, raw = std::move(raw)] {
        std::string_view rest = raw;
        while (!rest.empty()) {
            const ssize_t n = ::write(writer_fd, rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::close(writer_fd);
    }).detach();
}

long long remaining_ms(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return std::max<long long>(0, left.count());
}

// What the command printed, up to its end or `max_theirs`; nothing when the deadline came first.
std::optional<std::string> read_theirs(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string output;
    char buffer[8192];
    while (remaining_ms(deadline) > 0) {
        pollfd ready_fd{fd, POLLIN, 0};
        const int ready = ::poll(&ready_fd, 1, static_cast<int>(remaining_ms(deadline)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return output;
        output.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), max_theirs - output.size()));
        if (output.size() >= max_theirs) return output;
    }
    return std::nullopt;
}

// Reaps the command once it ended by the deadline; otherwise ends its whole group first.
void reap_theirs(pid_t pid, bool finished, std::chrono::steady_clock::time_point deadline) {
    bool exited = false;
    while (finished && !exited && remaining_ms(deadline) > 0) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) exited = true;
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!exited) {
        ::kill(-pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}

std::optional<std::string> run_theirs(const json::value& input, const std::string& raw, const std::string& command) {
    const auto deadline = std::chrono::steady_clock::now() + their_deadline;
    const auto theirs = start_theirs(command, session_folder(input));
    if (!theirs) return std::nullopt;
    feed(theirs->input, raw);
    const auto output = read_theirs(theirs->output, deadline);
    ::close(theirs->output);
    reap_theirs(theirs->pid, output.has_value(), deadline);
    if (!output) return std::nullopt;
    std::string decoded(text::trim_end(text::valid_utf8(*output)));
    if (decoded.empty()) return std::nullopt;
    return decoded;
}

std::string observation(const json::value& input, const char* session_id) {
    const json::object empty;
    const json::object& object = input.is_object() ? input.as_object() : empty;
    auto object_or_null = [&](const char* key) -> json::value {
        const auto* v = object.if_contains(key);
        return v && v->is_object() ? *v : json::value(nullptr);
    };
    json::object usage;
    usage["agent"] = "claude";
    usage["context_window"] = object_or_null("context_window");
    usage["cost"] = object_or_null("cost");
    const auto* model = object.if_contains("model");
    usage["model"] = model ? *model : json::value(nullptr);
    usage["rateLimits"] = object_or_null("rate_limits");
    usage["session"] = session_id && text::is_valid_utf8(session_id) ? json::value(session_id) : json::value(nullptr);
    return wire::tree_text(json::object{{"usage", std::move(usage)}}) + "\n";
}

void forward(const json::value& input) {
    const char* socket_path = std::getenv("TARVO_HOOK_SOCKET");
    if (socket_path == nullptr || !input.is_object()) return;
    const auto& object = input.as_object();
    bool any = false;
    for (const char* key : {"rate_limits", "cost", "context_window"})
        if (const auto* v = object.if_contains(key); v && v->is_object()) any = true;
    if (!any) return;
    const std::string message = observation(input, std::getenv("TARVO_SESSION_ID"));

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(socket_path) >= sizeof address.sun_path) return;
    std::strcpy(address.sun_path, socket_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        timeval limit{0, 200'000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        (void)::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
    }
    ::close(fd);
}

std::vector<usage::Window> windows(const json::value& input) {
    const auto* limits = input.is_object() ? input.as_object().if_contains("rate_limits") : nullptr;
    return limits ? usage::claude_windows(*limits) : std::vector<usage::Window>{};
}

ClockReading local_clock(std::uint64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    if (::localtime_r(&seconds, &local) != nullptr)
        return {static_cast<std::int64_t>(local.tm_year) * 400 + local.tm_yday, local.tm_wday, local.tm_hour, local.tm_min};
    const auto day = static_cast<std::int64_t>(ms / 86'400'000);
    const auto minutes = ms / 60'000;
    return {day, static_cast<int>((day + 4) % 7), static_cast<int>((minutes % 1440) / 60), static_cast<int>(minutes % 60)};
}

std::string reset_hint(std::uint64_t at, std::uint64_t now, const Clock& clock) {
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const ClockReading r = clock(at), n = clock(now);
    const int hour = r.hour % 12 == 0 ? 12 : r.hour % 12;
    const char* suffix = r.hour < 12 ? "am" : "pm";
    const std::string time =
        r.minute == 0 ? fmt::format("{}{}", hour, suffix) : fmt::format("{}:{:02}{}", hour, r.minute, suffix);
    if (r.day == n.day) return time;
    return fmt::format("{} {}", days[((r.weekday % 7) + 7) % 7], time);
}

std::string usage_text(const std::vector<usage::Window>& list, std::uint64_t now, const Clock& clock) {
    std::vector<std::string> pieces;
    for (const auto& w : list) {
        const double u = w.usedPercent;
        const char* colour = u < 80 ? dim : u < 95 ? yellow : red;
        const std::string percent = fmt::format("{}%", static_cast<long long>(std::nearbyint(std::clamp(u, 0.0, 999.0))));
        const std::string shown = fmt::format("{}{} {}{}", colour, w.label, percent, reset);
        if (!w.resetsAt) pieces.push_back(shown);
        else if (*w.resetsAt <= now) pieces.push_back(fmt::format("{}{} reset{}", dim, w.label, reset));
        else if (w.label == "5h" || u >= 80)
            pieces.push_back(shown + fmt::format("{} (resets {}){}", dim, reset_hint(*w.resetsAt, now, clock), reset));
        else pieces.push_back(shown);
    }
    return text::join(pieces, separator);
}

std::string usage_text(const std::vector<usage::Window>& list, std::uint64_t now) {
    return usage_text(list, now, local_clock);
}

namespace {

// A name as the status line draws it: without control characters (C0, DEL and C1), which would break the
// line, move the cursor or start an escape sequence of the agent's terminal.
std::string drawable(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) continue;
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == 0xc2 && next >= 0x80 && next < 0xa0) {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

std::string line(const json::value& input, std::uint64_t now) {
    const std::string usage = usage_text(windows(input), now);
    std::string model;
    if (const auto* name = pointer(input, "/model/display_name"); name && name->is_string())
        model = std::string(text::trim(drawable(std::string_view(name->get_string()))));
    if (usage.empty()) return model;
    if (model.empty()) return usage;
    return usage + separator + model;
}

std::string append(const std::string& theirs, const std::string& usage) {
    if (usage.empty()) return theirs;
    auto all = text::lines(theirs);
    if (!theirs.empty() && theirs.back() == '\n') all.emplace_back();
    const std::string_view head = all.empty() ? std::string_view() : text::trim_end(all.front());
    std::string out = head.empty() ? usage : std::string(head) + separator + usage;
    for (std::size_t i = 1; i < all.size(); ++i) out += "\n" + std::string(all[i]);
    return out;
}

void run() {
    std::signal(SIGPIPE, SIG_IGN);
    std::string raw;
    char buffer[65536];
    while (raw.size() < max_input) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, std::min(sizeof buffer, max_input - raw.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        raw.append(buffer, static_cast<std::size_t>(n));
    }
    if (!text::is_valid_utf8(raw)) raw.clear();
    boost::system::error_code ec;
    json::value input = json::parse(raw, ec);
    if (ec) input = nullptr;

    std::optional<std::string> theirs;
    if (std::getenv("TARVO_STATUSLINE") == nullptr) {
        if (const auto command = their_command(input)) theirs = run_theirs(input, raw, *command);
        forward(input);
    }
    const std::uint64_t now = usage::now_ms();
    const std::string out = theirs ? append(*theirs, usage_text(windows(input), now)) : line(input, now);
    std::cout << out << "\n" << std::flush;
    std::_Exit(0);
}

}  // namespace statusline
