#pragma once

// The changes of the sample organisation that the Changes tab shows without a signed-in factory:
// the changed files of two auth tasks, the commits and review threads of one of them, and hunks made
// up for files that come without any. Other tasks have no sample changes. The file and commit lists
// are built once and keep their hunk ids for the whole run; dates are counted back from `now`.

#include <TarvoKit/Client/DiffFile.h>
#include <TarvoKit/Wire/ReviewThreads.h>

#include <chrono>
#include <string>
#include <vector>

namespace ZezuzozData {

// The task's changed files; none for a task without sample changes.
const std::vector<DiffFile>& sampleFiles(const std::string& taskID);
// The task's commits, oldest first, dated 75, 50 and 25 minutes before `now`.
std::vector<DiffCommit> commits(const std::string& taskID, std::chrono::system_clock::time_point now);
// The changed files of one sample commit; none for any other hash or task.
std::vector<DiffFile> diff(const std::string& taskID, const std::string& sha);
// The task's pull request review threads, their comments dated back from `now`.
std::vector<Wire::ReviewThread> reviewThreads(const std::string& taskID, std::chrono::system_clock::time_point now);
// One hunk made up from the file's name, for a sample file that has none; a new hunk every call.
std::vector<DiffHunk> loadHunks(const DiffFile& file);

} // namespace ZezuzozData
