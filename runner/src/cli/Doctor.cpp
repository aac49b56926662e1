#include "cli/Doctor.h"

#include "agent_config/AgentConfig.h"
#include "base/Process.h"
#include "base/Style.h"
#include "base/Text.h"
#include "cli/SettingRows.h"
#include "health/Sampler.h"
#include "service/Service.h"

#include <cstdlib>
#include <fmt/format.h>
#include <iostream>
#include <set>

namespace fs = std::filesystem;

namespace doctor {

namespace {

std::string shell_quote(const std::string& word) {
    std::string out = "'";
    for (const char c : word) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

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
    auto output = process::capture({agents::login_shell(), "-lc", "command -v " + shell_quote(command)});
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
    return checks;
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
    // A secret given as an option shows in every user's process list; its variable does not.
    for (const runner::Setting& row : runner::setting_rows)
        if (const std::string note = runner::doctor_note(row); !note.empty())
            std::cout << "\n" << style::dim(note) << "\n";
    std::cout << std::flush;
    return {};
}

}  // namespace doctor
