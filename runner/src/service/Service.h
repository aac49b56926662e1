#pragma once
// The runner's per-user service: a launchd agent on macOS, a systemd user unit on Linux.
#include "base/Errors.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <variant>
#include <vector>

namespace service {

inline constexpr std::string_view launchd_label = "dev.tarvo.runner";
inline constexpr std::string_view unit_name = "tarvo-runner";

using Command = std::vector<std::string>;

enum class Kind { Launchd, Systemd };

struct LogMark {
    std::string since;  // "@" and whole seconds since the epoch, as journalctl --since takes it
    std::uint64_t offset = 0;
};

struct Launched {
    std::optional<std::string> runner_id;
};
struct AlreadyRunning {
    std::uint32_t pid = 0;
};
struct DryRun {};
using StartOutcome = std::variant<Launched, AlreadyRunning, DryRun>;

// A file written under a temporary name beside `name`, in the same folder, which takes the name only when
// `commit` renames it there: dropped uncommitted, it is removed and the name keeps what it held.
class Staged {
public:
    // The temporary is opened without following a link and only when it is new, so nothing already
    // there is written through.
    static errors::Result<Staged> write(const std::filesystem::path& name, std::string_view contents, mode_t mode);
    static errors::Result<Staged> copy(const std::filesystem::path& source, const std::filesystem::path& name, mode_t mode);
    Staged(Staged&& other) noexcept;
    Staged& operator=(Staged&&) = delete;
    ~Staged();

    const std::filesystem::path& name() const { return m_name; }
    // The file a copy was made from; empty for written contents.
    const std::filesystem::path& source() const { return m_source; }
    // Renames the temporary over the name: a link there is replaced, never followed.
    errors::Status commit();

private:
    Staged(std::filesystem::path temporary, std::filesystem::path name)
        : m_temporary(std::move(temporary)), m_name(std::move(name)) {}
    std::filesystem::path m_temporary;
    std::filesystem::path m_name;
    std::filesystem::path m_source;
};

struct Service {
    std::filesystem::path home;
    std::filesystem::path file;
    std::string domain;
    Kind kind = Kind::Systemd;
    // `file` is the unit the runner's Debian package installed beside it: installing enables that unit
    // and writes none, and uninstalling leaves it to the package.
    bool packaged = false;

    // The service of this machine and user, for the runner that runs this: the unit its package
    // installed, when it came with one.
    static errors::Result<Service> detect();
    // The service as the given manager would have it, for this user.
    static errors::Result<Service> detect_as(Kind kind);

    std::string kind_word() const;
    std::string target() const;  // launchd: domain/label
    std::filesystem::path log_file() const;
    std::string definition(const std::filesystem::path& exe, const std::string& search_path) const;

    // `program`, when given, is the staged copy of `exe`: it takes its name once the unit is written, so
    // an install that fails leaves the earlier copy and unit as they were.
    errors::Status install(const std::filesystem::path& exe, bool dry_run, std::optional<Staged> program = std::nullopt) const;
    // Writes the unit or agent file in one rename; a link at its name (the one `systemctl enable` made to
    // a package's unit) is disabled and replaced, never written through.
    errors::Status write_definition(const std::string& contents) const;
    // Removes the unit an earlier install wrote in the user's own folder, which hides a package's unit.
    errors::Status remove_own_unit() const;
    errors::Status uninstall(bool dry_run) const;

    errors::Result<LogMark> log_mark(const std::filesystem::path& home) const;
    std::string logs() const;
    bool loaded() const;
    std::optional<std::uint32_t> running_pid() const;
    std::vector<Command> unload_commands() const;
    // Stops the service and keeps the manager from starting it at the next login (unenrolment).
    std::vector<Command> disable_commands() const;
    errors::Result<bool> stop(bool dry_run) const;
    errors::Result<StartOutcome> start(std::chrono::milliseconds timeout, bool dry_run) const;
    errors::Result<std::optional<std::string>> restart(std::chrono::milliseconds timeout) const;
    std::optional<std::string> wait_connected(const LogMark& mark, std::chrono::milliseconds timeout) const;
    std::string status() const;

    // The commands install runs: first those whose failure is ignored, then the ones that must succeed.
    std::vector<Command> install_unload_commands() const;
    std::vector<Command> load_commands() const;
};

// Output parsing behind loaded(), running_pid() and wait_connected(), on recorded manager output.
bool systemd_loaded(std::string_view show_output);
std::optional<std::uint32_t> systemd_pid(std::string_view show_output);
std::optional<std::uint32_t> launchd_pid(std::string_view print_output);
std::string launchd_state(std::string_view print_output);
std::optional<std::string> connected_runner_id(std::string_view log_text);

// The service's PATH: this process's PATH plus the usual places, without temporary and per-shell folders.
std::string search_path(std::string_view path_variable, const std::filesystem::path& home);
std::string plist(const std::filesystem::path& exe, const std::filesystem::path& home, const std::string& search_path,
                  const std::filesystem::path& log_file);
// The systemd user unit. Stopping or restarting the service ends the runner process alone: the agent
// sessions live on in its tmux server, which was started from the service and shares its control group.
std::string unit(const std::filesystem::path& exe, const std::filesystem::path& home, const std::string& search_path);
std::string xml_escape(std::string_view text);
std::string systemd_quote(std::string_view text);

// The systemd user unit installed beside the runner at `exe` (PREFIX/bin/tarvo-runner and
// PREFIX/lib/systemd/user/tarvo-runner.service, as its package lays them out), by its real path, when it
// is the package's text starting that program and nobody but `owner` (root, whose files a package's are)
// can change the unit and the program.
std::optional<std::filesystem::path> packaged_unit(const std::filesystem::path& exe, uid_t owner = 0);
// The unit the package installs for its program in `bindir`.
std::string packaged_unit_text(std::string_view bindir);
errors::Result<std::filesystem::path> installed_exe();
bool is_installed_copy(const std::filesystem::path& a, const std::filesystem::path& b);
std::string binary_version(const std::filesystem::path& path);

// Runs a command quietly; fails when it cannot start or exits non-zero ("`cmd` failed: stderr").
errors::Status run(const Command& args);
// Runs a command quietly; its standard output when it exits with 0, else nothing.
std::optional<std::string> quiet(const Command& args);

enum class Linger { On, Off, Unknown };
struct RunLinger {
    Command command;
};
struct AskLinger {
    std::string command;
};
using LingerPlan = std::variant<RunLinger, AskLinger>;
struct LingerOn {};
struct LingerFailed {
    std::string command;
    std::string error;
};
using LingerStep = std::variant<LingerOn, LingerPlan, LingerFailed>;

std::string current_user();
Linger linger_enabled(const std::string& user);
Linger parse_linger(std::string_view show_user_output);
bool sudo_nopasswd();
LingerStep linger_step(const std::string& user, bool dry_run);

}  // namespace service
