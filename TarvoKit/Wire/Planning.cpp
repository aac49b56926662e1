#include <TarvoKit/Wire/Planning.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::NewGoalIdea)
WIRE_CODING_INSTANTIATE(Wire::DraftLine)
WIRE_CODING_INSTANTIATE(Wire::Draft)
WIRE_CODING_INSTANTIATE(Wire::RepoSetupSuggestion)
WIRE_CODING_INSTANTIATE(Wire::RepoSetupRun)
WIRE_CODING_INSTANTIATE(Wire::ScoutRun)
WIRE_CODING_INSTANTIATE(Wire::Recurring)
WIRE_CODING_INSTANTIATE(Wire::GoalFollow)
