#include <TarvoKit/Wire/RunnerMessageTaskReports.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::RunnerMessageTaskStarted)
WIRE_CODING_INSTANTIATE(Wire::RunnerTaskFileReport)
WIRE_CODING_INSTANTIATE(Wire::RunnerTaskRules)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageTaskFinished)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageTaskChecksProved)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageTaskDiff)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageTaskMerged)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageTaskMergeCheck)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageTaskHandedOff)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageTaskProgress)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageTaskCleaned)
