#pragma once

// The size of a task's change, one figure for the list, the board and the task page's Changes tab:
// the sums over its files once they are loaded, else the factory's line counts.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Client/DiffFile.h>

#include <optional>
#include <vector>

// None for loaded files that change nothing, or for a task without counts whose files are not loaded.
std::optional<LineCounts> changeSize(const ZezuzozTask& task, const std::vector<DiffFile>& files, bool filesLoaded);
