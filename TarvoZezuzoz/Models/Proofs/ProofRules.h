#pragma once

// What the "Done when" card and the checks card show, as plain values: each criterion's status look
// and kind chip, who owes the proofs, when a person may sign a criterion off, and the checks card's
// summary, notes and per-check lines. Views map the tones onto theme colours.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/Checks.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ProofRules {

// The colour a part takes, by meaning; the views pick the theme colour of each.
enum class Tone { faint, muted, text, building, merged, cancelled };

struct CriterionLook {
    // Empty for the spinner that stands for proof being collected.
    std::string_view symbol;
    std::string_view label;
    Tone tone = Tone::faint;
    // The meter's capsule: the tone's colour at this opacity, or the selected fill for `faint`.
    double meterOpacity = 1;
};
CriterionLook criterionLook(const DoneCriterion& criterion);

struct KindChip {
    std::string_view symbol;
    std::string_view label;
};
KindChip kindChip(DoneCriterion::ProofKind kind);

// The count and meter show once building starts; before, the builder sentence and the add row show.
bool showsProgress(TaskState state);
// "2 of 5 proven".
std::string provenCount(const ZezuzozTask& task);
// "<builder> has to attach proof for each check before this can merge."
std::string builderSentence(const ZezuzozTask& task, const Agent& reviewer);
// A person may sign off a criterion that is not proven while the task builds or is reviewed.
bool canAttest(const ZezuzozTask& task, const DoneCriterion& criterion);
// The key of the criterion's attest form: "<task id>#<position>".
std::string criterionKey(const std::string& taskID, std::size_t index);
// The trimmed reason, or none when only blanks were typed.
std::optional<std::string> attestNote(std::string_view reason);
// The criterion at `index` still reads `text`: a sign-off goes to the criterion the person saw.
bool criterionStillReads(const ZezuzozTask& task, std::size_t index, std::string_view text);

// An attestation's age: "just now" for "now", otherwise "<age> ago".
std::string attestedAge(std::string_view when);
// The passed and failed widths of a test run's bar `width` wide, with `gap` between them.
struct TestsBar {
    double passed = 0;
    // None when nothing failed.
    std::optional<double> failed;
};
TestsBar testsBar(std::int64_t passed, std::int64_t failed, double width, double gap);

// The checks card's heading: "2 passed · 1 failed · 1 not run here".
std::string checksSummary(const std::vector<CICheck>& ran, const std::vector<Wire::TaskNotRun>& notRun);
// How many not-run checks are still open, and the note that says auto-merge waits for them.
std::size_t openCount(const std::vector<Wire::TaskNotRun>& notRun);
std::optional<std::string> autoMergeNote(const std::vector<Wire::TaskNotRun>& notRun);

struct CheckLook {
    std::string_view symbol;
    Tone tone = Tone::faint;
    std::string_view label;
};
// A check that ran: its icon and its status word.
CheckLook ranCheckLook(CICheck::Status status);
// A check that did not run: its icon; `label` is empty.
CheckLook notRunLook(const Wire::NotRunStatus& status);
// Why the check did not run, or who proved it instead.
std::string notRunWhy(const Wire::TaskNotRun& check);
Tone notRunCommandTone(const Wire::TaskNotRun& check);
Tone notRunWhyTone(const Wire::TaskNotRun& check);
// "Waived by <who>: <note>", only for a waived check.
std::optional<std::string> waiverLine(const Wire::TaskNotRun& check);
// The run's page for a covered or failed check, only over https.
std::optional<std::string> runLink(const Wire::TaskNotRun& check);
bool canWaive(const Wire::TaskNotRun& check);
// A waiver note goes out trimmed; a blank one cannot be sent.
std::optional<std::string> waiverNote(std::string_view note);

} // namespace ProofRules
