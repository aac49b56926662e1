#include "service/Service.h"

#include "base/Process.h"
#include "base/Style.h"
#include "base/Text.h"

#include <TarvoRunnerUnit.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <iostream>
#include <spdlog/spdlog.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace fs = std::filesystem;
using errors::Error;
using errors::Result;
using errors::Status;

namespace service {

namespace {

Result<fs::path> home_folder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr) return Error("HOME is not set");
    return fs::path(home);
}

std::string path_text(const fs::path& path) { return text::valid_utf8(path.native()); }

// The unit `install` writes for a runner that did not come with its package, in the folder the user's
// systemd manager reads before any package's.
fs::path own_unit(const fs::path& home) { return home / ".config/systemd/user" / (std::string(unit_name) + ".service"); }

// An earlier install's own unit: a file, not the link `systemctl enable` makes to a package's unit.
bool has_own_unit(const fs::path& home) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(own_unit(home), ec));
}

// Where the link at the unit's name leads, when it is one: the one `systemctl enable` made to a package's
// unit, which an install replaces and never writes through.
std::optional<fs::path> own_unit_link(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(file, ec))) return std::nullopt;
    fs::path target = fs::read_symlink(file, ec);
    if (ec) return fs::path();
    return target;
}

}  // namespace

Result<Service> Service::detect() {
#if defined(__APPLE__)
    return detect_as(Kind::Launchd);
#else
    auto service = detect_as(Kind::Systemd);
    if (!service) return service;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return service;
    if (auto shipped = packaged_unit(exe)) {
        service->file = std::move(*shipped);
        service->packaged = true;
    }
    return service;
#endif
}

Result<Service> Service::detect_as(Kind kind) {
    auto home = home_folder();
    if (!home) return home.error();
    Service service;
    service.home = *home;
    service.kind = kind;
    if (kind == Kind::Systemd) {
        service.file = own_unit(*home);
        return service;
    }
    auto id = process::capture({"id", "-u"});
    if (!id) return id.error().context("running `id -u`");
    unsigned uid = 0;
    if (!text::parse_u32(text::trim(text::valid_utf8(id->out)), uid))
        return Error("invalid digit found in string").context("reading the user id");
    service.file = *home / "Library/LaunchAgents" / (std::string(launchd_label) + ".plist");
    service.domain = fmt::format("gui/{}", uid);
    return service;
}

std::string Service::kind_word() const { return kind == Kind::Launchd ? "launchd" : "systemd"; }

std::string Service::target() const { return fmt::format("{}/{}", domain, launchd_label); }

fs::path Service::log_file() const { return home / "Library/Logs/tarvo-runner.log"; }

std::string search_path(std::string_view path_variable, const fs::path& home) {
    std::vector<std::string> candidates;
    while (true) {
        const std::size_t colon = path_variable.find(':');
        candidates.emplace_back(path_variable.substr(0, colon));
        if (colon == std::string_view::npos) break;
        path_variable.remove_prefix(colon + 1);
    }
    for (const std::string_view fallback : {"~/.local/bin", "/opt/homebrew/bin", "/usr/local/bin", "/usr/bin", "/bin"}) {
        if (text::starts_with(fallback, "~/")) candidates.push_back(path_text(home / std::string(fallback.substr(2))));
        else candidates.emplace_back(fallback);
    }
    std::vector<std::string> kept;
    for (const auto& candidate : candidates) {
        if (candidate.empty() || !text::starts_with(candidate, "/")) continue;
        bool transient = candidate.find("/fnm_multishells/") != std::string::npos;
        for (const std::string_view prefix : {"/tmp/", "/private/tmp/", "/var/folders/", "/private/var/folders/", "/var/run/"})
            transient = transient || text::starts_with(candidate, prefix);
        if (transient) continue;
        if (std::find(kept.begin(), kept.end(), candidate) != kept.end()) continue;
        kept.push_back(candidate);
    }
    return text::join(kept, ":");
}

