#include <TarvoZezuzoz/Models/Assignment/EffortRules.h>

#include <TarvoZezuzoz/Models/TaskState.h>

#include <algorithm>

namespace EffortRules {

std::vector<MenuEntry> menu(const std::vector<std::string>& efforts, const Wire::Boxed<std::string>& current)
{
    std::vector<MenuEntry> entries;
    for (const std::string& name : efforts)
        entries.push_back({MenuEntry::Kind::effort, name, current == name});
    if (!efforts.empty())
        entries.push_back({MenuEntry::Kind::divider, {}, false});
    entries.push_back({MenuEntry::Kind::newEffort, "New effort\u2026", false});
    if (current)
        entries.push_back({MenuEntry::Kind::none, "None", false});
    return entries;
}

std::string label(const Wire::Boxed<std::string>& effort)
{
    return effort.value_or("None");
}

std::string pickerHelp(const std::string& goalName)
{
    return "The bigger effort it's part of, shared with other tasks in " + goalName;
}

std::string progress(const std::vector<ZezuzozTask>& tasks)
{
    const auto counted = [](const ZezuzozTask& task) { return task.state != TaskState::cancelled && task.state != TaskState::closed; };
    const auto all = std::ranges::count_if(tasks, counted);
    const auto merged = std::ranges::count_if(tasks, [](const ZezuzozTask& task) { return task.state == TaskState::merged; });
    return std::to_string(merged) + " of " + std::to_string(all) + " merged";
}

std::string rowHelp(const ZezuzozTask& task)
{
    return task.id + " \u00B7 " + std::string(::label(task.state));
}

std::string chipHelp(const std::string& effort)
{
    return "Part of the " + effort + " effort";
}

} // namespace EffortRules
