#pragma once
// Laying a repository's ".zezuzoz.toml" over the factory's settings for its project.
//
// The file lives on the task's branch, where the agent can edit it. So it may change how a task is set up
// and described, but it may only tighten the factory's risk rules: its high-risk paths are added to the
// factory's, its changed-lines limit counts only when it is smaller (or the factory set none), and it can
// switch automatic merging off but never back on.
#include "zezuzoz/Records.h"

#include <string>
#include <variant>

namespace zezuzoz {

// What looking for the file gave: no file, its text, or why it could not be used.
struct NoFile {};
struct FileText {
    std::string text;
};
struct FileFailure {
    std::string text;
};
using FileOutcome = std::variant<NoFile, FileText, FileFailure>;

struct Overlaid {
    Settings settings;
    FileReport report;
};

// The project's settings with the file's keys put in, and what the file did. The project is not changed;
// a file that cannot be used changes no setting and is logged with the project's repository.
Overlaid with_file(const Project& project, const FileOutcome& outcome);

}  // namespace zezuzoz
