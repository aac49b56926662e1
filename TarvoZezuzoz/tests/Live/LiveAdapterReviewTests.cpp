#include "LiveAdapterTesting.h"

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace LiveAdapterTesting;
using LiveAdapterTesting::PrintTo;

Agent resolve(const std::string& login)
{
    return LiveAdapter::person(login, members());
}

Wire::AutoReview sampleReview()
{
    Wire::AutoReview review;
    review.maxRounds = 4;
    review.summary = "Looks sound";
    review.rounds = {
        Wire::ReviewRound{
            1, Wire::ReviewVerdict::changesRequested, 3, secondsAgo(7200), "Tighten input", "auth", std::nullopt},
        Wire::ReviewRound{
            2, Wire::ReviewVerdict::fromRaw("musing"), 0, secondsAgo(30), std::nullopt, std::nullopt, "linnea"},
    };
    review.ask = {Wire::ReviewCheck{"Scope", Wire::CheckVerdict::met, std::nullopt},
        Wire::ReviewCheck{"Proof", Wire::CheckVerdict::fromRaw("unsure"), "no video"}};
    review.proofs = {Wire::ReviewCheck{"Tests", Wire::CheckVerdict::missed, std::nullopt}};
    return review;
}

TEST(LiveAdapterReview, RoundsAndChecksKeepOrderWithFallbacks)
{
    const AutoReview review = LiveAdapter::review(sampleReview(), "t1", resolve, now);
    EXPECT_EQ(review.reviewer, ZezuzozData::reviewer());
    EXPECT_EQ(review.maxRounds, 4);
    EXPECT_EQ(review.summary, "Looks sound");
    ASSERT_EQ(review.rounds.size(), 2u);
    EXPECT_EQ(review.rounds[0].number, 1);
    EXPECT_EQ(review.rounds[0].verdict, ReviewRound::Verdict::changesRequested);
    EXPECT_EQ(review.rounds[0].found, 3);
    EXPECT_EQ(review.rounds[0].when, "2h");
    EXPECT_EQ(review.rounds[0].fix, "Tighten input");
    EXPECT_EQ(review.rounds[0].focus, "auth");
    EXPECT_EQ(review.rounds[0].requestedBy, std::nullopt);
    EXPECT_EQ(review.rounds[1].verdict, ReviewRound::Verdict::inProgress);
    EXPECT_EQ(review.rounds[1].when, "now");
    ASSERT_TRUE(review.rounds[1].requestedBy);
    EXPECT_EQ(review.rounds[1].requestedBy->name, "Linnea Dorvan");
    ASSERT_EQ(review.ask.size(), 2u);
    EXPECT_EQ(review.ask[0].verdict, ReviewCheck::Verdict::met);
    EXPECT_EQ(review.ask[1].verdict, ReviewCheck::Verdict::partial);
    EXPECT_EQ(review.ask[1].note, "no video");
    ASSERT_EQ(review.proofs.size(), 1u);
    EXPECT_EQ(review.proofs[0].verdict, ReviewCheck::Verdict::missed);
}

struct FindingRow {
    const char* label;
    Wire::Finding finding;
    ReviewFinding::Kind kind;
    ReviewFinding::Severity severity;
    ReviewFinding::Status status;
};

class LiveAdapterFinding : public testing::TestWithParam<FindingRow> {};

Wire::Finding finding(Wire::FindingKind kind, Wire::Severity severity, Wire::FindingStatus status,
    std::optional<std::uint32_t> fixedIn = std::nullopt)
{
    return Wire::Finding{
        "f1", std::move(kind), std::move(severity), "Unchecked input", "src/a.cpp", 2, std::move(status), fixedIn};
}

