#include "cli/Options.h"

#include <cstdlib>

namespace runner {

namespace {

// The help's note on a setting's variable, with its value unless the setting is a secret.
std::string env_note(const Setting& row) {
    const std::string variable(row.variable);
    const char* value = std::getenv(variable.c_str());
    if (row.shown == Shown::secret || value == nullptr) return fmt::format(" [env: {}]", variable);
    return fmt::format(" [env: {}={}]", variable, value);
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

}  // namespace

CLI::Option* text_option(CLI::App& app, const std::string& name, std::optional<std::string>& target,
                         const std::string& value_name, const std::string& help) {
    return app.add_option_function<std::string>(name, [&target](const std::string& v) { target = v; }, help)
        ->type_name(value_name)
        ->option_text(value_name);
}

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

CLI::Option* setting_option(CLI::App& app, const Setting& row, std::string& target, std::string_view help) {
    const std::string value_name(row.value_name);
    target = std::string(row.default_value);
    return app.add_option(std::string(row.option), target, option_help(row, help))
        ->envname(std::string(row.variable))
        ->option_text(fmt::format("{} [default: {}]{}", value_name, row.default_value, env_note(row)));
}

void setting_flag(CLI::App& app, Declared& declared, const Setting& row, bool& target) {
    FlagFallback fallback{&row, &app, std::make_unique<bool>(false), &target};
    app.add_flag(std::string(row.option), *fallback.given, option_help(row, row.help))
        ->option_text(env_note(row).substr(1));
    declared.flag_fallbacks.push_back(std::move(fallback));
}

std::optional<std::string> apply_flag_fallbacks(const Declared& declared) {
    for (const FlagFallback& fallback : declared.flag_fallbacks) {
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

CLI::Option* tmux_socket(CLI::App& app, std::string& target, std::string_view help) {
    return setting_option(app, setting("tmux_socket"), target, help)->check(plain_name());
}

}  // namespace runner
