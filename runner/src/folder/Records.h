#pragma once
// The answers of the folder view's requests, as "folder.result" carries them.
#include <TarvoKit/Wire/RunnerMachineReplies.h>

namespace folder {

using Branch = Wire::RunnerFolderBranch;
using Change = Wire::RunnerFolderChange;
using Files = Wire::RunnerFolderFiles;
// Its branch's keys travel flat beside its own.
using Status = Wire::RunnerFolderStatus;
using Diff = Wire::RunnerFolderDiff;
using Read = Wire::RunnerFolderRead;

// The answer to any one of the requests.
using Payload = Wire::RunnerFolderAnswer;

}  // namespace folder