TEST_P(LiveAdapterFinding, MapsKindSeverityAndStatus)
{
    Wire::AutoReview review;
    review.findings = {GetParam().finding};
    const auto converted = LiveAdapter::review(review, "t1", resolve, now).findings.at(0);
    EXPECT_EQ(converted.kind, GetParam().kind);
    EXPECT_EQ(converted.severity, GetParam().severity);
    EXPECT_EQ(converted.status.index(), GetParam().status.index());
    if (const auto* fixed = std::get_if<ReviewFinding::Fixed>(&GetParam().status)) {
        EXPECT_EQ(std::get<ReviewFinding::Fixed>(converted.status).round, fixed->round);
    }
    EXPECT_EQ(converted.text, "Unchecked input");
    EXPECT_EQ(converted.file, "src/a.cpp");
    EXPECT_EQ(converted.raisedIn, 2);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterFinding,
    testing::Values(FindingRow{"scopeBlockerOpen",
                        finding(Wire::FindingKind::scope, Wire::Severity::blocker, Wire::FindingStatus::open),
                        ReviewFinding::Kind::scope, ReviewFinding::Severity::blocker, ReviewFinding::Open{}},
        FindingRow{"proofMajorDisputed",
            finding(Wire::FindingKind::proof, Wire::Severity::major, Wire::FindingStatus::disputed),
            ReviewFinding::Kind::proof, ReviewFinding::Severity::major, ReviewFinding::Disputed{}},
        FindingRow{"riskFixedInThree",
            finding(Wire::FindingKind::risk, Wire::Severity::minor, Wire::FindingStatus::fixed, 3),
            ReviewFinding::Kind::risk, ReviewFinding::Severity::minor, ReviewFinding::Fixed{3}},
        FindingRow{"fixedWithoutRoundTakesRaisedIn",
            finding(Wire::FindingKind::code, Wire::Severity::minor, Wire::FindingStatus::fixed),
            ReviewFinding::Kind::code, ReviewFinding::Severity::minor, ReviewFinding::Fixed{2}},
        FindingRow{"unknownValues",
            finding(Wire::FindingKind::fromRaw("style"), Wire::Severity::fromRaw("critical"),
                Wire::FindingStatus::fromRaw("wontfix")),
            ReviewFinding::Kind::code, ReviewFinding::Severity::minor, ReviewFinding::Open{}}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LiveAdapterFinding, IdentitiesFollowTheTaskAndThePlace)
{
    // Two findings alike in every field, as the protocol can send them across rounds.
    Wire::AutoReview review;
    review.findings = {finding(Wire::FindingKind::code, Wire::Severity::minor, Wire::FindingStatus::open),
        finding(Wire::FindingKind::code, Wire::Severity::minor, Wire::FindingStatus::open)};
    const auto first = LiveAdapter::review(review, "t1", resolve, now).findings;
    const auto second = LiveAdapter::review(review, "t1", resolve, now).findings;
    const auto otherTask = LiveAdapter::review(review, "t2", resolve, now).findings;
    EXPECT_FALSE(first[0].id.isNull());
    EXPECT_NE(first[0].id, first[1].id);
    EXPECT_EQ(first[0].id, second[0].id);
    EXPECT_EQ(first[1].id, second[1].id);
    EXPECT_NE(first[0].id, otherTask[0].id);
}

// A finding that comes in ahead of the others, as a new round's do, leaves their identities alone.
TEST(LiveAdapterFinding, IdentitiesFollowTheFactorysIds)
{
    Wire::AutoReview review;
    review.findings = {finding(Wire::FindingKind::code, Wire::Severity::minor, Wire::FindingStatus::open),
        finding(Wire::FindingKind::risk, Wire::Severity::major, Wire::FindingStatus::open)};
    review.findings[1].id = "f2";
    const auto before = LiveAdapter::review(review, "t1", resolve, now).findings;
    Wire::Finding newer = finding(Wire::FindingKind::scope, Wire::Severity::blocker, Wire::FindingStatus::open);
    newer.id = "f3";
    review.findings.insert(review.findings.begin(), newer);
    const auto after = LiveAdapter::review(review, "t1", resolve, now).findings;
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1].id, before[0].id);
    EXPECT_EQ(after[2].id, before[1].id);
    EXPECT_NE(after[0].id, before[0].id);
}

struct HandRow {
    const char* label;
    Wire::HandReason reason;
    HandRaise::Reason expected;
    const char* headline;
};

TEST(LiveAdapterHandOptions, WhatAnOptionDoesIsReadFromItsExactTitleOnce)
{
    using Effect = HandRaise::Option::Effect;
    const std::pair<const char*, Effect> rows[] = {{"Cancel it", Effect::cancelsTask}, {"Retry", Effect::retriesTask},
        {"Try the merge again", Effect::retriesMerge}, {"Send it back to fix", Effect::sendsBack}, {"Cancel it ", Effect::answers},
        {"retry", Effect::answers}, {"Ship it", Effect::answers}};
    for (const auto& [title, effect] : rows) {
        const Wire::Hand raised{Wire::HandReason::needsInput, "", 0, "oskar", {Wire::HandOption{title, "", false}}};
        EXPECT_EQ(LiveAdapter::hand(raised, resolve("oskar"), now).options.at(0).effect, effect) << title;
    }
}

class LiveAdapterHand : public testing::TestWithParam<HandRow> {};

