#include "cli/Cli.h"

#include "base/Version.h"
#include "cli/Options.h"
#include "cli/Verb.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fmt/format.h>
#include <sstream>

namespace runner {

// Each verb's row, defined in the verb's own file.
extern const Verb run_verb, enroll_verb, install_verb, uninstall_verb, unenroll_verb, doctor_verb, status_verb,
    start_verb, stop_verb, restart_verb, sentry_test_verb, update_verb, secrets_verb, lock_verb, locks_verb, mcp_verb;

namespace {

const char* const about = "Connects this machine to your Tarvo Zezuzoz and runs its agent sessions";
const char* const long_about =
    "Connects this machine to your Tarvo Zezuzoz and runs its agent sessions.\n\n"
    "`tarvo-runner run` runs the runner. Settings come from flags and TARVO_* variables first, then from "
    "~/.config/tarvo/runner.json (written by `tarvo-runner enroll`).";
const char* const after_help =
    "Run `tarvo-runner run` to start the runner, or `tarvo-runner install` to run it at login;\n"
    "`tarvo-runner stop` and `tarvo-runner start` then stop and start that service.\n"
    "`tarvo-runner uninstall --unenroll` removes the service and binary and takes this machine out of the factory.";

// The verbs in the order the help lists them.
const Verb* const verbs[] = {
    &run_verb,  &enroll_verb,  &install_verb, &uninstall_verb,   &unenroll_verb, &doctor_verb,  &status_verb, &start_verb,
    &stop_verb, &restart_verb, &sentry_test_verb, &update_verb, &secrets_verb,  &lock_verb,    &locks_verb,  &mcp_verb,
};

// The verb a command line's first word names, if any.
const Verb* verb_named(const std::string& word) {
    const auto found = std::find_if(std::begin(verbs), std::end(verbs), [&word](const Verb* verb) { return verb->name == word; });
    return found == std::end(verbs) ? nullptr : *found;
}

// The help flag's own line: a command with a long description says, in its short help, that there is more.
std::string help_flag_text(bool long_help, bool has_long_description) {
    return !long_help && has_long_description ? "Print help (see more with '--help')" : "Print help";
}

// The whole command definition, built afresh for each parse because it reads the environment.
struct Definition {
    CLI::App app;
    Declared declared;
    std::vector<CLI::App*> commands;  // parallel to verbs
    std::vector<std::any> options;    // parallel to verbs: the records their options fill

    Definition(const std::string& program, bool long_help) : app(long_help ? long_about : about, program) {
        app.set_help_flag("-h,--help", help_flag_text(long_help, true));
        app.set_version_flag("-V,--version", fmt::format("tarvo-runner {}", version::number), "Print version");
        app.footer(after_help);
        app.get_formatter()->column_width(24);
        for (const Verb* verb : verbs) {
            std::string text = verb->help;
            if (long_help && verb->long_help) text = std::string(verb->help) + ".\n\n" + verb->long_help;
            auto* command = app.add_subcommand(verb->name, text);
            command->set_help_flag("-h,--help", help_flag_text(long_help, verb->long_help != nullptr));
            if (verb->hidden) command->group("");
            options.push_back(verb->declare(*command, declared));
            commands.push_back(command);
        }
        app.add_subcommand("help", "Print this message or the help of the given subcommand(s)")
            ->set_help_flag("-h,--help", help_flag_text(long_help, false));
    }

    // The command of the verb named `word` when that verb has verbs of its own under it.
    const CLI::App* verb_of_verbs(const std::string& word) const {
        for (const CLI::App* command : commands)
            if (command->get_name() == word && command->get_require_subcommand_min() > 0) return command;
        return nullptr;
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
    const Verb* first = words.empty() ? nullptr : verb_named(words.front());
    if (first != nullptr && first->command_usage != nullptr) {
        const auto split = std::find(words.begin(), words.end(), "--");
        if (split != words.end()) {
            dashes = true;
            before_dashes.assign(words.begin(), split);
            command_words.assign(split + 1, words.end());
        }
    }
    for (const auto& word : before_dashes) long_help = long_help || word == "--help";

    Definition definition(program, long_help);
    // `help` takes names, not options: `help lock` must not start parsing `lock`.
    if (!words.empty() && words.front() == "help")
        return help_for(definition.app, std::vector<std::string>(words.begin() + 1, words.end()), program);
    if (words.size() >= 2 && words[1] == "help")
        if (const CLI::App* verbs_under = definition.verb_of_verbs(words[0]))
            return help_for(*verbs_under, std::vector<std::string>(words.begin() + 2, words.end()), program);
    std::vector<std::string> reversed(before_dashes.rbegin(), before_dashes.rend());
    try {
        definition.app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return Parsed{std::nullopt, 0, full_help(*deepest(definition.app)), ""};
    } catch (const CLI::CallForVersion& e) {
        return Parsed{std::nullopt, 0, std::string(e.what()) + "\n", ""};
    } catch (const CLI::ParseError& e) {
        // A verb of verbs given none of them shows what it offers.
        for (const CLI::App* command : definition.commands)
            if (command->parsed() && command->get_require_subcommand_min() > 0 && command->get_subcommands().empty())
                return Parsed{std::nullopt, 2, "", full_help(*command)};
        return parse_error(definition.app, e.what());
    }

    if (auto problem = apply_flag_fallbacks(definition.declared)) return parse_error(definition.app, *problem);
    Cli cli;
    for (std::size_t i = 0; i < std::size(verbs); ++i) {
        if (!definition.commands[i]->parsed()) continue;
        if (verbs[i]->command_usage != nullptr) {
            if (!dashes || command_words.empty())
                return parse_error(definition.app, fmt::format("the command is required after `--` ({})",
                                                               verbs[i]->command_usage));
            *definition.declared.command = command_words;
        }
        cli.chosen = Chosen{verbs[i], definition.options[i]};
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
