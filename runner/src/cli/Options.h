#pragma once
// The option makers the verbs declare their options with: a setting's option with its variable and
// default shown in the help, plain text options, whole numbers and the tmux server's name.
#include "cli/SettingRows.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

// A flag setting whose variable is read only when the flag is not given, and must then say true or false.
struct FlagFallback {
    const Setting* row;
    const CLI::App* command;
    std::unique_ptr<bool> given;  // held apart, so the parser's reference stays valid as the list grows
    bool* target;
};

// What declaring the verbs' options leaves to be done once the command line is parsed.
struct Declared {
    std::vector<FlagFallback> flag_fallbacks;
    // Where the words after `--` go, for the verb that runs them as a command.
    std::vector<std::string>* command = nullptr;
};

CLI::Option* text_option(CLI::App& app, const std::string& name, std::optional<std::string>& target,
                         const std::string& value_name, const std::string& help);

// A setting without a default: absent unless the option or its variable gives it. Without `help`, the
// setting's own.
CLI::Option* setting_option(CLI::App& app, const Setting& row, std::optional<std::string>& target,
                            std::string_view help);
CLI::Option* setting_option(CLI::App& app, const Setting& row, std::optional<std::string>& target);

// A setting with a default, which the option or its variable replaces.
CLI::Option* setting_option(CLI::App& app, const Setting& row, std::string& target, std::string_view help);

// A flag setting; its variable is read once the command line is parsed (`apply_flag_fallbacks`).
void setting_flag(CLI::App& app, Declared& declared, const Setting& row, bool& target);

// Flags not given on the command line take their variable's word, or their default; a word that is
// neither true nor false is the error returned.
std::optional<std::string> apply_flag_fallbacks(const Declared& declared);

// The runner's tmux server name, which must be a plain name.
CLI::Option* tmux_socket(CLI::App& app, std::string& target, std::string_view help);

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

}  // namespace runner
