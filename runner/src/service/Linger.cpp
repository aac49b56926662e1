// Lingering keeps the user's systemd manager, and with it the runner, running without a login session.
#include "base/Process.h"
#include "service/Service.h"
#include "base/Text.h"

#include <cstdlib>
#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace service {

std::string current_user() {
    const char* user = std::getenv("USER");
    if (user == nullptr) user = std::getenv("LOGNAME");
    if (user != nullptr && *user != '\0') return user;
    return std::string(text::trim(quiet({"id", "-un"}).value_or("")));
}

Linger parse_linger(std::string_view output) {
    for (std::string_view line : text::lines(output)) {
        line = text::trim(line);
        if (!text::starts_with(line, "Linger=")) continue;
        if (line == "Linger=yes") return Linger::On;
        if (line == "Linger=no") return Linger::Off;
        return Linger::Unknown;
    }
    return Linger::Unknown;
}

Linger linger_enabled(const std::string& user) {
    if (const auto output = quiet({"loginctl", "show-user", user, "-p", "Linger"})) return parse_linger(*output);
    std::error_code ec;
    const fs::path folder = "/var/lib/systemd/linger";
    if (!fs::is_directory(folder, ec)) return Linger::Unknown;
    struct stat info{};
    return ::lstat((folder / user).c_str(), &info) == 0 ? Linger::On : Linger::Off;
}

bool sudo_nopasswd() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    char sudo[] = "sudo", n[] = "-n", yes[] = "true";
    char* argv[] = {sudo, n, yes, nullptr};
    pid_t pid = 0;
    process::close_inherited(actions);
    const int spawned = ::posix_spawnp(&pid, "sudo", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

LingerStep linger_step(const std::string& user, bool dry_run) {
    if (linger_enabled(user) == Linger::On) return LingerOn{};
    const std::string ask = fmt::format("sudo loginctl enable-linger {}", user);
    Command command;
    if (text::trim(quiet({"id", "-u"}).value_or("")) == "0") command = {"loginctl", "enable-linger", user};
    else if (sudo_nopasswd()) command = {"sudo", "-n", "loginctl", "enable-linger", user};
    else return LingerPlan{AskLinger{ask}};
    if (dry_run) return LingerPlan{RunLinger{command}};
    if (auto done = run(command); !done) return LingerFailed{ask, done.error().chain()};
    return LingerPlan{RunLinger{command}};
}

}  // namespace service
