#pragma once

// What the automated review section, its round track, verdict pill and finding rows show, and the
// texts of the hand-raise card, the permission prompt card, the "Needs a hand" page, the inspector's
// hand callout and the review summary strip. Colours are tones the views draw from the theme, and
// symbols are names of the app's icon map.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/AutoReview.h>
#include <TarvoZezuzoz/Models/HandRaise.h>
#include <TarvoZezuzoz/Models/PullRequest.h>
#include <TarvoZezuzoz/Models/TaskPage/TaskPageSection.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ReviewRules {

enum class Tone { text, muted, faint, accent, merged, awaitingApproval, cancelled, reviewing, planning };

struct Look {
    std::string_view symbol;
    std::string text;
    Tone tone = Tone::muted;

    friend bool operator==(const Look&, const Look&) = default;
};

// The review ------------------------------------------------------------------------------------

bool isFixed(const ReviewFinding& finding);
// Every open and every disputed finding, in order.
std::vector<ReviewFinding> openFindings(const AutoReview& review);
// Every fixed finding, in order.
std::vector<ReviewFinding> resolvedFindings(const AutoReview& review);
const ReviewRound* lastRound(const AutoReview& review);
// The verdict of the last round, in progress before the first.
ReviewRound::Verdict shownVerdict(const AutoReview& review);
// A review that has not passed shows in full; a passed one only when the person unfolded it.
bool detailed(const AutoReview& review, bool showDetails);
// Whether the section offers "Show details" / "Hide details": only once the last round passed.
bool offersDetails(const AutoReview& review);
bool showsFindings(const AutoReview& review, bool detailed);
bool listsResolved(const AutoReview& review, bool detailed, bool showResolved);
// "Round 2 of 5 · 1h ago · reviews the PR independently of Builder".
std::string roundLine(const AutoReview& review, const std::optional<Agent>& taskAgent);
// "Requested by Ada: " before the last round's focus, when it has one.
std::optional<std::string> focusLead(const AutoReview& review);
// "3 open" or "none open".
Look openCount(const AutoReview& review);

Look verdictLook(ReviewRound::Verdict verdict);
Look checkLook(ReviewCheck::Verdict verdict);
// "2/3", in green when every check is met (also for none).
Look checkCount(const std::vector<ReviewCheck>& checks);

struct RoundSlot {
    int number = 0;
    bool hasRound = false;
    Tone bar = Tone::faint;
    std::string label;
    // The fix's short hash and the whole fix for its help text.
    std::optional<std::string> hash;
    std::optional<std::string> fix;

    friend bool operator==(const RoundSlot&, const RoundSlot&) = default;
};
// One slot per allowed round; a budget below one draws none.
std::vector<RoundSlot> roundSlots(const AutoReview& review);

std::string kindText(ReviewFinding::Kind kind);
std::optional<ReviewFinding::Kind> kindFromText(std::string_view text);

struct FindingLook {
    std::string severity;
    Tone severityTone = Tone::muted;
    bool fixed = false;
    std::string meta;
    // "Open" or "Fixed R2".
    std::string status;
    Tone statusTone = Tone::muted;
};
FindingLook findingLook(const ReviewFinding& finding);

// Raised hands ----------------------------------------------------------------------------------

// Colour, title and icon of a reason, the same wherever a reason shows.
Look reasonLook(HandRaise::Reason reason);
// A pick among a hand's options is the option's position in the hand's list: titles may repeat,
// and the factory's wording of a title is no key.
using HandChoice = std::optional<std::size_t>;
// The first recommended option.
HandChoice initialChoice(const HandRaise& hand);
// The option at the chosen position; none for no choice or a position the hand has no option at.
const HandRaise::Option* pickedOption(const HandRaise& hand, HandChoice choice);
// Spaces and tabs off both ends; line breaks stay.
std::string trimmedNote(std::string_view note);
bool canSend(const HandRaise& hand, HandChoice choice, std::string_view note);
std::string notePlaceholder(const HandRaise& hand, HandChoice choice, const std::optional<Agent>& agent);
std::string triedHeading(const std::optional<Agent>& agent);
std::string suggestsBadge(const std::optional<Agent>& agent);
// "Ada · 8m ago", "Ada · just now".
std::string agentSince(const Agent& agent, const std::string& since);
std::string askingHelp(const Agent& assignee);
// Said when "Take over" cannot assign the task: the person has no GitHub login.
std::string takeOverRefusal(const std::string& taskID);
// How an answer goes out: an option that cancels ends the task, so it asks first through the cancel confirmation;
// every other answer goes to the hand as it is.
enum class AnswerRoute { resolve, confirmCancel };
AnswerRoute answerRoute(const HandRaise::Option* picked);
// Whether the answer's message leaves the typed note out: an option that cancels, and one that retries
// while no session works on the task.
bool dropsNote(const HandRaise::Option* picked, bool hasWorker, std::string_view note);
// Shown under the reply row while the typed note would not go out.
std::string droppedNoteWarning(const HandRaise::Option& picked);

// The "Needs a hand" page -----------------------------------------------------------------------

// The reasons the page counts, in the order it shows them.
inline constexpr HandRaise::Reason summaryReasons[] = {HandRaise::Reason::reviewLoop, HandRaise::Reason::proofBurden,
    HandRaise::Reason::needsInput, HandRaise::Reason::overBudget, HandRaise::Reason::mergeFailed};
struct ReasonCount {
    HandRaise::Reason reason = HandRaise::Reason::other;
    std::size_t count = 0;
    // "2 review loop exhausted".
    std::string text;

    friend bool operator==(const ReasonCount&, const ReasonCount&) = default;
};
// The non-zero counts of `summaryReasons` among the tasks.
std::vector<ReasonCount> reasonSummary(const std::vector<ZezuzozTask>& raised);

struct EmptyNote {
    std::string detail;
    // "Show everyone's (3)".
    std::optional<std::string> action;

    friend bool operator==(const EmptyNote&, const EmptyNote&) = default;
};
EmptyNote needsHandEmpty(bool mineOnly, std::size_t inScope);

// "Ada needs a hand", "3 options · open to answer".
std::string calloutTitle(const std::optional<Agent>& agent);
std::string calloutOptions(const HandRaise& hand);

// Permission prompts ----------------------------------------------------------------------------

// "Builder is waiting on you".
std::string rolePill(std::string_view role);
// "Wants to run Bash: rm -rf build".
std::string wantsToRun(std::string_view tool, std::string_view summary);
// The answer a scripted demo gives the card, none when it is meant for another task.
enum class DemoChoice { yes, no };
std::optional<DemoChoice> demoChoice(const std::optional<std::string>& task, const std::optional<std::string>& choice,
                                     std::string_view taskID);

// The review summary strip ----------------------------------------------------------------------

std::string stripLabel(TaskState state);
std::optional<std::string> stripRound(const AutoReview& review);
Look proofText(const ZezuzozTask& task);
// The criteria still without proof, each as "Failed: …" or "No proof yet: …".
std::vector<Look> proofGaps(const ZezuzozTask& task);
// "1 failing" or "checks 3/5", none without checks.
std::optional<Look> checksSummary(const PullRequest& pr);
std::string filesText(std::size_t files);
std::string sectionTitle(TaskPageSection section, const ZezuzozTask& task);
// The sections the strip links to, in its order, each only while the page has it.
std::vector<TaskPageSection> summaryJumps(const ZezuzozTask& task);

} // namespace ReviewRules
