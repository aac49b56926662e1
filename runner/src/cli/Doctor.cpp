#include "cli/Doctor.h"

#include "agent_config/AgentConfig.h"
#include "base/ProcFiles.h"
#include "base/Process.h"
#include "base/Style.h"
#include "base/Text.h"
#include "cli/Options.h"
#include "cli/SettingRows.h"
#include "cli/Verb.h"
#include "health/Sampler.h"
#include "service/Service.h"

#include <cstdlib>
#include <fmt/format.h>
#include <iostream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace doctor {

namespace {

std::string install_command(const std::optional<std::string>& manager, const std::string& sudo, const std::string& tool) {
    const std::string package = tool == "node" || tool == "npx" ? "nodejs npm" : tool;
    if (!manager) return fmt::format("install {} with your package manager", package);
    if (*manager == "brew") return fmt::format("brew install {}", tool == "node" || tool == "npx" ? "node" : tool);
    return fmt::format("{}{} install -y {}", sudo, *manager, package);
}

std::string browser_command() { return fmt::format("npx --yes playwright@{} install chromium", playwright_version); }

fs::path browser_cache(const fs::path& home) {
#if defined(__APPLE__)
    return home / "Library/Caches/ms-playwright";
#else
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) return fs::path(cache) / "ms-playwright";
    return home / ".cache/ms-playwright";
#endif
}

}  // namespace

Check Check::make(std::string name, bool present, std::string detail, std::vector<std::string> install) {
    return Check{std::move(name), std::move(detail), present ? std::vector<std::string>{} : std::move(install), present};
}

std::optional<std::string> which(const std::string& command) {
    auto output = process::capture({agents::login_shell(), "-lc", "command -v " + text::shell_quoted(command)});
    if (!output || output->status != 0) return std::nullopt;
    // The lines are views into this text, so it must outlive them.
    const std::string printed = text::valid_utf8(output->out);
    const auto found = text::lines(text::trim(printed));
    if (found.empty() || found.back().empty()) return std::nullopt;
    return std::string(found.back());
}

namespace {

std::string install_agent(const std::string& command) {
    if (command == "claude") return "npm i -g @anthropic-ai/claude-code";
    if (command == "codex") return "npm i -g @openai/codex";
    return fmt::format("install {} and put it on PATH", command);
}

// Where the login shell finds each agent; the agents the runner probes are present only as its health
// reports them: with the version their probe found.
Check agent_check(const std::string& command, const health::Agents& probed) {
    const auto path = which(command);
    if (!path) return Check::make(command, false, "missing (an agent CLI)", {install_agent(command)});
    if (command != "claude" && command != "codex") return Check::make(command, true, *path, {});
    const auto found = probed.find(command);
    const std::string asked = fmt::format("`{} --version`", command);
    if (found == probed.end())
        return Check::make(command, false, fmt::format("{}: {} gave no version", *path, asked),
                           {fmt::format("make {} print its version", asked)});
    const health::AgentState& state = found->second;
    if (state.hung)
        return Check::make(command, false,
                           fmt::format("{}: {} did not answer within {}s", *path, asked, health::kProbeLimit.count()),
                           {fmt::format("make {} print its version and end", asked)});
    const char* sign_in = state.signed_in.value_or(false) ? "signed in" : "not signed in";
    return Check::make(command, true, fmt::format("{} {} ({})", *path, state.version.value_or(""), sign_in), {});
}

}  // namespace

bool browser_installed(const fs::path& home) {
    std::error_code ec;
    for (fs::directory_iterator it(browser_cache(home), ec), end; !ec && it != end; it.increment(ec))
        if (text::starts_with(text::valid_utf8(it->path().filename().native()), "chromium")) return true;
    return false;
}

