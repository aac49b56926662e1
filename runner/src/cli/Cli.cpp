#include "cli/Cli.h"

#include "base/Version.h"
#include "cli/SettingRows.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <cstdlib>
#include <fmt/format.h>
#include <memory>
#include <sstream>

namespace runner {

namespace {

constexpr const char* example_url = "https://factory.example.com";

const char* const about = "Connects this machine to your Tarvo Zezuzoz and runs its agent sessions";
const char* const long_about =
    "Connects this machine to your Tarvo Zezuzoz and runs its agent sessions.\n\n"
    "`tarvo-runner run` runs the runner. Settings come from flags and TARVO_* variables first, then from "
    "~/.config/tarvo/runner.json (written by `tarvo-runner enroll`).";
const char* const after_help =
    "Run `tarvo-runner run` to start the runner, or `tarvo-runner install` to run it at login;\n"
    "`tarvo-runner stop` and `tarvo-runner start` then stop and start that service.\n"
    "`tarvo-runner uninstall --unenroll` removes the service and binary and takes this machine out of the factory.";

// A flag setting whose variable is read only when the flag is not given, and must then say true or false.
struct FlagFallback {
    const Setting* row;
    const CLI::App* command;
    std::unique_ptr<bool> given;  // held apart, so the parser's reference stays valid as the list grows
    bool* target;
};

// Everything the options write into while the parser runs.
struct Storage {
    std::vector<FlagFallback> flag_fallbacks;
    Cmd::Run run;
    Cmd::Enroll enroll;
    Cmd::Install install;
    Cmd::Uninstall uninstall;
    Cmd::Unenroll unenroll;
    Cmd::Doctor doctor;
    Cmd::Status status;
    Cmd::Start start;
    Cmd::Stop stop;
    Cmd::SentryTest sentry_test;
    Cmd::Update update;
    SecretsCmd::Pull pull;
    std::string pull_out;
    SecretsCmd::List list;
    Cmd::Lock lock;
    Cmd::Locks locks;
};

// The help's note on a setting's variable, with its value unless the setting is a secret.
std::string env_note(const Setting& row) {
    const std::string variable(row.variable);
    const char* value = std::getenv(variable.c_str());
    if (row.shown == Shown::secret || value == nullptr) return fmt::format(" [env: {}]", variable);
    return fmt::format(" [env: {}={}]", variable, value);
}

CLI::Option* text_option(CLI::App& app, const std::string& name, std::optional<std::string>& target,
                         const std::string& value_name, const std::string& help) {
    return app.add_option_function<std::string>(name, [&target](const std::string& v) { target = v; }, help)
        ->type_name(value_name)
        ->option_text(value_name);
}

// A setting without a default: absent unless the option or its variable gives it.
CLI::Option* setting_option(CLI::App& app, const Setting& row, std::optional<std::string>& target,
                            std::string_view help) {
    const std::string value_name(row.value_name);
    return text_option(app, std::string(row.option), target, value_name, option_help(row, help))
        ->envname(std::string(row.variable))
        ->option_text(value_name + env_note(row));
}

CLI::Option* setting_option(CLI::App& app, const Setting& row, std::optional<std::string>& target) {
    return setting_option(app, row, target, row.help);
}

// A setting with a default (the target's initial value), which the option or its variable replaces.
CLI::Option* setting_option(CLI::App& app, const Setting& row, std::string& target, std::string_view help) {
    const std::string value_name(row.value_name);
    return app.add_option(std::string(row.option), target, option_help(row, help))
        ->envname(std::string(row.variable))
        ->option_text(fmt::format("{} [default: {}]{}", value_name, row.default_value, env_note(row)));
}

// A flag setting; its variable is read once the command line is parsed (`apply_flag_fallbacks`).
void setting_flag(CLI::App& app, Storage& s, const Setting& row, bool& target) {
    FlagFallback fallback{&row, &app, std::make_unique<bool>(false), &target};
    app.add_flag(std::string(row.option), *fallback.given, option_help(row, row.help))
        ->option_text(env_note(row).substr(1));
    s.flag_fallbacks.push_back(std::move(fallback));
}

// Only plain decimal digits whose value lies from `low` to `high`. The parser's own conversion to an
// unsigned kind lets a minus sign through and wraps values past the kind's range.
template <class Unsigned>
CLI::Validator whole_number(Unsigned low, Unsigned high = std::numeric_limits<Unsigned>::max()) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            const char* end = text.data() + text.size();
            Unsigned value{};
            const auto [stop, failed] = std::from_chars(text.data(), end, value);
            const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (digits && failed == std::errc() && stop == end && value >= low && value <= high) return {};
            return fmt::format("'{}' isn't a whole number from {} to {}", text, low, high);
        },
        "");
}

