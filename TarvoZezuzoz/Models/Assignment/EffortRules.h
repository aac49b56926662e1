#pragma once

// An effort is the name a task carries in `effort`: tasks of one goal with equal names form one.
// What the effort picker lists, and the progress, rows and help texts that show an effort.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/Boxed.h>

#include <string>
#include <vector>

namespace EffortRules {

// One entry of the picker's menu, in order: the goal's efforts, a divider when there are any,
// "New effort…", and "None" when the task has an effort.
struct MenuEntry {
    enum class Kind { effort, divider, newEffort, none };
    Kind kind = Kind::effort;
    std::string name;
    // The task's own effort, shown with a check mark.
    bool checked = false;

    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};
std::vector<MenuEntry> menu(const std::vector<std::string>& efforts, const Wire::Boxed<std::string>& current);

// The picker's closed label: the effort, or "None".
std::string label(const Wire::Boxed<std::string>& effort);
std::string pickerHelp(const std::string& goalName);

// "n of m merged": cancelled and closed tasks count in neither number.
std::string progress(const std::vector<ZezuzozTask>& tasks);
// The row's help: id, " · ", the state's label.
std::string rowHelp(const ZezuzozTask& task);
std::string chipHelp(const std::string& effort);

} // namespace EffortRules
