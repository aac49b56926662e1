#pragma once

// The values of secrets that a demo script saves. A script travels on the command line, which every
// user of the computer sees in the process list, and its steps may be logged, so a step names only
// the secret ("secret:save:NPM_TOKEN") and its value waits in the environment variable
// TARVO_SCRIPT_SECRET_NPM_TOKEN, which only this user can read. Reading the value takes it out of
// the environment and overwrites it there, so no program the app starts later inherits it and the
// process's first environment no longer holds it.

#include <optional>
#include <string>
#include <string_view>

namespace ScriptSecrets {

inline constexpr std::string_view variablePrefix = "TARVO_SCRIPT_SECRET_";

// The variable holding the value of the secret `name`; none for a name that is no secret's name.
std::optional<std::string> variableFor(std::string_view name);
// The value waiting for the secret `name`, taken out of the environment; none when no value waits.
std::optional<std::string> take(std::string_view name);

} // namespace ScriptSecrets