std::string xml_escape(std::string_view input) {
    std::string out;
    for (const char c : input) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string systemd_quote(std::string_view input) {
    // "%" starts a specifier and "$" a variable in unit lines; doubling keeps a path from expanding.
    std::string out = "\"";
    for (const char c : input) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '%': out += "%%"; break;
        case '$': out += "$$"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string plist(const fs::path& exe, const fs::path& home, const std::string& search, const fs::path& log_file) {
    const std::string program = xml_escape(path_text(exe));
    const std::string folder = xml_escape(path_text(home));
    const std::string log = xml_escape(path_text(log_file));
    return fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>Label</key>
	<string>{}</string>
	<key>ProgramArguments</key>
	<array>
		<string>{}</string>
		<string>run</string>
	</array>
	<key>RunAtLoad</key>
	<true/>
	<key>KeepAlive</key>
	<dict>
		<key>SuccessfulExit</key>
		<false/>
	</dict>
	<key>ProcessType</key>
	<string>Interactive</string>
	<key>WorkingDirectory</key>
	<string>{}</string>
	<key>EnvironmentVariables</key>
	<dict>
		<key>HOME</key>
		<string>{}</string>
		<key>PATH</key>
		<string>{}</string>
		<key>LANG</key>
		<string>en_US.UTF-8</string>
	</dict>
	<key>StandardOutPath</key>
	<string>{}</string>
	<key>StandardErrorPath</key>
	<string>{}</string>
</dict>
</plist>
)",
                       launchd_label, program, folder, folder, xml_escape(search), log, log);
}

std::string unit(const fs::path& exe, const fs::path& home, const std::string& search) {
    return fmt::format(R"([Unit]
Description=tarvo-runner: runs agent sessions for your Tarvo Zezuzoz
After=network-online.target

[Service]
ExecStart={} run
Restart=on-failure
RestartSec=5
KillMode=process
Environment={}
Environment={}
Environment="LANG=C.UTF-8"

[Install]
WantedBy=default.target
)",
                       systemd_quote(path_text(exe)), systemd_quote("HOME=" + path_text(home)),
                       systemd_quote("PATH=" + search));
}

std::string Service::definition(const fs::path& exe, const std::string& search) const {
    return kind == Kind::Launchd ? plist(exe, home, search, log_file()) : unit(exe, home, search);
}

std::vector<Command> Service::install_unload_commands() const {
    // `enable` undoes the `disable` of an earlier unenrolment; launchd refuses to bootstrap a disabled agent.
    if (kind == Kind::Launchd) return {{"launchctl", "bootout", target()}, {"launchctl", "enable", target()}};
    // An earlier install's own unit goes before the package's is enabled: it has the same name, and the
    // manager would keep starting the copy it names.
    if (packaged && has_own_unit(home)) return {{"systemctl", "--user", "disable", std::string(unit_name)}};
    return {};
}

std::vector<Command> Service::load_commands() const {
    if (kind == Kind::Launchd) return {{"launchctl", "bootstrap", domain, path_text(file)}};
    const std::string name(unit_name);
    // A package's unit is enabled by its path: systemctl links it into the user's units first where the
    // manager doesn't read that folder (a prefix other than /usr or /usr/local).
    return {{"systemctl", "--user", "daemon-reload"},
            {"systemctl", "--user", "enable", packaged ? path_text(file) : name},
            {"systemctl", "--user", "restart", name}};
}

