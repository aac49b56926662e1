#pragma once
// The runner's settings that a command line option gives, with an environment variable to fall back on:
// one row each, read by the command line (option, value name, variable, default, help) and by `doctor`
// (how it speaks of the setting).
#include "base/RunnerVariables.h"

#include <array>
#include <string>
#include <string_view>

namespace runner {

// How the runner lets a setting's value show.
enum class Shown {
    // In the help's note on the variable.
    value,
    // Never: the help names the variable only, and both the help and `doctor` ask for the variable
    // rather than the option, which every user of the machine sees in the process list.
    secret,
};

struct Setting {
    std::string_view name;         // the field it fills
    std::string_view option;       // the long option
    std::string_view value_name;   // empty for a flag
    std::string_view variable;     // the environment variable read when the option is not given
    std::string_view default_value;  // empty when there is none
    std::string_view description;  // what it is, in a few words
    std::string_view help;         // the option's help where no subcommand words it its own way
    Shown shown = Shown::value;
};

inline constexpr std::array setting_rows{
    Setting{"url", "--url", "URL", "TARVO_URL", "", "control plane",
            "Control plane: a base URL (https://factory.example.com) or a full ws(s):// runner endpoint. Defaults "
            "to runner.json's; needed with an explicit token, except in a development build, which then uses a "
            "local development server"},
    Setting{"token", "--token", "TOKEN", "TARVO_TOKEN", "", "runner token",
            "Runner token. Defaults to the one saved by `tarvo-runner enroll`", Shown::secret},
    Setting{"runner_id", "--runner-id", "RUNNER_ID", "TARVO_RUNNER_ID", "", "runner id",
            "Name shown in the UI. Defaults to runner.json's, or the short hostname"},
    Setting{"test", "--test", "", "TARVO_TEST", "false", "test runner",
            "Marks this as a test runner (for example one an agent starts to try out changes). The UI tucks test "
            "runners away and won't start sessions on them"},
    Setting{"tmux_socket", "--tmux-socket", "TMUX_SOCKET", "TARVO_TMUX_SOCKET", "tarvo", "tmux server",
            "tmux server socket name (`tmux -L <name>`). Sessions live on this server"},
};

// Every setting's variable stays out of the sessions the runner starts.
consteval bool all_withheld_from_sessions() {
    for (const Setting& row : setting_rows)
        if (!runner_variables::is_runner_variable(row.variable)) return false;
    return true;
}
static_assert(all_withheld_from_sessions(), "a setting's variable is missing from kRunnerVariables");

// The row of a setting by its name, found while compiling: a name that is not in the table does not build.
consteval const Setting& setting(std::string_view name) {
    for (const Setting& row : setting_rows)
        if (row.name == name) return row;
    throw "no setting of that name";
}

// The option's help: the row's or the subcommand's own words, and for a secret the advice to give it
// through the variable.
std::string option_help(const Setting& row, std::string_view help);
// What `doctor` says of the setting, empty when it says nothing.
std::string doctor_note(const Setting& row);

}  // namespace runner
