#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/LiveAdapterCounts.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <TarvoZezuzoz/Models/DerivedID.h>

#include <functional>
#include <map>
#include <string>

namespace LiveAdapter {

namespace {

// The factory names what an option does only by its exact title: it is read here, once, and the app
// keys on the effect from then on.
HandRaise::Option::Effect optionEffect(const std::string& title)
{
    using Effect = HandRaise::Option::Effect;
    static const std::map<std::string, Effect, std::less<>> effects{{"Cancel it", Effect::cancelsTask}, {"Retry", Effect::retriesTask},
        {"Try the merge again", Effect::retriesMerge}, {"Send it back to fix", Effect::sendsBack}};
    const auto found = effects.find(title);
    return found == effects.end() ? Effect::answers : found->second;
}

ReviewRound::Verdict roundVerdict(const Wire::ReviewVerdict& verdict)
{
    if (verdict == Wire::ReviewVerdict::changesRequested)
        return ReviewRound::Verdict::changesRequested;
    if (verdict == Wire::ReviewVerdict::passed)
        return ReviewRound::Verdict::passed;
    if (verdict == Wire::ReviewVerdict::escalated)
        return ReviewRound::Verdict::escalated;
    return ReviewRound::Verdict::inProgress;
}

ReviewCheck::Verdict checkVerdict(const Wire::CheckVerdict& verdict)
{
    if (verdict == Wire::CheckVerdict::met)
        return ReviewCheck::Verdict::met;
    if (verdict == Wire::CheckVerdict::missed)
        return ReviewCheck::Verdict::missed;
    return ReviewCheck::Verdict::partial;
}

ReviewFinding::Kind findingKind(const Wire::FindingKind& kind)
{
    if (kind == Wire::FindingKind::scope)
        return ReviewFinding::Kind::scope;
    if (kind == Wire::FindingKind::proof)
        return ReviewFinding::Kind::proof;
    if (kind == Wire::FindingKind::risk)
        return ReviewFinding::Kind::risk;
    return ReviewFinding::Kind::code;
}

ReviewFinding::Severity severity(const Wire::Severity& severity)
{
    if (severity == Wire::Severity::blocker)
        return ReviewFinding::Severity::blocker;
    if (severity == Wire::Severity::major)
        return ReviewFinding::Severity::major;
    return ReviewFinding::Severity::minor;
}

ReviewFinding::Status findingStatus(const Wire::Finding& finding)
{
    if (finding.status == Wire::FindingStatus::fixed)
        return ReviewFinding::Fixed{count(finding.fixedIn.value_or(finding.raisedIn))};
    if (finding.status == Wire::FindingStatus::disputed)
        return ReviewFinding::Disputed{};
    return ReviewFinding::Open{};
}

ReviewRound round(const Wire::ReviewRound& round, const PersonResolver& who, const Ages& ages)
{
    ReviewRound converted;
    converted.number = count(round.number);
    converted.verdict = roundVerdict(round.verdict);
    converted.found = count(round.found);
    converted.when = ages.ago(round.at);
    converted.fix = round.fix;
    converted.focus = round.focus;
    if (round.by)
        converted.requestedBy = who(*round.by);
    return converted;
}

std::vector<ReviewCheck> checks(const std::vector<Wire::ReviewCheck>& checks)
{
    std::vector<ReviewCheck> converted;
    converted.reserve(checks.size());
    for (const auto& check : checks)
        converted.push_back(ReviewCheck{check.text, checkVerdict(check.verdict), check.note});
    return converted;
}

// The protocol's finding ids are not unique across rounds, so a finding's identity is its task's and
// its place in the review's list.
ReviewFinding finding(const Wire::Finding& finding, QUuid id)
{
    return ReviewFinding{id, findingKind(finding.kind), severity(finding.severity), finding.text, finding.file,
        count(finding.raisedIn), findingStatus(finding)};
}

struct HandWording {
    HandRaise::Reason reason;
    const char* headline;
};

HandWording handWording(const Wire::HandReason& reason)
{
    const auto known = reason.knownCase();
    if (!known)
        return {HandRaise::Reason::other, "Needs attention"};
    switch (*known) {
    case Wire::HandReason::reviewLoop:
        return {HandRaise::Reason::reviewLoop, "Review loop exhausted"};
    case Wire::HandReason::proofBurden:
        return {HandRaise::Reason::proofBurden, "Can't meet the proof"};
    case Wire::HandReason::needsInput:
        return {HandRaise::Reason::needsInput, "Needs more input"};
    case Wire::HandReason::overBudget:
        return {HandRaise::Reason::overBudget, "Over budget"};
    case Wire::HandReason::sessionEnded:
        return {HandRaise::Reason::sessionEnded, "Its session ended"};
    case Wire::HandReason::mergeFailed:
        return {HandRaise::Reason::mergeFailed, "Didn't merge"};
    }
    return {HandRaise::Reason::other, "Needs attention"};
}

DoneCriterion::Terminal terminalEvidence(const Wire::Evidence& evidence)
{
    std::vector<std::string> output = evidence.output;
    if (output.empty())
        output.push_back(evidence.summary);
    return DoneCriterion::Terminal{evidence.command.value_or(evidence.summary), std::move(output)};
}

TermMockLine::Style lineStyle(std::string_view style)
{
    if (style == "command")
        return TermMockLine::Style::command;
    if (style == "highlight")
        return TermMockLine::Style::highlight;
    if (style == "dim")
        return TermMockLine::Style::dim;
    if (style == "error")
        return TermMockLine::Style::error;
    return TermMockLine::Style::output;
}

Mockup::Kind mockupKind(const Wire::Mockup& mockup)
{
    if (mockup.kind != "terminal")
        return Mockup::Html{mockup.html.value_or(""), mockup.url.value_or("")};
    Mockup::Terminal terminal;
    terminal.lines.reserve(mockup.lines.size());
    for (const auto& line : mockup.lines) {
        std::optional<int> callout;
        if (line.callout)
            callout = count(*line.callout);
        terminal.lines.push_back(TermMockLine{line.text, lineStyle(line.style), callout});
    }
    return terminal;
}

Mockup::Status mockupStatus(const Wire::MockupStatus& status)
{
    if (status == Wire::MockupStatus::approved)
        return Mockup::Status::approved;
    if (status == Wire::MockupStatus::changesRequested)
        return Mockup::Status::changesRequested;
    return Mockup::Status::proposed;
}

} // namespace

AutoReview review(const Wire::AutoReview& review, std::string_view taskID, const PersonResolver& who, const Ages& ages)
{
    AutoReview converted;
    converted.reviewer = ZezuzozData::reviewer();
    converted.maxRounds = count(review.maxRounds);
    converted.summary = review.summary;
    converted.rounds.reserve(review.rounds.size());
    for (const auto& each : review.rounds)
        converted.rounds.push_back(round(each, who, ages));
    converted.ask = checks(review.ask);
    converted.proofs = checks(review.proofs);
    // A finding keeps an identity made from the factory's own id, so one that comes in ahead of the
    // others leaves theirs alone; findings sent under one id are told apart by their order.
    converted.findings.reserve(review.findings.size());
    std::map<std::string, std::size_t> sameID;
    for (const Wire::Finding& each : review.findings)
        converted.findings.push_back(finding(each, derivedID(taskID, "finding:" + each.id, sameID[each.id]++)));
    return converted;
}

HandRaise hand(const Wire::Hand& hand, Agent assignee, const Ages& ages)
{
    const HandWording wording = handWording(hand.reason);
    HandRaise raised;
    raised.reason = wording.reason;
    raised.headline = wording.headline;
    raised.since = ages.ago(hand.at);
    raised.assignee = std::move(assignee);
    raised.explanation = hand.summary;
    raised.options.reserve(hand.options.size());
    for (const auto& option : hand.options)
        raised.options.push_back(HandRaise::Option{option.title, option.detail, option.recommended, optionEffect(option.title)});
    return raised;
}

DoneCriterion::Evidence evidence(const Wire::Evidence& evidence, const Ages& ages)
{
    if (evidence.attested.value_or(false))
        return DoneCriterion::Attested{evidence.by, evidence.reason, ages.ago(evidence.at)};
    if (evidence.kind == Wire::ProofKind::screenshot)
        return DoneCriterion::Screenshot{evidence.summary, evidence.file};
    if (evidence.kind == Wire::ProofKind::video)
        return DoneCriterion::Video{evidence.summary, "", evidence.file};
    if (evidence.kind == Wire::ProofKind::tests)
        return DoneCriterion::Tests{
            evidence.summary, count(evidence.passed.value_or(0)), count(evidence.failed.value_or(0))};
    return terminalEvidence(evidence);
}

Mockup mockup(const Wire::Mockup& mockup)
{
    return Mockup{mockup.id, mockup.title, mockupKind(mockup), mockup.notes, mockupStatus(mockup.status),
        count(mockup.version), mockup.visualMatch, mockup.differences};
}

} // namespace LiveAdapter