namespace {

std::string linger_dry_run_line(const LingerStep& step) {
    if (std::holds_alternative<LingerOn>(step))
        return "Lingering is already on, so the service keeps running after logout and starts at boot.\n";
    if (const auto* plan = std::get_if<LingerPlan>(&step)) {
        if (const auto* run_it = std::get_if<RunLinger>(plan))
            return fmt::format("Would run:\n  {}   (lingering, so the service outlives logout)\n",
                               process::show(run_it->command));
        return fmt::format("Would ask you to run: {}\n", std::get<AskLinger>(*plan).command);
    }
    return fmt::format("Would ask you to run: {}\n", std::get<LingerFailed>(step).command);
}

std::string linger_line(const LingerStep& step) {
    if (std::holds_alternative<LingerOn>(step))
        return fmt::format("{} lingering is on: tarvo-runner keeps running after you log out and starts at boot.\n",
                           style::ok("Linger:"));
    if (const auto* plan = std::get_if<LingerPlan>(&step)) {
        if (std::holds_alternative<RunLinger>(*plan))
            return fmt::format(
                "{} turned lingering on: tarvo-runner keeps running after you log out and starts at boot.\n",
                style::ok("Linger:"));
        return fmt::format(
            "{} lingering is off, so the runner stops when you log out and won't start at boot. Run:\n    {}\n",
            style::warn("Linger:"), std::get<AskLinger>(*plan).command);
    }
    const auto& failed = std::get<LingerFailed>(step);
    return fmt::format("{} couldn't turn lingering on ({}). Run:\n    {}\n", style::warn("Linger:"), failed.error,
                       failed.command);
}

}  // namespace

