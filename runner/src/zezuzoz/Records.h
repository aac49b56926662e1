#pragma once
// A project's task settings, a project and the task a session works on, as the factory sends them, and
// the report on a repository's settings file and the rules read from it, in "task.started".
#include <TarvoKit/Wire/RunnerMessageTaskReports.h>
#include <TarvoKit/Wire/TaskStart.h>

namespace zezuzoz {

using Settings = Wire::ProjectSettings;
using Project = Wire::TaskProject;
using TaskStart = Wire::TaskStart;
using FileReport = Wire::RunnerTaskFileReport;
using Rules = Wire::RunnerTaskRules;

}  // namespace zezuzoz
