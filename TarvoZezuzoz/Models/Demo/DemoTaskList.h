#pragma once

// The task list demo mode starts from: the sample tasks and the tasks waiting for a machine, each
// given what the other sample tables hold for its id.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <optional>
#include <string>
#include <vector>

namespace DemoTaskList {

// `diagramSource`, when given, replaces the source of every sample diagram.
std::vector<ZezuzozTask> build(const std::optional<std::string>& diagramSource);

} // namespace DemoTaskList