Status Service::install(const fs::path& exe, bool dry_run, std::optional<Staged> program) const {
    const char* path_variable = std::getenv("PATH");
    const std::string search = search_path(path_variable ? path_variable : "", home);
    const std::string contents = definition(exe, search);

    if (dry_run) {
        if (packaged) {
            std::cout << fmt::format("Would enable {}, the unit of the package\n", path_text(file));
            if (has_own_unit(home))
                std::cout << fmt::format("Would remove {}, an earlier install's unit, which would hide it\n",
                                         path_text(own_unit(home)));
            std::cout << '\n';
        } else {
            if (const auto target = own_unit_link(file))
                std::cout << fmt::format("Would disable {}, a link to {}, and write in its place\n", path_text(file),
                                         path_text(*target));
            std::cout << fmt::format("Would write {}:\n\n{}\n", path_text(file), contents);
        }
        std::cout << "Would run:\n";
        for (const auto& command : install_unload_commands())
            std::cout << fmt::format("  {}   (failure ignored)\n", process::show(command));
        for (const auto& command : load_commands()) std::cout << fmt::format("  {}\n", process::show(command));
        if (kind == Kind::Systemd) std::cout << linger_dry_run_line(linger_step(current_user(), true));
        std::cout << fmt::format("\nLogs would go to {}\n", logs()) << std::flush;
        return {};
    }

    if (!packaged) {
        if (auto written = write_definition(contents); !written) return written;
    }
    if (program) {
        if (auto placed = program->commit(); !placed) return placed;
        std::cout << fmt::format("{} {} to {}\n", style::ok("Copied"), style::accent(path_text(program->source())),
                                 style::accent(path_text(exe)))
                  << std::flush;
    }

    for (const auto& command : install_unload_commands()) (void)run(command);
    if (packaged) {
        if (auto removed = remove_own_unit(); !removed) return removed;
    }
    if (kind == Kind::Launchd) {
        const Command load = load_commands().front();
        for (int attempt = 1;; ++attempt) {
            auto loaded_now = run(load);
            if (loaded_now) break;
            if (attempt == 4) return loaded_now;
            spdlog::debug("{}; retrying", loaded_now.error().chain());
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    } else {
        for (const auto& command : load_commands())
            if (auto done = run(command); !done) return done;
        std::cout << linger_line(linger_step(current_user(), false));
    }
    std::cout << fmt::format("{} tarvo-runner starts at login and restarts if it stops.\n", style::ok("Installed:"));
    std::cout << fmt::format("{} {}\n", style::dim("Logs:"), style::accent(logs())) << std::flush;
    return {};
}

Status Service::remove_own_unit() const {
    if (!has_own_unit(home)) return {};
    const fs::path own = own_unit(home);
    if (::unlink(own.c_str()) != 0 && errno != ENOENT)
        return errors::os_error(errno).context(fmt::format("removing {}, which would hide {}", path_text(own), path_text(file)));
    std::cout << fmt::format("{} {}, an earlier install's unit, which would hide the package's\n", style::ok("Removed"),
                             style::accent(path_text(own)))
              << std::flush;
    return {};
}

Status Service::write_definition(const std::string& contents) const {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return errors::os_error(ec.value()).context(fmt::format("creating {}", path_text(file.parent_path())));
    if (kind == Kind::Launchd) {
        fs::create_directories(log_file().parent_path(), ec);
        if (ec) return errors::os_error(ec.value());
    }
    auto staged = Staged::write(file, contents, 0644);
    if (!staged) return staged.error();
    if (const auto target = kind == Kind::Systemd ? own_unit_link(file) : std::nullopt) {
        (void)run({"systemctl", "--user", "disable", std::string(unit_name)});
        std::cout << fmt::format("{} {}, a link to {}\n", style::ok("Disabled"), style::accent(path_text(file)),
                                 path_text(*target));
    }
    if (auto placed = staged->commit(); !placed) return placed;
    std::cout << fmt::format("{} {}\n", style::ok("Wrote"), style::accent(path_text(file))) << std::flush;
    return {};
}

Status Service::uninstall(bool dry_run) const {
    const fs::path copy = home / ".local/share/tarvo/bin/tarvo-runner";
    const fs::path link = home / ".local/bin/tarvo-runner";
    const fs::path repos = home / ".local/share/tarvo/repos";

    if (dry_run) {
        std::string out = "Would run:\n";
        for (const auto& command : unload_commands()) out += fmt::format("  {}\n", process::show(command));
        if (kind == Kind::Systemd) out += "  systemctl --user daemon-reload\n";
        if (packaged) out += fmt::format("Would keep {} (it belongs to the package)\n", path_text(file));
        else out += fmt::format("Would remove {}\n", path_text(file));
        out += fmt::format("Would remove {}\n", path_text(copy));
        out += fmt::format("Would remove {} (if it links to the installed copy)\n", path_text(link));
        out += fmt::format("Would keep {} (repos and worktrees, so no work is lost)\n", path_text(repos));
        std::cout << out << std::flush;
        return {};
    }

    for (const auto& command : unload_commands()) (void)run(command);
    if (packaged) {
        std::cout << fmt::format("{} {}, which belongs to the package\n", style::ok("Disabled"), style::accent(path_text(file)));
    } else if (::unlink(file.c_str()) == 0) {
        std::cout << fmt::format("{} {}\n", style::ok("Removed"), style::accent(path_text(file)));
    } else if (errno == ENOENT) {
        std::cout << fmt::format("No service file at {}\n", path_text(file));
    } else {
        return errors::os_error(errno).context(fmt::format("removing {}", path_text(file)));
    }
    if (kind == Kind::Systemd) (void)run({"systemctl", "--user", "daemon-reload"});

    std::vector<fs::path> removed;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(link, ec)) && fs::read_symlink(link, ec) == copy && !ec) {
        if (::unlink(link.c_str()) != 0)
            return errors::os_error(errno).context(fmt::format("removing {}", path_text(link)));
        removed.push_back(link);
    }
    if (::unlink(copy.c_str()) == 0) removed.push_back(copy);
    else if (errno != ENOENT) return errors::os_error(errno).context(fmt::format("removing {}", path_text(copy)));
    ::rmdir(copy.parent_path().c_str());

    for (const auto& path : removed)
        std::cout << fmt::format("{} {}\n", style::ok("Removed"), style::accent(path_text(path)));
    if (packaged)
        std::cout << fmt::format("{} The service is off; tarvo-runner itself goes with its package (sudo apt remove "
                                 "tarvo-runner).\n",
                                 style::ok("Uninstalled."));
    else
        std::cout << fmt::format("{} The service and the installed tarvo-runner are gone.\n", style::ok("Uninstalled."));
    std::cout << fmt::format(
        "{} ~/.local/share/tarvo/repos (repos and worktrees) is kept. This machine is still enrolled; run "
        "`tarvo-runner unenroll` to remove it from the factory and delete ~/.config/tarvo/runner.json.\n",
        style::dim("Next:"));
    std::cout << std::flush;
    return {};
}

