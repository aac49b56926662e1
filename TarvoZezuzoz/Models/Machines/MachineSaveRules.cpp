#include <TarvoZezuzoz/Models/Machines/MachineSaveRules.h>

#include <algorithm>

namespace MachineSaveRules {

namespace {

bool isBlank(const std::string& text)
{
    return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// The machine the sheet opened on, when it is still in the list.
std::vector<Machine>::const_iterator edited(const std::vector<Machine>& machines, const std::optional<std::string>& editing)
{
    return editing ? std::ranges::find(machines, *editing, &Machine::id) : machines.end();
}

} // namespace

std::optional<std::string> refusal(const std::vector<Machine>& machines, const Machine& machine,
                                   const std::optional<std::string>& editing)
{
    if (isBlank(machine.id))
        return std::string("Give the machine a name.");
    const auto opened = edited(machines, editing);
    const bool taken = std::ranges::any_of(machines, [&](const Machine& other) {
        return other.id == machine.id && (opened == machines.end() || &other != &*opened);
    });
    if (taken)
        return "Another machine is already called " + machine.id + ".";
    return std::nullopt;
}

std::vector<Machine> saved(std::vector<Machine> machines, Machine machine, const std::optional<std::string>& editing)
{
    const auto opened = editing ? std::ranges::find(machines, *editing, &Machine::id) : machines.end();
    if (opened == machines.end())
        machines.push_back(std::move(machine));
    else
        *opened = std::move(machine);
    return machines;
}

} // namespace MachineSaveRules