TEST_P(LiveAdapterHand, HeadlineByReason)
{
    const Wire::Hand raised{GetParam().reason, "Ran out of rounds", secondsAgo(600), "oskar",
        {Wire::HandOption{"Retry", "Run once more", true}, Wire::HandOption{"Stop", "", false}}};
    const HandRaise hand = LiveAdapter::hand(raised, resolve("oskar"), now);
    EXPECT_EQ(hand.reason, GetParam().expected);
    EXPECT_EQ(hand.headline, GetParam().headline);
    EXPECT_EQ(hand.since, "10m");
    EXPECT_EQ(hand.assignee.github, "oskar");
    EXPECT_EQ(hand.explanation, "Ran out of rounds");
    EXPECT_TRUE(hand.tried.empty());
    ASSERT_EQ(hand.options.size(), 2u);
    EXPECT_EQ(hand.options[0].title, "Retry");
    EXPECT_EQ(hand.options[0].detail, "Run once more");
    EXPECT_TRUE(hand.options[0].recommended);
    EXPECT_FALSE(hand.options[1].recommended);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterHand,
    testing::Values(
        HandRow{"reviewLoop", Wire::HandReason::reviewLoop, HandRaise::Reason::reviewLoop, "Review loop exhausted"},
        HandRow{"proofBurden", Wire::HandReason::proofBurden, HandRaise::Reason::proofBurden, "Can't meet the proof"},
        HandRow{"needsInput", Wire::HandReason::needsInput, HandRaise::Reason::needsInput, "Needs more input"},
        HandRow{"overBudget", Wire::HandReason::overBudget, HandRaise::Reason::overBudget, "Over budget"},
        HandRow{"sessionEnded", Wire::HandReason::sessionEnded, HandRaise::Reason::sessionEnded, "Its session ended"},
        HandRow{"mergeFailed", Wire::HandReason::mergeFailed, HandRaise::Reason::mergeFailed, "Didn't merge"},
        HandRow{"unknown", Wire::HandReason::fromRaw("bored"), HandRaise::Reason::other, "Needs attention"}),
    [](const auto& row) { return std::string(row.param.label); });

Wire::Evidence evidenceOf(Wire::ProofKind kind)
{
    Wire::Evidence evidence;
    evidence.kind = std::move(kind);
    evidence.summary = "Login works";
    evidence.by = "linnea";
    evidence.at = secondsAgo(3 * 86400);
    return evidence;
}

using Evidence = DoneCriterion::Evidence;

struct EvidenceRow {
    const char* label;
    Wire::Evidence evidence;
    Evidence expected;
};

bool sameEvidence(const Evidence& a, const Evidence& b)
{
    if (a.index() != b.index())
        return false;
    return std::visit(
        [&b](const auto& left) {
            using T = std::decay_t<decltype(left)>;
            const auto& right = std::get<T>(b);
            if constexpr (std::is_same_v<T, DoneCriterion::Screenshot>)
                return left.caption == right.caption && left.file == right.file;
            else if constexpr (std::is_same_v<T, DoneCriterion::Video>)
                return left.caption == right.caption && left.duration == right.duration && left.file == right.file;
            else if constexpr (std::is_same_v<T, DoneCriterion::Terminal>)
                return left.command == right.command && left.output == right.output;
            else if constexpr (std::is_same_v<T, DoneCriterion::Tests>)
                return left.suite == right.suite && left.passed == right.passed && left.failed == right.failed;
            else
                return left.by == right.by && left.reason == right.reason && left.when == right.when;
        },
        a);
}

class LiveAdapterEvidence : public testing::TestWithParam<EvidenceRow> {};

TEST_P(LiveAdapterEvidence, ConvertsByKind)
{
    EXPECT_TRUE(sameEvidence(LiveAdapter::evidence(GetParam().evidence, now), GetParam().expected));
}

