#pragma once

// The stage track's columns and notes, the look of a builds-on chip and the lists the chips edit:
// what the task page's stage track and builds-on row show, as plain rules.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct StageColumn {
    TaskState stage = TaskState::drafting;
    bool reached = false;
    bool current = false;
    // The one-line note under the column, when one applies.
    std::optional<std::string> note;
    // The note tells how the task ended (cancelled or closed) rather than where it stands.
    bool endNote = false;

    friend bool operator==(const StageColumn&, const StageColumn&) = default;
};

// `riskApprovals` is the number of plan approvals the task's risk assessment asks for, when it has
// one: the approval card counts against the same number.
std::vector<StageColumn> stageColumns(const ZezuzozTask& task, std::optional<int> riskApprovals);
// The note under the current stage.
std::string currentStageNote(const ZezuzozTask& task, std::optional<int> riskApprovals);

// The dependency chip for `id` given what the task list knows of it.
struct DependencyChipLook {
    enum class Tone { open, done, cancelled };
    Tone tone = Tone::open;
    std::string help;

    friend bool operator==(const DependencyChipLook&, const DependencyChipLook&) = default;
};
DependencyChipLook dependencyChipLook(const std::string& id, const std::vector<ZezuzozTask>& tasks);

// One place in the builds-on row: a dependency at its index in `after`, or the add button.
struct BuildsOnEntry {
    // Index into the task's `after`; none for the add button.
    std::optional<std::size_t> index;
    friend bool operator==(const BuildsOnEntry&, const BuildsOnEntry&) = default;
};
std::vector<BuildsOnEntry> buildsOnEntries(const std::vector<std::string>& after, bool editable);
// `after` without every entry equal to `id`, the rest in their order.
std::vector<std::string> withoutDependency(const std::vector<std::string>& after, const std::string& id);