namespace {

// Whether nobody but `owner` can change what the real path `real` holds, now or later: the file and every
// folder above it are owned by `owner` (or root, above the package's own folders), and nobody else may
// write them, neither by their group's or others' mode bits nor by an access ACL. A sticky folder of
// root's (/tmp) lets others add entries, never replace ours.
bool only_owner_can_change(const fs::path& real, uid_t owner) {
    for (fs::path at = real;; at = at.parent_path()) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return false;
        if (info.st_uid != owner && info.st_uid != 0) return false;
        const bool shared_sticky = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0 && info.st_uid == 0;
        if (!shared_sticky && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
        if (::lgetxattr(at.c_str(), "system.posix_acl_access", nullptr, 0) >= 0) return false;
        if (errno != ENODATA && errno != ENOTSUP) return false;
        if (at == at.root_path()) return true;
    }
}

// The unit's text, read without following a link at its name.
std::optional<std::string> read_unit(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < 65536) text.append(buffer, std::size_t(got));
    ::close(fd);
    if (got < 0) return std::nullopt;
    return text;
}

// The program a unit of the package's text starts, when `text` is that text for some folder.
std::optional<fs::path> packaged_program(std::string_view text) {
    constexpr std::string_view start = "\nExecStart=", program = "/tarvo-runner run\n";
    const std::size_t at = text.find(start);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t end = text.find(program, at);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view bindir = text.substr(at + start.size(), end - at - start.size());
    // systemd splits the line at white space and expands specifiers, variables and quotes: a folder
    // with any of them is not where the program it starts lives.
    if (bindir.empty() || bindir.front() != '/' || bindir.find_first_of(" \t\n%$\\\"'") != std::string_view::npos)
        return std::nullopt;
    if (text != packaged_unit_text(bindir)) return std::nullopt;
    return fs::path(std::string(bindir)) / "tarvo-runner";
}

}  // namespace

std::string packaged_unit_text(std::string_view bindir) {
    std::string text = TARVO_RUNNER_UNIT;
    constexpr std::string_view slot = "@bindir@";
    for (std::size_t at = text.find(slot); at != std::string::npos; at = text.find(slot, at + bindir.size()))
        text.replace(at, slot.size(), bindir);
    return text;
}

std::optional<fs::path> packaged_unit(const fs::path& exe, uid_t owner) {
    std::error_code ec;
    const fs::path program = fs::canonical(exe, ec);
    if (ec) return std::nullopt;
    // The unit is named by its real path, the one enabled: a link on the way could be swapped later.
    const fs::path unit_file =
        fs::canonical(program.parent_path().parent_path() / "lib/systemd/user" / (std::string(unit_name) + ".service"), ec);
    if (ec) return std::nullopt;
    // The service manager runs whatever the enabled unit says at every login, as this user: a unit or a
    // program that anyone but the package's owner could change, or a unit changed since the package
    // wrote it, is no package's, and the runner installs a copy of its own.
    if (!only_owner_can_change(unit_file, owner) || !only_owner_can_change(program, owner)) return std::nullopt;
    const auto text = read_unit(unit_file);
    if (!text) return std::nullopt;
    const auto started = packaged_program(*text);
    if (!started || fs::canonical(*started, ec) != program || ec) return std::nullopt;
    return unit_file;
}

Result<fs::path> installed_exe() {
    auto home = home_folder();
    if (!home) return home.error();
    return *home / ".local/share/tarvo/bin/tarvo-runner";
}

bool is_installed_copy(const fs::path& a, const fs::path& b) {
    std::error_code ec_a, ec_b;
    const fs::path ca = fs::canonical(a, ec_a);
    const fs::path cb = fs::canonical(b, ec_b);
    return !ec_a && !ec_b && ca == cb;
}