// The tmux server's name also names the hook socket's file in the runner's folder, so it must be a plain
// name: a slash or a dot-dot would put that socket anywhere.
CLI::Validator plain_name() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const bool plain = !text.empty() && text.size() <= 64 && text.front() != '.' &&
                               std::all_of(text.begin(), text.end(), [](char c) {
                                   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                          c == '-' || c == '_' || c == '.';
                               });
            if (plain) return {};
            return fmt::format("`{}` isn't a plain name: use up to 64 letters, digits, dashes, underscores and dots, "
                               "not starting with a dot",
                               text);
        },
        "");
}

CLI::Option* tmux_socket(CLI::App& app, std::string& target, std::string_view help) {
    return setting_option(app, setting("tmux_socket"), target, help)->check(plain_name());
}

// One row per subcommand, in the order the help lists them.
struct Row {
    const char* name;
    const char* help;
    const char* long_help;
    bool hidden;
    void (*define)(CLI::App&, Storage&);
    Cmd (*make)(Storage&, const CLI::App&);
};

const std::string url_help_enroll =
    fmt::format("The control plane, e.g. {} (http://127.0.0.1:8787 for local dev)", example_url);

const Row rows[] = {
    {"run", "Run the runner: connect to your Tarvo Zezuzoz and run its agent sessions", nullptr, false,
     [](CLI::App& app, Storage& s) {
         setting_option(app, setting("url"), s.run.args.url);
         setting_option(app, setting("token"), s.run.args.token);
         setting_option(app, setting("runner_id"), s.run.args.runner_id);
         setting_flag(app, s, setting("test"), s.run.args.test);
         tmux_socket(app, s.run.args.tmux_socket, setting("tmux_socket").help);
         app.add_flag("--force", s.run.args.force,
                      "Run even though the installed service is already running this machine's runner.json (the "
                      "service stops: the hub keeps the newest runner with a name)");
     },
     [](Storage& s, const CLI::App&) { return Cmd{s.run}; }},
    {"enroll", "Connect this machine to your account with a one-time code from the Tarvo Zezuzoz app or your factory's site", nullptr, false,
     [](CLI::App& app, Storage& s) {
         app.add_option("--url", s.enroll.url, url_help_enroll)->required()->type_name("URL")->option_text("URL");
         // Exactly one source of the code; the standard input keeps it out of the process list.
         auto* source = app.add_option_group("code");
         source->add_option("--code", s.enroll.code, "The one-time code that Add machine in the Tarvo Zezuzoz app or your factory's site shows (ABCD-EFGH)")
             ->type_name("CODE")
             ->option_text("CODE");
         source->add_flag("--code-stdin", s.enroll.code_stdin,
                          "Read the one-time code from the first line of the standard input");
         source->require_option(1);
         text_option(app, "--runner-id", s.enroll.runner_id, "RUNNER_ID",
                     "Name shown in the UI. Defaults to the short hostname");
         app.add_flag("--test", s.enroll.test,
                      "Enroll as a test runner (tucked away in the UI, never offered for new sessions)");
     },
     [](Storage& s, const CLI::App&) { return Cmd{s.enroll}; }},
    {"install", "Run the runner at login (launchd on macOS, systemd on Linux) from a copy of this binary",
     "Copies this binary to ~/.local/share/tarvo/bin/tarvo-runner and points the service at that copy, which then "
     "keeps itself up to date. A runner from the tarvo-runner package enables the package's systemd user unit "
     "instead, and the package manager updates it.",
     false,
     [](CLI::App& app, Storage& s) {
         app.add_flag("--dry-run", s.install.dry_run, "Print the copy, service file and commands instead of installing");
     },
     [](Storage& s, const CLI::App&) { return Cmd{s.install}; }},
    {"uninstall", "Stop the runner service and remove it, along with the installed binary",
     "Repos and worktrees under ~/.local/share/tarvo/repos are always kept.", false,
     [](CLI::App& app, Storage& s) {
         app.add_flag("--dry-run", s.uninstall.dry_run, "Print what would be removed instead of removing it");
         app.add_flag("--unenroll", s.uninstall.unenroll,
                      "Also unenroll: remove this machine from the factory and delete runner.json");
     },
     [](Storage& s, const CLI::App&) { return Cmd{s.uninstall}; }},
    {"unenroll", "Remove this machine from the factory, revoke its token and delete ~/.config/tarvo/runner.json",
     nullptr, false,
     [](CLI::App& app, Storage& s) {
         app.add_flag("--dry-run", s.unenroll.dry_run, "Print what would happen instead of doing it");
         app.add_flag("--local-only", s.unenroll.local_only,
                      "Only delete runner.json, without telling the server (for a machine that's offline for good). "
                      "It stays listed under Machines in the Tarvo Zezuzoz app until removed there");
     },
     [](Storage& s, const CLI::App&) { return Cmd{s.unenroll}; }},
    {"doctor",
     "Check this machine has what sessions need (git, tmux, Node, the agent CLIs, Playwright, lingering on Linux) "
     "and list the command that installs anything missing",
     nullptr, false,
     [](CLI::App& app, Storage& s) {
         app.add_flag("--fix", s.doctor.fix,
                      "Also turn lingering on and install Playwright's libraries and browser, when that needs no "
                      "password");
     },
     [](Storage& s, const CLI::App&) { return Cmd{s.doctor}; }},
    {"status", "Show this machine's enrollment, the installed binary, and whether the service is running", nullptr,
     false,
     [](CLI::App& app, Storage& s) {
         setting_option(app, setting("url"), s.status.url,
                        "The control plane to check for updates. Defaults to runner.json's");
     },
     [](Storage& s, const CLI::App&) { return Cmd{s.status}; }},
    {"start", "Start the installed runner service in the background and wait for it to connect", nullptr, false,
     [](CLI::App& app, Storage& s) {
         app.add_flag("--dry-run", s.start.dry_run, "Print the commands instead of running them");
     },
     [](Storage& s, const CLI::App&) { return Cmd{s.start}; }},
    {"stop", "Stop the installed runner service, so nothing restarts it until `start` or the next login", nullptr,
     false,
     [](CLI::App& app, Storage& s) {
         app.add_flag("--dry-run", s.stop.dry_run, "Print the commands instead of running them");
     },
     [](Storage& s, const CLI::App&) { return Cmd{s.stop}; }},
    {"restart", "Restart the runner service and wait for it to connect again", nullptr, false,
     [](CLI::App&, Storage&) {}, [](Storage&, const CLI::App&) { return Cmd{Cmd::Restart{}}; }},
    {"sentry-test", "Send a test error to Sentry (when this build reports errors) and wait for it to go", nullptr, true,
     [](CLI::App& app, Storage& s) {
         setting_option(app, setting("url"), s.sentry_test.url,
                        "The factory whose org to tag it with (default: the enrolled one)");
     },
     [](Storage& s, const CLI::App&) { return Cmd{s.sentry_test}; }},
    {"update", "Replace this binary with the latest signed release",
     "Releases come from the control plane's /releases/ (or TARVO_UPDATE_URL). The release manifest must be signed "
     "with the built-in release key, and the download must match its size and sha256 and report the new version "
     "before it replaces this binary.",
     false,
     [](CLI::App& app, Storage& s) {
         setting_option(app, setting("url"), s.update.url, "The control plane to update from. Defaults to runner.json's");
         app.add_flag("--check", s.update.check,
                      "Only show the current and latest versions and whether an update is available");
         app.add_flag("--force", s.update.force,
                      "Install the latest release even if it isn't newer, or over a development build");
     },
     [](Storage& s, const CLI::App&) { return Cmd{s.update}; }},
    {"secrets",
     "A repo's secrets from the factory, for your own checkout",
     nullptr, false,
     [](CLI::App& app, Storage& s) {
         app.require_subcommand(1);
         auto* pull = app.add_subcommand(
             "pull", "Write the repo's secrets to a gitignored env file (.env.local at the checkout's root), mode 0600");
         text_option(*pull, "repo", s.pull.repo, "REPO",
                     "owner/name. Defaults to the GitHub repo behind this checkout's origin");
         pull->add_option("--out", s.pull_out, "Where to write them")->type_name("OUT")->option_text("OUT");
         pull->add_flag("--force", s.pull.force, "Write even when git doesn't say the file is ignored");
         tmux_socket(*pull, s.pull.tmux_socket,
                     "The runner's tmux server socket name, as `tarvo-runner run --tmux-socket` was given");
         auto* list = app.add_subcommand("list", "List the repo's secrets by name (no values)");
         text_option(*list, "repo", s.list.repo, "REPO", "");
         tmux_socket(*list, s.list.tmux_socket, "");
         app.add_subcommand("help", "Print this message or the help of the given subcommand(s)");
     },
     [](Storage& s, const CLI::App& app) {
         if (app.get_subcommand("pull")->parsed()) {
             if (!s.pull_out.empty()) s.pull.out = std::filesystem::path(s.pull_out);
             return Cmd{Cmd::Secrets{SecretsCmd{s.pull}}};
         }
         return Cmd{Cmd::Secrets{SecretsCmd{s.list}}};
     }},
    {"lock",
     "Run a command holding a slot of a shared resource lock (e.g. ios-simulator, rails-test-db), waiting in line "
     "first if others hold every slot. Without a runner, it runs the command unlocked",
     nullptr, false,
     [](CLI::App& app, Storage& s) {
         app.add_option("name", s.lock.name, "The resource, any name: everything that locks the same name takes turns")
             ->required()
             ->type_name("NAME")
             ->option_text("NAME");
         // No slots at all would queue every caller forever.
         app.add_option("--slots", s.lock.slots,
                        "How many may hold it at once, unless ~/.config/tarvo/locks.toml sets this machine's count")
             ->check(whole_number<std::uint32_t>(1))
             ->option_text("SLOTS [default: 1]");
         app.add_option_function<std::uint64_t>(
                "--timeout", [&s](const std::uint64_t& v) { s.lock.timeout = v; },
                "Give up (exit 1) after waiting this many seconds")
             ->check(whole_number<std::uint64_t>(0))
             ->type_name("TIMEOUT")
             ->option_text("TIMEOUT");
         tmux_socket(app, s.lock.tmux_socket, "");
         app.footer("Arguments:\n  COMMAND...  The command, after `--`");
     },
     [](Storage& s, const CLI::App&) { return Cmd{s.lock}; }},
    {"locks", "List shared resource locks on this machine, with who holds and waits for each", nullptr, false,
     [](CLI::App& app, Storage& s) { tmux_socket(app, s.locks.tmux_socket, ""); },
     [](Storage& s, const CLI::App&) { return Cmd{s.locks}; }},
    {"mcp",
     "The `agents` MCP server over stdio. Claude Code and Codex sessions start it themselves; it only works inside "
     "a session (it needs TARVO_SESSION_ID and TARVO_HOOK_SOCKET)",
     nullptr, false, [](CLI::App&, Storage&) {}, [](Storage&, const CLI::App&) { return Cmd{Cmd::Mcp{}}; }},
};

