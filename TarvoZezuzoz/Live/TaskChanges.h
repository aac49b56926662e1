#pragma once

// A task's whole diff and its commits, loaded for one change set (the task's diff key). An entry for
// another key is not the task's current changes; an empty answer is stored as empty; a failed load is
// marked failed and tried again on the next load of the same key.

#include <TarvoKit/Client/DiffFile.h>

#include <memory>
#include <string>
#include <vector>

enum class ChangesLoad { loading, loaded, failed };

struct TaskChanges {
    std::string diffKey;
    ChangesLoad diff = ChangesLoad::loading;
    DiffFileList files = std::make_shared<const std::vector<DiffFile>>();
    std::string commitsKey;
    ChangesLoad commits = ChangesLoad::loading;
    std::vector<DiffCommit> commitList;
};