namespace {

std::string shown(const fs::path& path, const fs::path& home) {
    const auto relative = path.lexically_relative(home);
    return !home.empty() && !relative.empty() && !relative.native().starts_with("..") ? "~/" + relative.string()
                                                                                      : path.string();
}

// One item for a path of the runner's: present when it is what it should be and its mode has none of
// `forbidden`'s bits.
std::optional<Check> mode_check(std::string name, const fs::path& path, const fs::path& home, bool folder,
                                mode_t forbidden, mode_t wanted, std::string_view why) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    const std::string where = shown(path, home);
    const std::string fix = fmt::format("chmod {:o} {}", wanted, where);
    const bool right_kind = folder ? S_ISDIR(status.st_mode) || S_ISLNK(status.st_mode) : S_ISREG(status.st_mode);
    if (!right_kind || status.st_uid != ::geteuid())
        return Check::make(std::move(name), false,
                           fmt::format("{}: not a {} of yours", where, folder ? "folder" : "regular file"),
                           {fmt::format("move {} away and enroll again", where)});
    struct stat target = status;
    if (S_ISLNK(status.st_mode) && (::stat(path.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)))
        return Check::make(std::move(name), false, fmt::format("{}: a link to no folder", where), {fix});
    const mode_t mode = target.st_mode & 07777;
    const bool fine = (mode & forbidden) == 0;
    return Check::make(std::move(name), fine,
                       fine ? fmt::format("{} (mode {:04o})", where, mode)
                            : fmt::format("{} (mode {:04o}: {})", where, mode, why),
                       {fix});
}

}  // namespace

std::vector<Check> settings_checks(const fs::path& home) {
    std::vector<Check> checks;
    const fs::path folder = home / ".config/tarvo";
    if (auto check = mode_check("settings folder", folder, home, true, S_IWGRP | S_IWOTH, 0700,
                                "others can put files in it"))
        checks.push_back(std::move(*check));
    if (auto check = mode_check("settings file", folder / "runner.json", home, false, 077, 0600,
                                "others can read the runner's token"))
        checks.push_back(std::move(*check));
    return checks;
}

namespace {

// Whether the process holds open one of the lock files a runner of this home holds for its whole life:
// a runner is known by what it holds, whatever it was started as.
bool holds_a_runner_lock(std::int32_t pid, const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code unread;
        const fs::path open = fs::read_symlink(it->path(), unread);
        if (unread || open.parent_path() != folder) continue;
        const std::string name = open.filename().string();
        if (name.starts_with("runner") && name.ends_with(".lock")) return true;
    }
    return false;
}

}  // namespace

bool token_on_a_command_line(const fs::path& home) {
    const fs::path folder = home / ".config/tarvo";
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        struct stat owner {};
        if (::stat(it->path().c_str(), &owner) != 0 || owner.st_uid != ::geteuid()) continue;
        const auto pid = static_cast<std::int32_t>(std::stol(name));
        const auto argv = proc_files::words(pid, "cmdline");
        const bool given = argv.size() > 1 && std::any_of(argv.begin() + 1, argv.end(), [](std::string_view word) {
                               return word == "--token" || word.starts_with("--token=");
                           });
        if (given && holds_a_runner_lock(pid, folder)) return true;
    }
    return false;
}

std::vector<Check> collect(bool fix) {
    const char* home_variable = std::getenv("HOME");
    const fs::path home = home_variable ? home_variable : "";
    const bool root = text::trim(service::quiet({"id", "-u"}).value_or("")) == "0";
    const std::string sudo = root ? "" : "sudo ";
    std::optional<std::string> manager;
    for (const char* candidate : {"apt-get", "dnf", "yum", "brew"}) {
        if (which(candidate)) {
            manager = candidate;
            break;
        }
    }

    std::vector<Check> checks;
    struct Tool {
        const char* name;
        const char* why;
    };
    bool have_npx = false;
    for (const Tool tool : {Tool{"git", "worktrees and commits"}, Tool{"tmux", "agents run in tmux"},
                            Tool{"node", "agent CLIs and Playwright screenshots"},
                            Tool{"npx", "agent CLIs and Playwright screenshots"}}) {
        const auto path = which(tool.name);
        if (std::string_view(tool.name) == "npx") have_npx = path.has_value();
        checks.push_back(Check::make(tool.name, path.has_value(), path ? *path : fmt::format("missing ({})", tool.why),
                                     {install_command(manager, sudo, tool.name)}));
    }

    std::set<std::string> taken;
    const health::Agents probed = health::agents_now();
    for (const auto& agent : agent_config::load()) {
        if (agent.command.empty()) continue;
        const std::string command(text::trim(agent.command));
        if (command.empty() || !taken.insert(command).second) continue;
        checks.push_back(agent_check(command, probed));
    }

    bool browser = browser_installed(home);
    if (fix && have_npx && !browser) {
        std::cout << style::dim("Running") << " " << browser_command() << "\n" << std::flush;
        (void)process::run_visible({agents::login_shell(), "-lc", browser_command()});
        browser = browser_installed(home);
    }
    checks.push_back(Check::make("playwright browser", browser, browser ? "chromium" : "missing (screenshots for proofs)",
                                 {browser_command()}));

#if !defined(__APPLE__)
    // Without lingering the systemd user manager, and the runner with it, stops at logout.
    const std::string user = service::current_user();
    service::Linger linger = service::linger_enabled(user);
    if (fix && linger != service::Linger::On) {
        const auto step = service::linger_step(user, false);
        const auto* plan = std::get_if<service::LingerPlan>(&step);
        if (plan && std::holds_alternative<service::RunLinger>(*plan)) linger = service::Linger::On;
    }
    if (linger != service::Linger::Unknown)
        checks.push_back(Check::make("lingering", linger == service::Linger::On,
                                     linger == service::Linger::On ? "on" : "missing (the runner keeps running after logout)",
                                     {fmt::format("sudo loginctl enable-linger {}", user)}));
#endif
    for (auto& check : settings_checks(home)) checks.push_back(std::move(check));
    return checks;
}

