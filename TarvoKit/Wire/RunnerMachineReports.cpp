#include <TarvoKit/Wire/RunnerMachineReports.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::RunnerAgentOffer)
WIRE_CODING_INSTANTIATE(Wire::RunnerCheckout)
WIRE_CODING_INSTANTIATE(Wire::RunnerWorktree)
WIRE_CODING_INSTANTIATE(Wire::RunnerWorktreeRepo)
WIRE_CODING_INSTANTIATE(Wire::RunnerGitState)
WIRE_CODING_INSTANTIATE(Wire::RunnerFolderEntry)
WIRE_CODING_INSTANTIATE(Wire::RunnerFileStat)
WIRE_CODING_INSTANTIATE(Wire::RunnerFileChunk)
WIRE_CODING_INSTANTIATE(Wire::RunnerFolderBranch)
WIRE_CODING_INSTANTIATE(Wire::RunnerFolderChange)
WIRE_CODING_INSTANTIATE(Wire::RunnerFolderFiles)
WIRE_CODING_INSTANTIATE(Wire::RunnerFolderStatus)
WIRE_CODING_INSTANTIATE(Wire::RunnerFolderDiff)
WIRE_CODING_INSTANTIATE(Wire::RunnerFolderRead)
