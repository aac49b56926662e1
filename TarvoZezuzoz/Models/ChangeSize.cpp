#include <TarvoZezuzoz/Models/ChangeSize.h>

std::optional<LineCounts> changeSize(const ZezuzozTask& task, const std::vector<DiffFile>& files, bool filesLoaded)
{
    if (!filesLoaded)
        return task.diff;
    if (files.empty())
        return std::nullopt;
    LineCounts sums;
    for (const DiffFile& file : files) {
        sums.added += int(file.added());
        sums.removed += int(file.removed());
    }
    return sums;
}
