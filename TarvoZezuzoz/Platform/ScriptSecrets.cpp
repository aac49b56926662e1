#include <TarvoZezuzoz/Platform/ScriptSecrets.h>

#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>

#include <cstdlib>
#include <cstring>

namespace ScriptSecrets {

std::optional<std::string> variableFor(std::string_view name)
{
    if (name.empty() || SettingsRules::secretProblem(name, {}))
        return std::nullopt;
    return std::string(variablePrefix) + std::string(name);
}

std::optional<std::string> take(std::string_view name)
{
    const std::optional<std::string> variable = variableFor(name);
    if (!variable)
        return std::nullopt;
    char* held = std::getenv(variable->c_str());
    if (!held)
        return std::nullopt;
    std::optional<std::string> value(held);
    // The bytes getenv points at are the environment's own, the first environment's for a variable
    // the app was started with, which /proc shows this user: they are overwritten before they go.
    std::memset(held, 0, std::strlen(held));
    unsetenv(variable->c_str());
    if (value->empty())
        return std::nullopt;
    return value;
}

} // namespace ScriptSecrets
