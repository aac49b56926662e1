#pragma once

// The one-line status at the foot of a task card: exactly one of seven readings, the first that
// holds in a fixed order, and the texts they show.

#include <TarvoZezuzoz/Models/PullRequest.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <string>
#include <vector>

namespace TaskProgress {

// In the order they are tried.
enum class Reading { merging, countdown, progress, changeSize, question, planning, detail };

// `merging`: a merge of the task is under way now (the state's own test).
Reading reading(const ZezuzozTask& task, bool merging);

// Whole seconds left until `mergeAt`, rounded up; none left counts as zero.
long long secondsLeft(ZezuzozTask::TimePoint mergeAt, ZezuzozTask::TimePoint now);
// "Merging in 13s", or "Merging…" once less than a second is left.
std::string countdownText(ZezuzozTask::TimePoint mergeAt, ZezuzozTask::TimePoint now);
std::string mergingText();

// "+12" and "−3" (a true minus sign).
std::string addedText(int added);
std::string removedText(int removed);

// The compact summary of a pull request's checks: its icon, the passed and total counts, and the
// headline its help text carries.
struct ChecksSummary {
    enum class Icon { none, failed, running, passed };

    Icon icon = Icon::none;
    int passed = 0;
    int total = 0;
    std::string headline;

    // "3/4"; empty without checks.
    std::string counts() const;
    // "Checks: 1 failing, 3 of 4 passed".
    std::string accessibleText() const;

    friend bool operator==(const ChecksSummary&, const ChecksSummary&) = default;
};
ChecksSummary checksSummary(const std::vector<CICheck>& checks);

} // namespace TaskProgress