EvidenceRow row(const char* label, Wire::ProofKind kind, std::function<void(Wire::Evidence&)> shape, Evidence expected)
{
    auto evidence = evidenceOf(std::move(kind));
    shape(evidence);
    return EvidenceRow{label, std::move(evidence), std::move(expected)};
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterEvidence,
    testing::Values(row(
                        "screenshot", Wire::ProofKind::screenshot, [](Wire::Evidence& e) { e.file = "shot.png"; },
                        DoneCriterion::Screenshot{"Login works", "shot.png"}),
        row(
            "videoHasNoDuration", Wire::ProofKind::video, [](Wire::Evidence& e) { e.file = "run.mp4"; },
            DoneCriterion::Video{"Login works", "", "run.mp4"}),
        row(
            "tests", Wire::ProofKind::tests,
            [](Wire::Evidence& e) {
                e.passed = 12;
                e.failed = 1;
            },
            DoneCriterion::Tests{"Login works", 12, 1}),
        row(
            "testsWithoutCounts", Wire::ProofKind::tests, [](Wire::Evidence&) {},
            DoneCriterion::Tests{"Login works", 0, 0}),
        row(
            "terminal", Wire::ProofKind::terminal,
            [](Wire::Evidence& e) {
                e.command = "make test";
                e.output = {"ok", "done"};
            },
            DoneCriterion::Terminal{"make test", {"ok", "done"}}),
        row(
            "terminalBare", Wire::ProofKind::terminal, [](Wire::Evidence&) {},
            DoneCriterion::Terminal{"Login works", {"Login works"}}),
        row(
            "unknownKindIsTerminal", Wire::ProofKind::fromRaw("audio"), [](Wire::Evidence& e) { e.output = {"beep"}; },
            DoneCriterion::Terminal{"Login works", {"beep"}}),
        row(
            "attestedBeatsKind", Wire::ProofKind::tests,
            [](Wire::Evidence& e) {
                e.attested = true;
                e.reason = "Checked by hand";
                e.passed = 3;
            },
            DoneCriterion::Attested{"linnea", "Checked by hand", "3d"}),
        row(
            "attestedFalseUsesKind", Wire::ProofKind::screenshot, [](Wire::Evidence& e) { e.attested = false; },
            DoneCriterion::Screenshot{"Login works", std::nullopt})),
    [](const auto& each) { return std::string(each.param.label); });

Wire::Mockup mockupOf(std::string kind)
{
    Wire::Mockup mockup;
    mockup.id = "m1";
    mockup.title = "Sign-in";
    mockup.kind = std::move(kind);
    mockup.notes = {"Use the brand colour"};
    mockup.version = 3;
    mockup.visualMatch = 0.92;
    mockup.differences = {"Button is wider"};
    return mockup;
}

TEST(LiveAdapterMockup, TerminalLinesWithStyles)
{
    auto wire = mockupOf("terminal");
    wire.status = Wire::MockupStatus::approved;
    wire.lines = {Wire::MockLine{"$ tarvo run", "command", std::nullopt}, Wire::MockLine{"ok", "output", 1},
        Wire::MockLine{"!", "highlight", std::nullopt}, Wire::MockLine{"~", "dim", std::nullopt},
        Wire::MockLine{"boom", "error", std::nullopt}, Wire::MockLine{"hm", "warning", 2}};
    const Mockup mockup = LiveAdapter::mockup(wire);
    EXPECT_EQ(mockup.id, "m1");
    EXPECT_EQ(mockup.title, "Sign-in");
    EXPECT_EQ(mockup.status, Mockup::Status::approved);
    EXPECT_EQ(mockup.version, 3);
    EXPECT_EQ(mockup.match, 0.92);
    EXPECT_EQ(mockup.notes, std::vector<std::string>{"Use the brand colour"});
    EXPECT_EQ(mockup.differences, std::vector<std::string>{"Button is wider"});
    const auto& lines = std::get<Mockup::Terminal>(mockup.kind).lines;
    ASSERT_EQ(lines.size(), 6u);
    const std::vector styles{TermMockLine::Style::command, TermMockLine::Style::output, TermMockLine::Style::highlight,
        TermMockLine::Style::dim, TermMockLine::Style::error, TermMockLine::Style::output};
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].style, styles[i]) << i;
    EXPECT_EQ(lines[0].text, "$ tarvo run");
    EXPECT_EQ(lines[1].callout, 1);
    EXPECT_EQ(lines[0].callout, std::nullopt);
}

struct MockupKindRow {
    const char* label;
    const char* kind;
    std::optional<std::string> html;
    std::optional<std::string> url;
    const char* expectedHtml;
    const char* expectedURL;
};

class LiveAdapterMockupKind : public testing::TestWithParam<MockupKindRow> {};

TEST_P(LiveAdapterMockupKind, EveryOtherKindIsAWebPage)
{
    auto wire = mockupOf(GetParam().kind);
    wire.html = GetParam().html;
    wire.url = GetParam().url;
    wire.status = Wire::MockupStatus::fromRaw("archived");
    const Mockup mockup = LiveAdapter::mockup(wire);
    const auto* page = std::get_if<Mockup::Html>(&mockup.kind);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->html, GetParam().expectedHtml);
    EXPECT_EQ(page->url, GetParam().expectedURL);
    EXPECT_EQ(mockup.status, Mockup::Status::proposed);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterMockupKind,
    testing::Values(MockupKindRow{"screenWithNothing", "screen", std::nullopt, std::nullopt, "", ""},
        MockupKindRow{"html", "html", "<p>Hi</p>", "https://x.test/m1", "<p>Hi</p>", "https://x.test/m1"},
        MockupKindRow{"terminalCaseMatters", "Terminal", std::nullopt, "u", "", "u"}),
    [](const auto& row) { return std::string(row.param.label); });

} // namespace