// The help flag's own line: a command with a long description says, in its short help, that there is more.
std::string help_flag_text(bool long_help, bool has_long_description) {
    return !long_help && has_long_description ? "Print help (see more with '--help')" : "Print help";
}

// The whole command definition, built afresh for each parse because it reads the environment.
struct Definition {
    CLI::App app;
    Storage storage;
    std::vector<CLI::App*> subcommands;  // parallel to rows

    Definition(const std::string& program, bool long_help) : app(long_help ? long_about : about, program) {
        app.set_help_flag("-h,--help", help_flag_text(long_help, true));
        app.set_version_flag("-V,--version", fmt::format("tarvo-runner {}", version::number), "Print version");
        app.footer(after_help);
        app.get_formatter()->column_width(24);
        for (const Row& row : rows) {
            const char* description = long_help && row.long_help ? row.long_help : row.help;
            std::string text = description;
            if (long_help && row.long_help) text = std::string(row.help) + ".\n\n" + row.long_help;
            auto* sub = app.add_subcommand(row.name, text);
            sub->set_help_flag("-h,--help", help_flag_text(long_help, row.long_help != nullptr));
            if (row.hidden) sub->group("");
            row.define(*sub, storage);
            subcommands.push_back(sub);
        }
        app.add_subcommand("help", "Print this message or the help of the given subcommand(s)")
            ->set_help_flag("-h,--help", help_flag_text(long_help, false));
    }
};