std::string command_line_agents(const std::vector<agents::Agent>& agents) {
    std::string out;
    for (const auto& agent : agents) {
        if (agents::words_by(agent) != agents::WordsBy::command_line) continue;
        const auto where = agent.prompt.kind == agents::PromptMode::Kind::flag ? "after " + agent.prompt.flag
                                                                               : std::string("as its last argument");
        out += fmt::format("  {} ({})\n", agent.id, where);
    }
    if (out.empty()) return out;
    return "Agents of agents.toml that get a task's words on their command line, where every user of this machine "
           "can read them:\n" +
           out;
}

std::string report(const std::vector<Check>& checks) {
    std::string out;
    bool missing = false;
    for (const auto& check : checks) {
        out += fmt::format("  {} {}", check.present ? style::ok("\u2713") : style::warn("\u2717"), check.name);
        if (!check.detail.empty()) out += " " + style::dim(check.detail);
        out += "\n";
        missing = missing || !check.present;
    }
    if (missing) {
        out += "\n" + style::warn("Still needed:") + "\n";
        for (const auto& check : checks) {
            if (check.present) continue;
            out += "  " + style::bold(check.name) + "\n";
            for (const auto& command : check.install) out += "      " + command + "\n";
        }
    } else {
        out += "\n" + style::ok("Ready:") + " everything the runner needs is here.\n";
    }
    return out;
}

errors::Status run(bool fix) {
    const auto checks = collect(fix);
    std::cout << style::bold("tarvo-runner doctor") << "\n";
    std::cout << report(checks);
    if (const auto listed = command_line_agents(agent_config::load()); !listed.empty())
        std::cout << "\n"
                  << listed;
    // A token given as an option shows in every user's process list; its variable does not. Said only of
    // a runner here that was given one so.
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0' && token_on_a_command_line(home))
        std::cout << "\n" << style::dim(runner::doctor_note(runner::setting("token"))) << "\n";
    std::cout << std::flush;
    return {};
}

}  // namespace doctor

namespace runner {

namespace {

struct DoctorOptions {
    bool fix = false;
};

void declare_doctor(CLI::App& app, DoctorOptions& options, Declared&) {
    app.add_flag("--fix", options.fix,
                 "Also turn lingering on and install Playwright's libraries and browser, when that needs no password");
}

boost::asio::awaitable<errors::Result<int>> run_doctor(const DoctorOptions& options, const telemetry::Guard&) {
    co_return exit_status(doctor::run(options.fix));
}

}  // namespace

extern const Verb doctor_verb = verb<DoctorOptions, declare_doctor, run_doctor>({
    .name = "doctor",
    .help = "Check this machine has what sessions need (git, tmux, Node, the agent CLIs, Playwright, lingering on "
            "Linux) and list the command that installs anything missing",
});

}  // namespace runner