namespace {

// A new file beside `name` that nothing else has opened: the temporary's name is this process's, and an
// entry already there, a link or a file, is never written through.
Result<std::pair<fs::path, int>> open_temporary(const fs::path& name, mode_t mode) {
    for (int attempt = 0;; ++attempt) {
        fs::path temporary = name.parent_path() / fmt::format(".{}.{}-{}", path_text(name.filename()), ::getpid(), attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The mode is the file's own, whatever the umask.
            if (::fchmod(fd, mode) == 0) return std::pair{std::move(temporary), fd};
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            return errors::os_error(error).context(fmt::format("writing {}", path_text(name)));
        }
        if (errno != EEXIST || attempt == 99) return errors::os_error(errno).context(fmt::format("writing {}", path_text(name)));
    }
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes.remove_prefix(std::size_t(wrote));
    }
    return true;
}

// Fills the temporary from `fill`, then makes it durable; on any failure the temporary is gone.
template <class Fill>
Result<Staged> staged_from(const fs::path& name, mode_t mode, Fill fill, Staged (*make)(fs::path, fs::path)) {
    auto opened = open_temporary(name, mode);
    if (!opened) return opened.error();
    auto [temporary, fd] = std::move(*opened);
    Status filled = fill(fd);
    if (filled && ::fsync(fd) != 0) filled = errors::os_error(errno).context(fmt::format("writing {}", path_text(name)));
    ::close(fd);
    if (!filled) {
        ::unlink(temporary.c_str());
        return filled.error();
    }
    return make(std::move(temporary), name);
}

}  // namespace

Result<Staged> Staged::write(const fs::path& name, std::string_view contents, mode_t mode) {
    return staged_from(
        name, mode,
        [&](int fd) -> Status {
            if (!write_all(fd, contents)) return errors::os_error(errno).context(fmt::format("writing {}", path_text(name)));
            return {};
        },
        [](fs::path temporary, fs::path target) { return Staged(std::move(temporary), std::move(target)); });
}

Result<Staged> Staged::copy(const fs::path& source, const fs::path& name, mode_t mode) {
    std::error_code ec;
    fs::create_directories(name.parent_path(), ec);
    if (ec) return errors::os_error(ec.value()).context(fmt::format("creating {}", path_text(name.parent_path())));
    auto staged = staged_from(
        name, mode,
        [&](int fd) -> Status {
            const auto fail = [&](int error) {
                return errors::os_error(error).context(fmt::format("copying {} to {}", path_text(source), path_text(name)));
            };
            const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
            if (in < 0) return fail(errno);
            char buffer[1 << 16];
            ssize_t got = 0;
            while ((got = ::read(in, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
                if (got > 0 && !write_all(fd, std::string_view(buffer, std::size_t(got)))) break;
            const int error = errno;
            ::close(in);
            if (got != 0) return fail(error);
            return {};
        },
        [](fs::path temporary, fs::path target) { return Staged(std::move(temporary), std::move(target)); });
    if (staged) staged->m_source = source;
    return staged;
}

Staged::Staged(Staged&& other) noexcept
    : m_temporary(std::exchange(other.m_temporary, {})), m_name(std::move(other.m_name)),
      m_source(std::move(other.m_source)) {}

Staged::~Staged() {
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
}

Status Staged::commit() {
    if (::rename(m_temporary.c_str(), m_name.c_str()) != 0)
        return errors::os_error(errno).context(fmt::format("replacing {}", path_text(m_name)));
    m_temporary.clear();
    return {};
}

std::string binary_version(const fs::path& path) {
    auto output = process::capture({path.string(), "--version"});
    if (!output) return "can't run it: " + (output.error().causes().empty() ? output.error().message()
                                                                              : output.error().causes().front());
    if (output->status == 0) return std::string(text::trim(text::valid_utf8(output->out)));
    return "`--version` failed: " + std::string(text::trim(text::valid_utf8(output->err)));
}

}  // namespace service
