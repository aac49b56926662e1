#include "ReviewRules.h"

#include <TarvoZezuzoz/Models/TaskPage/TaskPageLayout.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <algorithm>
#include <cctype>

namespace ReviewRules {

namespace {

std::string lowered(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Each word's first letter upper case, the rest lower case.
std::string capitalisedWords(std::string_view text)
{
    std::string out(text);
    bool wordStart = true;
    for (char& c : out) {
        const bool blank = c == ' ' || c == '\t' || c == '\n';
        c = char(wordStart ? std::toupper((unsigned char)c) : std::tolower((unsigned char)c));
        wordStart = blank;
    }
    return out;
}

std::string agentName(const std::optional<Agent>& agent, const char* without)
{
    return agent ? agent->name : std::string(without);
}

} // namespace

bool isFixed(const ReviewFinding& finding)
{
    return std::holds_alternative<ReviewFinding::Fixed>(finding.status);
}

std::vector<ReviewFinding> openFindings(const AutoReview& review)
{
    std::vector<ReviewFinding> open;
    std::ranges::copy_if(review.findings, std::back_inserter(open), [](const ReviewFinding& f) { return !isFixed(f); });
    return open;
}

std::vector<ReviewFinding> resolvedFindings(const AutoReview& review)
{
    std::vector<ReviewFinding> resolved;
    std::ranges::copy_if(review.findings, std::back_inserter(resolved), isFixed);
    return resolved;
}

const ReviewRound* lastRound(const AutoReview& review)
{
    return review.rounds.empty() ? nullptr : &review.rounds.back();
}

ReviewRound::Verdict shownVerdict(const AutoReview& review)
{
    const ReviewRound* last = lastRound(review);
    return last ? last->verdict : ReviewRound::Verdict::inProgress;
}

bool offersDetails(const AutoReview& review)
{
    const ReviewRound* last = lastRound(review);
    return last && last->verdict == ReviewRound::Verdict::passed;
}

bool detailed(const AutoReview& review, bool showDetails)
{
    return !offersDetails(review) || showDetails;
}

bool showsFindings(const AutoReview& review, bool detailed)
{
    return !review.findings.empty() && (detailed || !openFindings(review).empty());
}

bool listsResolved(const AutoReview& review, bool detailed, bool showResolved)
{
    return showResolved || (openFindings(review).empty() && detailed);
}

std::string roundLine(const AutoReview& review, const std::optional<Agent>& taskAgent)
{
    const ReviewRound* last = lastRound(review);
    if (!last)
        return "Not started";
    const std::string age = last->when == "now" ? std::string("reviewing now") : last->when + " ago";
    const bool namesBuilder = taskAgent && taskAgent->name != ZezuzozData::reviewer().name;
    return "Round " + std::to_string(last->number) + " of " + std::to_string(review.maxRounds) + " · " + age
        + " · reviews the PR independently of " + (namesBuilder ? taskAgent->name : std::string("the builder"));
}

std::optional<std::string> focusLead(const AutoReview& review)
{
    const ReviewRound* last = lastRound(review);
    if (!last || !last->focus)
        return std::nullopt;
    return "Requested by " + (last->requestedBy ? last->requestedBy->name : std::string("a teammate")) + ": ";
}

Look openCount(const AutoReview& review)
{
    const std::size_t open = openFindings(review).size();
    if (open == 0)
        return {"", "none open", Tone::merged};
    return {"", std::to_string(open) + " open", Tone::cancelled};
}

Look verdictLook(ReviewRound::Verdict verdict)
{
    switch (verdict) {
    case ReviewRound::Verdict::changesRequested: return {"arrow.uturn.backward", "Changes requested", Tone::awaitingApproval};
    case ReviewRound::Verdict::passed: return {"checkmark.seal.fill", "Passed · ready for you", Tone::merged};
    case ReviewRound::Verdict::escalated: return {"hand.raised.fill", "Escalated to a human", Tone::cancelled};
    case ReviewRound::Verdict::inProgress: break;
    }
    return {"eye.fill", "Reviewing", Tone::reviewing};
}

Look checkLook(ReviewCheck::Verdict verdict)
{
    switch (verdict) {
    case ReviewCheck::Verdict::met: return {"checkmark.circle.fill", "", Tone::merged};
    case ReviewCheck::Verdict::partial: return {"circle.lefthalf.filled", "", Tone::awaitingApproval};
    case ReviewCheck::Verdict::missed: break;
    }
    return {"xmark.circle.fill", "", Tone::cancelled};
}

Look checkCount(const std::vector<ReviewCheck>& checks)
{
    const auto met = std::ranges::count_if(checks, [](const ReviewCheck& c) { return c.verdict == ReviewCheck::Verdict::met; });
    const bool all = std::size_t(met) == checks.size();
    return {"", std::to_string(met) + "/" + std::to_string(checks.size()), all ? Tone::merged : Tone::muted};
}

std::vector<RoundSlot> roundSlots(const AutoReview& review)
{
    std::vector<RoundSlot> track;
    for (int n = 1; n <= review.maxRounds; ++n) {
        RoundSlot slot;
        slot.number = n;
        const auto round = std::ranges::find(review.rounds, n, &ReviewRound::number);
        if (round != review.rounds.end()) {
            slot.hasRound = true;
            switch (round->verdict) {
            case ReviewRound::Verdict::changesRequested:
                slot.bar = Tone::awaitingApproval;
                slot.label = std::to_string(round->found) + " found";
                break;
            case ReviewRound::Verdict::passed:
                slot.bar = Tone::merged;
                slot.label = "passed";
                break;
            case ReviewRound::Verdict::escalated:
                slot.bar = Tone::cancelled;
                slot.label = "escalated";
                break;
            case ReviewRound::Verdict::inProgress:
                slot.bar = Tone::reviewing;
                slot.label = "reviewing…";
                break;
            }
            if (round->fix) {
                slot.fix = round->fix;
                slot.hash = round->fix->substr(0, 7);
            }
        }
        track.push_back(std::move(slot));
    }
    return track;
}

std::string kindText(ReviewFinding::Kind kind)
{
    switch (kind) {
    case ReviewFinding::Kind::scope: return "Scope";
    case ReviewFinding::Kind::proof: return "Proof";
    case ReviewFinding::Kind::code: return "Code";
    case ReviewFinding::Kind::risk: break;
    }
    return "Risk";
}

std::optional<ReviewFinding::Kind> kindFromText(std::string_view text)
{
    for (const auto kind : {ReviewFinding::Kind::scope, ReviewFinding::Kind::proof, ReviewFinding::Kind::code, ReviewFinding::Kind::risk})
        if (kindText(kind) == text)
            return kind;
    return std::nullopt;
}

FindingLook findingLook(const ReviewFinding& finding)
{
    FindingLook look;
    look.fixed = isFixed(finding);
    switch (finding.severity) {
    case ReviewFinding::Severity::blocker:
        look.severity = "Blocker";
        look.severityTone = Tone::cancelled;
        break;
    case ReviewFinding::Severity::major:
        look.severity = "Major";
        look.severityTone = Tone::awaitingApproval;
        break;
    case ReviewFinding::Severity::minor:
        look.severity = "Minor";
        look.severityTone = Tone::muted;
        break;
    }
    if (look.fixed)
        look.severityTone = Tone::faint;
    look.meta = "raised R" + std::to_string(finding.raisedIn);
    if (const auto* fixed = std::get_if<ReviewFinding::Fixed>(&finding.status)) {
        look.status = "Fixed R" + std::to_string(fixed->round);
        look.statusTone = Tone::merged;
    } else {
        look.status = "Open";
        look.statusTone = look.severityTone;
    }
    return look;
}

Look reasonLook(HandRaise::Reason reason)
{
    switch (reason) {
    case HandRaise::Reason::reviewLoop: return {"arrow.triangle.2.circlepath", "Review loop exhausted", Tone::cancelled};
    case HandRaise::Reason::proofBurden: return {"checkmark.seal", "Can't meet the proof", Tone::reviewing};
    case HandRaise::Reason::needsInput: return {"text.bubble", "Needs more input", Tone::planning};
    case HandRaise::Reason::overBudget: return {"gauge.with.dots.needle.100percent", "Over budget", Tone::awaitingApproval};
    case HandRaise::Reason::sessionEnded: return {"bolt.horizontal.circle", "Its session ended", Tone::cancelled};
    case HandRaise::Reason::mergeFailed: return {"arrow.triangle.merge", "Didn't merge", Tone::cancelled};
    case HandRaise::Reason::other: break;
    }
    return {"hand.raised", "Needs attention", Tone::awaitingApproval};
}

HandChoice initialChoice(const HandRaise& hand)
{
    const auto recommended = std::ranges::find_if(hand.options, &HandRaise::Option::recommended);
    if (recommended == hand.options.end())
        return std::nullopt;
    return std::size_t(recommended - hand.options.begin());
}

const HandRaise::Option* pickedOption(const HandRaise& hand, HandChoice choice)
{
    return choice && *choice < hand.options.size() ? &hand.options[*choice] : nullptr;
}

std::string trimmedNote(std::string_view note)
{
    const auto first = note.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = note.find_last_not_of(" \t");
    return std::string(note.substr(first, last - first + 1));
}

bool canSend(const HandRaise& hand, HandChoice choice, std::string_view note)
{
    return pickedOption(hand, choice) != nullptr || !trimmedNote(note).empty();
}

std::string notePlaceholder(const HandRaise& hand, HandChoice choice, const std::optional<Agent>& agent)
{
    if (pickedOption(hand, choice))
        return "Add a note (optional)";
    return "Or tell " + agentName(agent, "the agent") + " something else…";
}

std::string triedHeading(const std::optional<Agent>& agent)
{
    return "What " + agentName(agent, "it") + " already tried";
}

std::string suggestsBadge(const std::optional<Agent>& agent)
{
    return agentName(agent, "Agent") + " suggests";
}

std::string agentSince(const Agent& agent, const std::string& since)
{
    return agent.name + " · " + (since == "now" ? std::string("just now") : since + " ago");
}

std::string askingHelp(const Agent& assignee)
{
    return "Asking " + assignee.firstName();
}

std::string takeOverRefusal(const std::string& taskID)
{
    return "Can't take over " + taskID + ": your GitHub login is not known";
}

AnswerRoute answerRoute(const HandRaise::Option* picked)
{
    return picked && picked->effect == HandRaise::Option::Effect::cancelsTask ? AnswerRoute::confirmCancel : AnswerRoute::resolve;
}

bool dropsNote(const HandRaise::Option* picked, bool hasWorker, std::string_view note)
{
    if (!picked || trimmedNote(note).empty())
        return false;
    using Effect = HandRaise::Option::Effect;
    return picked->effect == Effect::cancelsTask || (picked->effect == Effect::retriesTask && !hasWorker);
}

std::string droppedNoteWarning(const HandRaise::Option& picked)
{
    return "Your note is not sent with \"" + picked.title + "\": add it as a comment to keep it";
}

std::vector<ReasonCount> reasonSummary(const std::vector<ZezuzozTask>& raised)
{
    std::vector<ReasonCount> counts;
    for (const HandRaise::Reason reason : summaryReasons) {
        const auto n = std::size_t(std::ranges::count_if(raised, [&](const ZezuzozTask& t) { return t.hand && t.hand->reason == reason; }));
        if (n > 0)
            counts.push_back({reason, n, std::to_string(n) + " " + lowered(reasonLook(reason).text)});
    }
    return counts;
}

EmptyNote needsHandEmpty(bool mineOnly, std::size_t inScope)
{
    if (mineOnly && inScope > 0)
        return {"No agent is asking you for help. Others are waiting on someone else.", "Show everyone's (" + std::to_string(inScope) + ")"};
    return {"Agents will show up here when they need you.", std::nullopt};
}

std::string calloutTitle(const std::optional<Agent>& agent)
{
    return agentName(agent, "Agent") + " needs a hand";
}

std::string calloutOptions(const HandRaise& hand)
{
    return std::to_string(hand.options.size()) + " options · open to answer";
}

std::string rolePill(std::string_view role)
{
    return capitalisedWords(role) + " is waiting on you";
}

std::string wantsToRun(std::string_view tool, std::string_view summary)
{
    return "Wants to run " + std::string(tool) + ": " + std::string(summary);
}

std::optional<DemoChoice> demoChoice(const std::optional<std::string>& task, const std::optional<std::string>& choice,
                                     std::string_view taskID)
{
    if (!task || *task != taskID)
        return std::nullopt;
    return choice && *choice == "no" ? DemoChoice::no : DemoChoice::yes;
}

std::string stripLabel(TaskState state)
{
    return state == TaskState::reviewing ? "Ready to review" : "Review";
}

std::optional<std::string> stripRound(const AutoReview& review)
{
    const ReviewRound* last = lastRound(review);
    if (!last)
        return std::nullopt;
    return "round " + std::to_string(last->number) + " of " + std::to_string(review.maxRounds);
}

Look proofText(const ZezuzozTask& task)
{
    const int proven = task.proven();
    const bool all = std::size_t(proven) == task.doneWhen.size();
    return {"", std::to_string(proven) + " of " + std::to_string(task.doneWhen.size()) + " proven", all ? Tone::merged : Tone::text};
}

std::vector<Look> proofGaps(const ZezuzozTask& task)
{
    std::vector<Look> gaps;
    if (task.state == TaskState::merged)
        return gaps;
    for (const DoneCriterion& criterion : task.doneWhen) {
        if (criterion.status == DoneCriterion::Status::proven)
            continue;
        const bool failed = criterion.status == DoneCriterion::Status::failed;
        gaps.push_back({failed ? "xmark.circle.fill" : "circle.dashed", (failed ? "Failed: " : "No proof yet: ") + criterion.text, Tone::cancelled});
    }
    return gaps;
}

std::optional<Look> checksSummary(const PullRequest& pr)
{
    if (pr.checks.empty())
        return std::nullopt;
    const auto failed = std::ranges::count(pr.checks, CICheck::Status::failed, &CICheck::status);
    if (failed > 0)
        return Look{"", std::to_string(failed) + " failing", Tone::cancelled};
    const auto passed = std::ranges::count(pr.checks, CICheck::Status::passed, &CICheck::status);
    const bool all = std::size_t(passed) == pr.checks.size();
    return Look{"", "checks " + std::to_string(passed) + "/" + std::to_string(pr.checks.size()), all ? Tone::merged : Tone::muted};
}

std::string filesText(std::size_t files)
{
    return "· " + std::to_string(files) + (files == 1 ? " file" : " files");
}

std::string sectionTitle(TaskPageSection section, const ZezuzozTask& task)
{
    switch (section) {
    case TaskPageSection::doneWhen: return "Done when";
    case TaskPageSection::autoReview: return "Review";
    case TaskPageSection::artifacts: return "Artifacts";
    case TaskPageSection::mockups: return "Mockups";
    case TaskPageSection::brief: return task.spec && !task.spec->empty() ? "Spec" : "Brief";
    case TaskPageSection::plan: return "Plan";
    case TaskPageSection::banners:
    case TaskPageSection::reviewSummary:
    case TaskPageSection::timeline: break;
    }
    return std::string(rawValue(section));
}

std::vector<TaskPageSection> summaryJumps(const ZezuzozTask& task)
{
    std::vector<TaskPageSection> sections;
    if (!task.doneWhen.empty())
        sections.push_back(TaskPageSection::doneWhen);
    if (task.autoReview)
        sections.push_back(TaskPageSection::autoReview);
    if (!task.artifacts.empty())
        sections.push_back(TaskPageSection::artifacts);
    if (!task.plan.empty())
        sections.push_back(TaskPageSection::plan);
    if (TaskPageLayout::hasBrief(task))
        sections.push_back(TaskPageSection::brief);
    return sections;
}

} // namespace ReviewRules