// The help of a subcommand, its usage line naming the whole chain of commands above it.
std::string full_help(const CLI::App& app) {
    std::string prev;
    for (const CLI::App* parent = app.get_parent(); parent != nullptr; parent = parent->get_parent())
        prev = prev.empty() ? parent->get_name() : parent->get_name() + " " + prev;
    return app.help(prev);
}

std::string usage_line(const CLI::App& app) {
    std::istringstream help(full_help(app));
    std::string line;
    while (std::getline(help, line))
        if (line.rfind("Usage:", 0) == 0) return line;
    return "";
}

const CLI::App* deepest(const CLI::App& app) {
    const CLI::App* at = &app;
    for (;;) {
        const auto chosen = at->get_subcommands();
        if (chosen.empty()) return at;
        at = chosen.front();
    }
}

Parsed parse_error(const CLI::App& app, const std::string& message) {
    const CLI::App* failing = deepest(app);
    return Parsed{std::nullopt, 2, "",
                  fmt::format("error: {}\n\n{}\n\nFor more information, try '--help'.\n", message, usage_line(*failing))};
}

// Flags not given on the command line take their variable's word, or their default.
std::optional<std::string> apply_flag_fallbacks(const Storage& s) {
    for (const FlagFallback& fallback : s.flag_fallbacks) {
        if (!fallback.command->parsed()) continue;
        if (*fallback.given) {
            *fallback.target = true;
            continue;
        }
        const std::string variable(fallback.row->variable);
        const char* given = std::getenv(variable.c_str());
        const std::string value = given ? given : std::string(fallback.row->default_value);
        if (value != "true" && value != "false")
            return fmt::format("invalid value '{}' for '{}' from {}: use true or false", value, fallback.row->option,
                               variable);
        *fallback.target = value == "true";
    }
    return std::nullopt;
}

// `help a b` prints the help of subcommand `b` of `a`; an unknown name is a parse error.
Parsed help_for(const CLI::App& top, const std::vector<std::string>& words, const std::string& program) {
    if (words.empty() && top.get_parent() == nullptr) {
        // A fresh definition: this one has `help` chosen, and its help would describe `help` itself.
        Definition fresh(program, true);
        return Parsed{std::nullopt, 0, fresh.app.help(), ""};
    }
    const CLI::App* at = &top;
    for (const auto& word : words) {
        const CLI::App* next = nullptr;
        for (const CLI::App* sub : at->get_subcommands([](const CLI::App*) { return true; }))
            if (sub->get_name() == word) next = sub;
        if (next == nullptr)
            return Parsed{std::nullopt, 2, "",
                          fmt::format("error: unrecognized subcommand '{}'\n\n{}\n\nFor more information, try "
                                      "'--help'.\n",
                                      word, usage_line(*at))};
        at = next;
    }
    return Parsed{std::nullopt, 0, full_help(*at), ""};
}

}  // namespace

Parsed parse(const std::vector<std::string>& words, const std::string& program) {
    bool long_help = !words.empty() && words.front() == "help";
    std::vector<std::string> before_dashes = words;
    std::vector<std::string> command_words;
    bool dashes = false;
    if (!words.empty() && words.front() == "lock") {
        const auto split = std::find(words.begin(), words.end(), "--");
        if (split != words.end()) {
            dashes = true;
            before_dashes.assign(words.begin(), split);
            command_words.assign(split + 1, words.end());
        }
    }
    for (const auto& word : before_dashes) long_help = long_help || word == "--help";

    Definition definition(program, long_help);
    Storage& s = definition.storage;
    // `help` takes names, not options: `help lock` must not start parsing `lock`.
    if (!words.empty() && words.front() == "help")
        return help_for(definition.app, std::vector<std::string>(words.begin() + 1, words.end()), program);
    if (words.size() >= 2 && words[0] == "secrets" && words[1] == "help")
        return help_for(*definition.app.get_subcommand("secrets"), std::vector<std::string>(words.begin() + 2, words.end()),
                        program);
    std::vector<std::string> reversed(before_dashes.rbegin(), before_dashes.rend());
    try {
        definition.app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return Parsed{std::nullopt, 0, full_help(*deepest(definition.app)), ""};
    } catch (const CLI::CallForVersion& e) {
        return Parsed{std::nullopt, 0, std::string(e.what()) + "\n", ""};
    } catch (const CLI::ParseError& e) {
        const CLI::App* secrets = definition.app.get_subcommand("secrets");
        if (secrets->parsed() && secrets->get_subcommands().empty())
            return Parsed{std::nullopt, 2, "", full_help(*secrets)};
        return parse_error(definition.app, e.what());
    }

    if (auto problem = apply_flag_fallbacks(s)) return parse_error(definition.app, *problem);
    Cli cli;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (!definition.subcommands[i]->parsed()) continue;
        const std::string name = rows[i].name;
        if (name == "lock") {
            if (!dashes || command_words.empty())
                return parse_error(definition.app, "the command is required after `--` (lock NAME -- COMMAND...)");
            s.lock.command = command_words;
        }
        cli.cmd = rows[i].make(s, *definition.subcommands[i]);
        return Parsed{cli, 0, "", ""};
    }
    if (dashes) return parse_error(definition.app, "unexpected `--`");
    return Parsed{cli, 0, "", ""};
}

std::string short_help(const std::string& program) {
    Definition definition(program, false);
    return definition.app.help();
}

}  // namespace runner
