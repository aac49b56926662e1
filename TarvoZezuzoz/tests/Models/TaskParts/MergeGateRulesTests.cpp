#include <TarvoZezuzoz/Models/TaskParts/MergeGateRules.h>

#include <gtest/gtest.h>

#include <functional>

namespace mergegaterules {

using namespace std::chrono_literals;
using TimePoint = MergeGateContext::TimePoint;
using Change = std::function<void(MergeGateContext&)>;

const TimePoint start = TimePoint(std::chrono::hours(480'000));

Agent person(std::string name, std::optional<std::string> login)
{
    return Agent{.name = std::move(name), .color = {}, .isHuman = true, .github = std::move(login)};
}

// A reviewing task with nothing in its way but the one review its missing assessment asks for.
MergeGateContext reviewing()
{
    MergeGateContext context;
    context.task.id = "A-7";
    context.task.goalName = "Billing v2";
    context.task.state = TaskState::reviewing;
    context.me = person("Ada Lind", "ada");
    context.gate = mergeGate(context.task, std::nullopt);
    return context;
}

// Every gate condition green, the risk letting the factory merge, a countdown under way.
MergeGateContext countingDown()
{
    MergeGateContext context = reviewing();
    context.task.reviews = {person("Oskar Vale", "oskar")};
    context.task.mergeAt = start + 8s;
    context.gate.reviewsReady = true;
    context.gate.autoMerge = true;
    return context;
}

ReviewRound round(int number, ReviewRound::Verdict verdict)
{
    return ReviewRound{number, verdict, 0, "now", std::nullopt, std::nullopt, std::nullopt};
}

void lastRound(MergeGateContext& context, ReviewRound::Verdict verdict, bool ready)
{
    context.task.autoReview = AutoReview{};
    context.task.autoReview->rounds = {round(1, ReviewRound::Verdict::changesRequested), round(2, verdict)};
    context.gate.autoReviewReady = ready;
    context.gate.autoReviewDetail = "Round detail";
}

HandRaise hand(HandRaise::Reason reason)
{
    HandRaise raised;
    raised.reason = reason;
    raised.explanation = "The merge hit a conflict";
    return raised;
}

MergeGateContext changed(MergeGateContext context, const Change& change)
{
    change(context);
    return context;
}

// Gate rows ------------------------------------------------------------------------------------------

struct GateRowsRow {
    const char* name;
    Change change;
    std::vector<GateRow> rows;
};

class GateRowsTable : public ::testing::TestWithParam<GateRowsRow> {};

TEST_P(GateRowsTable, RowsFollowTheGate)
{
    EXPECT_EQ(gateRows(changed(reviewing(), GetParam().change)), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    MergeGateRules, GateRowsTable,
    ::testing::Values(
        GateRowsRow{"BareTask", [](MergeGateContext&) {},
                    {{"Proofs", true, false, "All proven"}, {"CI", true, false, "Required checks passing"}, {"Reviews", false, false, "0 of 1"}}},
        GateRowsRow{"FailedProofsAndChecks",
                    [](MergeGateContext& c) {
                        c.gate.proofsReady = false;
                        c.gate.failedProofs = 2;
                        c.gate.unproven = 3;
                        c.gate.checksReady = false;
                        c.gate.failedChecks = 1;
                    },
                    {{"Proofs", false, true, "2 failed"}, {"CI", false, true, "1 failing"}, {"Reviews", false, false, "0 of 1"}}},
        GateRowsRow{"PendingProofsRunningChecks",
                    [](MergeGateContext& c) {
                        c.gate.proofsReady = false;
                        c.gate.unproven = 3;
                        c.gate.checksReady = false;
                    },
                    {{"Proofs", false, false, "3 pending"}, {"CI", false, false, "Running"}, {"Reviews", false, false, "0 of 1"}}},
        GateRowsRow{"NoReviewsAsked",
                    [](MergeGateContext& c) {
                        c.gate.reviewsNeeded = 0;
                        c.gate.reviewsReady = true;
                    },
                    {{"Proofs", true, false, "All proven"}, {"CI", true, false, "Required checks passing"}, {"Reviews", true, false, "Not required"}}},
        GateRowsRow{"AutoReviewAskedForChanges",
                    [](MergeGateContext& c) {
                        lastRound(c, ReviewRound::Verdict::changesRequested, false);
                        c.task.reviews = {person("Oskar Vale", "oskar")};
                        c.gate.reviewsNeeded = 2;
                    },
                    {{"Proofs", true, false, "All proven"},
                     {"CI", true, false, "Required checks passing"},
                     {"Auto review", false, true, "Round detail"},
                     {"Reviews", false, false, "1 of 2"}}},
        GateRowsRow{"AutoReviewInProgress", [](MergeGateContext& c) { lastRound(c, ReviewRound::Verdict::inProgress, false); },
                    {{"Proofs", true, false, "All proven"},
                     {"CI", true, false, "Required checks passing"},
                     {"Auto review", false, false, "Round detail"},
                     {"Reviews", false, false, "0 of 1"}}}),
    [](const auto& info) { return info.param.name; });

TEST(MergeGateRules, GateRowSymbolsAndTones)
{
    EXPECT_EQ(gateRowSymbol({"x", true, true, ""}), "checkmark.circle.fill");
    EXPECT_EQ(gateRowSymbolTone({"x", true, true, ""}), GateTone::merged);
    EXPECT_EQ(gateRowSymbol({"x", false, true, ""}), "xmark.circle.fill");
    EXPECT_EQ(gateRowSymbolTone({"x", false, true, ""}), GateTone::failed);
    EXPECT_EQ(gateRowDetailTone({"x", false, true, ""}), GateTone::failed);
    EXPECT_EQ(gateRowSymbol({"x", false, false, ""}), "circle.dashed");
    EXPECT_EQ(gateRowSymbolTone({"x", false, false, ""}), GateTone::faint);
    EXPECT_EQ(gateRowDetailTone({"x", true, false, ""}), GateTone::muted);
}

// The forecast row --------------------------------------------------------------------------------

MergeForecast::Overlap overlap(std::string task, int files)
{
    MergeForecast::Overlap entry{std::move(task), {}};
    for (int index = 0; index < files; ++index)
        entry.files.push_back("src/file" + std::to_string(index) + ".ts");
    return entry;
}

struct MergeRowRow {
    const char* name;
    std::function<void(ZezuzozTask&)> change;
    MergeRowForm form;
};

class MergeRowTable : public ::testing::TestWithParam<MergeRowRow> {};

TEST_P(MergeRowTable, ConflictsWinOverOverlapsWhichWinOverACleanMerge)
{
    ZezuzozTask task = reviewing().task;
    GetParam().change(task);
    EXPECT_EQ(mergeRow(task), GetParam().form);
}

using Kind = MergeRowForm::Kind;

INSTANTIATE_TEST_SUITE_P(
    MergeGateRules, MergeRowTable,
    ::testing::Values(
        MergeRowRow{"NoForecastMergesIntoMain", [](ZezuzozTask&) {},
                    {Kind::clean, {"Merge", true, false, "Merges cleanly into main"}, "", {}, {}}},
        MergeRowRow{"PullRequestBase", [](ZezuzozTask& t) { t.pr = PullRequest{.number = 4, .base = "develop"}; },
                    {Kind::clean, {"Merge", true, false, "Merges cleanly into develop"}, "", {}, {}}},
        MergeRowRow{"ForecastBaseWins",
                    [](ZezuzozTask& t) {
                        t.pr = PullRequest{.number = 4, .base = "develop"};
                        t.mergeForecast = MergeForecast{.base = "release"};
                    },
                    {Kind::clean, {"Merge", true, false, "Merges cleanly into release"}, "", {}, {}}},
        MergeRowRow{"OneConflictSince",
                    [](ZezuzozTask& t) { t.mergeForecast = MergeForecast{.conflicts = {"a.ts"}, .since = "#41"}; },
                    {Kind::conflicts, {"Merge", false, true, "Conflicts in 1 file since #41 merged"}, "a.ts", {}, {}}},
        MergeRowRow{"ConflictsBeatOverlaps",
                    [](ZezuzozTask& t) {
                        t.mergeForecast = MergeForecast{.overlaps = {overlap("B-1", 1)}, .conflicts = {"a.ts", "b.ts"}};
                    },
                    {Kind::conflicts, {"Merge", false, true, "Conflicts in 2 files"}, "a.ts\nb.ts", {}, {}}},
        MergeRowRow{"OneOverlapNoComma", [](ZezuzozTask& t) { t.mergeForecast = MergeForecast{.overlaps = {overlap("B-1", 1)}}; },
                    {Kind::overlaps, {"Merge", false, false, "Overlaps"}, "", {{"B-1", "B-1 (1 file)"}}, {}}},
        MergeRowRow{"ThreeOverlaps",
                    [](ZezuzozTask& t) {
                        t.mergeForecast = MergeForecast{.overlaps = {overlap("B-1", 2), overlap("B-2", 1), overlap("B-3", 4)}};
                    },
                    {Kind::overlaps,
                     {"Merge", false, false, "Overlaps"},
                     "",
                     {{"B-1", "B-1 (2 files),"}, {"B-2", "B-2 (1 file)"}},
                     std::string("+1")}}),
    [](const auto& info) { return info.param.name; });

// Sign-offs -----------------------------------------------------------------------------------------

struct PendingRow {
    const char* name;
    Change change;
    std::optional<PendingSignOff> pending;
};

class PendingTable : public ::testing::TestWithParam<PendingRow> {};

TEST_P(PendingTable, WhatIsStillMissing)
{
    EXPECT_EQ(pendingSignOff(changed(reviewing(), GetParam().change)), GetParam().pending);
}

INSTANTIATE_TEST_SUITE_P(
    MergeGateRules, PendingTable,
    ::testing::Values(
        PendingRow{"WaitingOnYou", [](MergeGateContext&) {}, PendingSignOff{"Waiting on you", true}},
        PendingRow{"WaitingOnTheReviewer", [](MergeGateContext& c) { c.gate.autoReviewReady = false; },
                   PendingSignOff{"Waiting on the automatic review", false}},
        PendingRow{"Complete", [](MergeGateContext& c) { c.gate.reviewsReady = true; }, std::nullopt},
        PendingRow{"MineAndOneMore",
                   [](MergeGateContext& c) {
                       c.task.reviews = {person("Ada Lind", "ada")};
                       c.gate.reviewsNeeded = 2;
                   },
                   PendingSignOff{"Needs one more reviewer", false}},
        PendingRow{"MineAndTwoMoreStatesTheCount",
                   [](MergeGateContext& c) {
                       c.task.reviews = {person("Ada Lind", "ada")};
                       c.gate.reviewsNeeded = 3;
                   },
                   PendingSignOff{"Needs 2 more reviewers", false}},
        PendingRow{"ANamesakesApprovalIsNotMine",
                   [](MergeGateContext& c) {
                       c.task.reviews = {person("Ada Lind", "ada-other")};
                       c.gate.reviewsNeeded = 2;
                   },
                   PendingSignOff{"Waiting on you", true}},
        PendingRow{"WithoutLoginsNobodyIsMe",
                   [](MergeGateContext& c) {
                       c.me = person("Ada Lind", std::nullopt);
                       c.task.reviews = {person("Ada Lind", std::nullopt)};
                       c.gate.reviewsNeeded = 2;
                   },
                   PendingSignOff{"Waiting on you", true}},
        PendingRow{"MyLoginUnderAnotherShownName",
                   [](MergeGateContext& c) {
                       c.task.reviews = {person("A. Lind", "ada")};
                       c.gate.reviewsNeeded = 2;
                   },
                   PendingSignOff{"Needs one more reviewer", false}}),
    [](const auto& info) { return info.param.name; });

TEST(MergeGateRules, SignOffsShowOnlyWhenReviewsAreAsked)
{
    EXPECT_TRUE(showsSignOffs(reviewing()));
    EXPECT_FALSE(showsSignOffs(changed(reviewing(), [](MergeGateContext& c) { c.gate.reviewsNeeded = 0; })));
}

// The countdown's conditions ------------------------------------------------------------------------

struct CountdownRow {
    const char* name;
    Change change;
    bool counts;
};

class CountdownTable : public ::testing::TestWithParam<CountdownRow> {};

TEST_P(CountdownTable, EveryConditionMustHold)
{
    const auto context = changed(countingDown(), GetParam().change);
    EXPECT_EQ(mergeCountdown(context).has_value(), GetParam().counts);
    if (GetParam().counts)
        EXPECT_EQ(mergeCountdown(context), start + 8s);
}

INSTANTIATE_TEST_SUITE_P(
    MergeGateRules, CountdownTable,
    ::testing::Values(CountdownRow{"AllHold", [](MergeGateContext&) {}, true},
                      CountdownRow{"NotReviewing", [](MergeGateContext& c) { c.task.state = TaskState::building; }, false},
                      CountdownRow{"NoMergeTime", [](MergeGateContext& c) { c.task.mergeAt.reset(); }, false},
                      CountdownRow{"ProofsOpen", [](MergeGateContext& c) { c.gate.proofsReady = false; }, false},
                      CountdownRow{"ChecksOpen", [](MergeGateContext& c) { c.gate.checksReady = false; }, false},
                      CountdownRow{"ReviewsOpen", [](MergeGateContext& c) { c.gate.reviewsReady = false; }, false},
                      CountdownRow{"AutoReviewOpen", [](MergeGateContext& c) { c.gate.autoReviewReady = false; }, false},
                      CountdownRow{"AutoMergeOff", [](MergeGateContext& c) { c.gate.autoMerge = false; }, false},
                      CountdownRow{"HandRaised", [](MergeGateContext& c) { c.task.hand = hand(HandRaise::Reason::other); }, false},
                      CountdownRow{"AlreadyMerging", [](MergeGateContext& c) { c.task.liveLog = "Merging…"; }, false},
                      CountdownRow{"MergeSent", [](MergeGateContext& c) { c.mergeInFlight = true; }, false},
                      CountdownRow{"OtherLiveLine", [](MergeGateContext& c) { c.task.liveLog = "Merging..."; }, true}),
    [](const auto& info) { return info.param.name; });

// Action forms and the hold --------------------------------------------------------------------------

Wire::MergeHold repoHold()
{
    return Wire::MergeHold{"acme/api", "Incident #42", "Mira", 0};
}

struct FormRow {
    const char* name;
    Change change;
    ReviewActionForm form;
};

class FormTable : public ::testing::TestWithParam<FormRow> {};

TEST_P(FormTable, FirstFormThatApplies)
{
    EXPECT_EQ(reviewActionForm(changed(countingDown(), GetParam().change)), GetParam().form);
}

INSTANTIATE_TEST_SUITE_P(
    MergeGateRules, FormTable,
    ::testing::Values(FormRow{"Countdown", [](MergeGateContext&) {}, ReviewActionForm::countdown},
                      FormRow{"CountdownWinsOverAppMerging", [](MergeGateContext& c) { c.autoMerging = true; }, ReviewActionForm::countdown},
                      FormRow{"HoldStopsTheCountdown", [](MergeGateContext& c) { c.repoHold = repoHold(); }, ReviewActionForm::decision},
                      FormRow{"MergingLog", [](MergeGateContext& c) { c.task.liveLog = "Merging…"; }, ReviewActionForm::merging},
                      FormRow{"AppMergingWithoutCountdown",
                              [](MergeGateContext& c) {
                                  c.task.mergeAt.reset();
                                  c.autoMerging = true;
                              },
                              ReviewActionForm::merging},
                      FormRow{"MergeFailed", [](MergeGateContext& c) { c.task.hand = hand(HandRaise::Reason::mergeFailed); },
                              ReviewActionForm::mergeFailed},
                      FormRow{"OtherHand", [](MergeGateContext& c) { c.task.hand = hand(HandRaise::Reason::reviewLoop); },
                              ReviewActionForm::decision}),
    [](const auto& info) { return info.param.name; });

TEST(MergeGateRules, TheHoldShowsOnlyInReviewAndNotWhileMerging)
{
    const auto held = changed(reviewing(), [](MergeGateContext& c) { c.repoHold = repoHold(); });
    EXPECT_EQ(shownHold(held)->repo, "acme/api");
    EXPECT_FALSE(shownHold(changed(held, [](MergeGateContext& c) { c.task.liveLog = "Merging…"; })));
    EXPECT_FALSE(shownHold(changed(held, [](MergeGateContext& c) { c.autoMerging = true; })));
    EXPECT_FALSE(shownHold(changed(held, [](MergeGateContext& c) { c.task.state = TaskState::building; })));
    EXPECT_FALSE(shownHold(reviewing()));
}

// The primary button -------------------------------------------------------------------------------

struct PrimaryRow {
    const char* name;
    Change change;
    PrimaryButtonForm form;
};

class PrimaryTable : public ::testing::TestWithParam<PrimaryRow> {};

TEST_P(PrimaryTable, MergeApproveOrWait)
{
    auto context = changed(reviewing(), [](MergeGateContext& c) { c.task.pr = PullRequest{.number = 42}; });
    EXPECT_EQ(primaryButton(changed(context, GetParam().change)), GetParam().form);
}

using PrimaryKind = PrimaryButtonForm::Kind;

INSTANTIATE_TEST_SUITE_P(
    MergeGateRules, PrimaryTable,
    ::testing::Values(
        PrimaryRow{"ApproveChanges", [](MergeGateContext&) {},
                   {PrimaryKind::approveChanges, "Approve changes", "checkmark", true, false, "Approving…", ""}},
        PrimaryRow{"Approving", [](MergeGateContext& c) { c.approveInFlight = true; },
                   {PrimaryKind::approveChanges, "Approve changes", "checkmark", true, true, "Approving…", ""}},
        PrimaryRow{"ApproveAfterReview", [](MergeGateContext& c) { c.gate.autoReviewReady = false; },
                   {PrimaryKind::approveAfterReview, "Approve after review", "hourglass", false, false, "", ""}},
        PrimaryRow{"MergeReady", [](MergeGateContext& c) { c.gate.reviewsReady = true; },
                   {PrimaryKind::merge, "Merge", "arrow.triangle.merge", true, false, "Merging #42…", ""}},
        PrimaryRow{"MergeBusy",
                   [](MergeGateContext& c) {
                       c.gate.reviewsReady = true;
                       c.mergingAsState = true;
                   },
                   {PrimaryKind::merge, "Merge", "arrow.triangle.merge", true, true, "Merging #42…", ""}},
        PrimaryRow{"MineButAnotherNeeded",
                   [](MergeGateContext& c) {
                       c.task.reviews = {person("Ada Lind", "ada")};
                       c.gate.reviewsNeeded = 2;
                   },
                   {PrimaryKind::merge, "Merge", "arrow.triangle.merge", false, false, "Merging #42…", ""}},
        PrimaryRow{"NamesakesApprovalKeepsMyApprove",
                   [](MergeGateContext& c) {
                       c.task.reviews = {person("Ada Lind", "someone-else")};
                       c.gate.reviewsNeeded = 2;
                   },
                   {PrimaryKind::approveChanges, "Approve changes", "checkmark", true, false, "Approving…", ""}},
        PrimaryRow{"MergeUnderHold",
                   [](MergeGateContext& c) {
                       c.gate.reviewsReady = true;
                       c.repoHold = repoHold();
                   },
                   {PrimaryKind::merge, "Merge", "arrow.triangle.merge", false, false, "Merging #42…",
                    "Merges into acme/api are on hold"}},
        PrimaryRow{"MergeWithFailingChecks",
                   [](MergeGateContext& c) {
                       c.gate.reviewsReady = true;
                       c.gate.checksReady = false;
                   },
                   {PrimaryKind::merge, "Merge", "arrow.triangle.merge", false, false, "Merging #42…", ""}}),
    [](const auto& info) { return info.param.name; });

struct RequestReviewRow {
    const char* name;
    Change change;
    bool shown;
    bool enabled;
};

class RequestReviewTable : public ::testing::TestWithParam<RequestReviewRow> {};

TEST_P(RequestReviewTable, OnlyAfterAFinishedRound)
{
    auto context = changed(reviewing(), [](MergeGateContext& c) { lastRound(c, ReviewRound::Verdict::passed, true); });
    context = changed(context, GetParam().change);
    EXPECT_EQ(showsRequestReview(context), GetParam().shown);
    EXPECT_EQ(requestReviewEnabled(context), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(
    MergeGateRules, RequestReviewTable,
    ::testing::Values(RequestReviewRow{"AfterAPassedRound", [](MergeGateContext&) {}, true, true},
                      RequestReviewRow{"ApprovingDisablesIt", [](MergeGateContext& c) { c.approveInFlight = true; }, true, false},
                      RequestReviewRow{"RoundInProgress",
                                       [](MergeGateContext& c) { lastRound(c, ReviewRound::Verdict::inProgress, false); }, false, true},
                      RequestReviewRow{"NoRound", [](MergeGateContext& c) { c.task.autoReview->rounds.clear(); }, false, true},
                      RequestReviewRow{"NoAutoReview", [](MergeGateContext& c) { c.task.autoReview.reset(); }, false, true},
                      RequestReviewRow{"Merging", [](MergeGateContext& c) { c.mergingAsState = true; }, false, true},
                      RequestReviewRow{"HandRaised", [](MergeGateContext& c) { c.task.hand = hand(HandRaise::Reason::other); }, false, true},
                      RequestReviewRow{"QuestionOpen", [](MergeGateContext& c) { c.task.question = "Which store?"; }, false, true}),
    [](const auto& info) { return info.param.name; });

TEST(MergeGateRules, RequestChangesWaitsForApprovalsAndMerges)
{
    EXPECT_TRUE(requestChangesEnabled(reviewing()));
    EXPECT_FALSE(requestChangesEnabled(changed(reviewing(), [](MergeGateContext& c) { c.approveInFlight = true; })));
    EXPECT_FALSE(requestChangesEnabled(changed(reviewing(), [](MergeGateContext& c) { c.mergingAsState = true; })));
}

TEST(MergeGateRules, HandOptionsAreFoundByEffectNotTitle)
{
    using Effect = HandRaise::Option::Effect;
    auto task = reviewing().task;
    task.hand = hand(HandRaise::Reason::mergeFailed);
    task.hand->options = {{"Send it back to fix", "", false, Effect::answers}, {"Merge once more", "", false, Effect::retriesMerge},
        {"Try the merge again", "", false, Effect::retriesMerge}};
    EXPECT_EQ(handOption(task, Effect::retriesMerge), std::optional<std::size_t>(1)) << "the first with that effect";
    EXPECT_FALSE(handOption(task, Effect::sendsBack)) << "a title alone is no effect";
    task.hand.reset();
    EXPECT_FALSE(handOption(task, Effect::retriesMerge));
}

// The status line --------------------------------------------------------------------------------

RiskAssessment risk(RiskLevel level, bool autoMerge, bool accepted)
{
    RiskAssessment assessment;
    assessment.level = level;
    assessment.autoMerge = autoMerge;
    if (accepted)
        assessment.acceptance = RiskAcceptance{RiskLevel::medium, person("Mira Holt", "mira"), "now", std::nullopt};
    return assessment;
}

void green(MergeGateContext& context)
{
    context.gate.reviewsReady = true;
}

struct StatusRow {
    const char* name;
    Change change;
    StatusLine line;
};

class StatusTable : public ::testing::TestWithParam<StatusRow> {};

TEST_P(StatusTable, FirstRuleThatApplies)
{
    EXPECT_EQ(statusLine(changed(reviewing(), GetParam().change)), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    MergeGateRules, StatusTable,
    ::testing::Values(
        StatusRow{"MergeFailedBeatsAll",
                  [](MergeGateContext& c) {
                      green(c);
                      c.gate.autoMerge = true;
                      c.task.hand = hand(HandRaise::Reason::mergeFailed);
                  },
                  {"hand.raised", "Nothing merges it again until someone picks a way forward.", GateTone::muted}},
        StatusRow{"Escalated", [](MergeGateContext& c) { lastRound(c, ReviewRound::Verdict::escalated, false); },
                  {"exclamationmark.triangle",
                   "The reviewer escalated this round. Approval unlocks once the automatic review passes.", GateTone::muted}},
        StatusRow{"ChangesRequested", [](MergeGateContext& c) { lastRound(c, ReviewRound::Verdict::changesRequested, false); },
                  {"arrow.triangle.2.circlepath",
                   "The reviewer asked for changes; the builder is fixing them. You can approve once it passes.", GateTone::muted}},
        StatusRow{"RoundUnderWay",
                  [](MergeGateContext& c) {
                      lastRound(c, ReviewRound::Verdict::inProgress, false);
                      c.gate.autoReviewRound = 3;
                  },
                  {"hourglass", "The factory's reviewer is on round 3. You can approve once it passes.", GateTone::muted}},
        StatusRow{"FirstRound",
                  [](MergeGateContext& c) {
                      c.task.autoReview = AutoReview{};
                      c.gate.autoReviewReady = false;
                  },
                  {"hourglass", "The factory's reviewer is on its first round. You can approve once it passes.", GateTone::muted}},
        StatusRow{"FactoryNeverMergesItself",
                  [](MergeGateContext& c) {
                      green(c);
                      c.policyAutoMerges = false;
                      c.gate.autoMerge = true;
                  },
                  {"hand.tap", "Ready. Nothing merges on its own in this factory, so a person merges.", GateTone::muted}},
        StatusRow{"AcceptedRisk",
                  [](MergeGateContext& c) {
                      c.risk = risk(RiskLevel::medium, true, true);
                      c.gate.autoMerge = true;
                  },
                  {"bolt.shield", "Mira accepted medium risk for Billing v2. The factory merges once proofs and CI pass.",
                   GateTone::merged}},
        StatusRow{"AcceptanceWithAutoMergeOffDoesNotPromiseAMerge",
                  [](MergeGateContext& c) {
                      green(c);
                      c.risk = risk(RiskLevel::medium, false, true);
                  },
                  {"hand.tap", "Ready. Auto-merge is off for medium risk, so a person merges.", GateTone::muted}},
        StatusRow{"AcceptanceWithAutoMergeOffNotReady", [](MergeGateContext& c) { c.risk = risk(RiskLevel::high, false, true); },
                  {"lock", "Merge unlocks when proofs, CI and reviews are all green.", GateTone::muted}},
        StatusRow{"AutoMerges",
                  [](MergeGateContext& c) {
                      c.risk = risk(RiskLevel::low, true, false);
                      c.gate.autoMerge = true;
                  },
                  {"bolt.fill", "Low risk: auto-merges once proofs and CI pass.", GateTone::merged}},
        StatusRow{"ReadyForAPerson",
                  [](MergeGateContext& c) {
                      green(c);
                      c.risk = risk(RiskLevel::high, false, false);
                  },
                  {"hand.tap", "Ready. Auto-merge is off for high risk, so a person merges.", GateTone::muted}},
        StatusRow{"ReadyWithoutAssessment", [](MergeGateContext& c) { green(c); },
                  {"hand.tap", "Ready. Auto-merge is off for this risk, so a person merges.", GateTone::muted}},
        StatusRow{"Locked", [](MergeGateContext&) {},
                  {"lock", "Merge unlocks when proofs, CI and reviews are all green.", GateTone::muted}},
        StatusRow{"LockedEvenWhenThePolicyNeverMerges", [](MergeGateContext& c) { c.policyAutoMerges = false; },
                  {"lock", "Merge unlocks when proofs, CI and reviews are all green.", GateTone::muted}}),
    [](const auto& info) { return info.param.name; });

TEST(MergeGateRules, TheStatusAreaIsEmptyUnderAHoldAndCountsDownOtherwise)
{
    EXPECT_FALSE(statusArea(changed(countingDown(), [](MergeGateContext& c) { c.repoHold = repoHold(); }), start));
    EXPECT_EQ(statusArea(countingDown(), start + 800ms),
              (StatusLine{"bolt.fill", "Auto-merging in 8s — Hold to merge it yourself.", GateTone::merged}));
    EXPECT_EQ(statusArea(reviewing(), start)->symbol, "lock");
    // The merging banner keeps its status line.
    EXPECT_EQ(statusArea(changed(reviewing(), [](MergeGateContext& c) { c.task.liveLog = "Merging…"; }), start)->symbol, "lock");
}

// Timing of the countdown ------------------------------------------------------------------------

struct SecondsRow {
    const char* name;
    std::chrono::milliseconds left;
    std::optional<int> seconds;
    std::string line;
};

class SecondsTable : public ::testing::TestWithParam<SecondsRow> {};

TEST_P(SecondsTable, WholeSecondsRoundedUpAndNeverZero)
{
    const TimePoint mergeAt = start + GetParam().left;
    EXPECT_EQ(countdownSeconds(mergeAt, start), GetParam().seconds);
    EXPECT_EQ(countdownLine(mergeAt, start), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(MergeGateRules, SecondsTable,
                         ::testing::Values(SecondsRow{"SevenPointTwo", 7200ms, 8, "Auto-merging in 8s — Hold to merge it yourself."},
                                           SecondsRow{"ExactlySeven", 7000ms, 7, "Auto-merging in 7s — Hold to merge it yourself."},
                                           SecondsRow{"PointFour", 400ms, 1, "Auto-merging in 1s — Hold to merge it yourself."},
                                           SecondsRow{"OneMillisecond", 1ms, 1, "Auto-merging in 1s — Hold to merge it yourself."},
                                           SecondsRow{"Zero", 0ms, std::nullopt, "Auto-merging now."},
                                           SecondsRow{"Passed", -3000ms, std::nullopt, "Auto-merging now."}),
                         [](const auto& info) { return info.param.name; });

TEST(MergeGateRules, MomentsFallOneMillisecondAfterEachWholeSecond)
{
    const TimePoint mergeAt = start + 7400ms;
    std::vector<TimePoint> moments;
    std::vector<std::optional<int>> counts{countdownSeconds(mergeAt, start)};
    for (auto now = start; const auto next = nextCountdownMoment(mergeAt, now); now = *next) {
        ASSERT_GT(*next, now);
        moments.push_back(*next);
        counts.push_back(countdownSeconds(mergeAt, *next));
    }
    std::vector<TimePoint> expected;
    for (int k = 7; k >= 0; --k)
        expected.push_back(mergeAt + 1ms - std::chrono::seconds(k));
    EXPECT_EQ(moments, expected);
    EXPECT_EQ(counts, (std::vector<std::optional<int>>{8, 7, 6, 5, 4, 3, 2, 1, std::nullopt}));
    EXPECT_EQ(countdownSeconds(mergeAt, mergeAt - 7000ms + 1ms), 7);
    EXPECT_EQ(countdownSeconds(mergeAt, mergeAt - 7000ms), 7);
    EXPECT_EQ(countdownSeconds(mergeAt, mergeAt - 7000ms - 1ms), 8);
    EXPECT_FALSE(nextCountdownMoment(mergeAt, mergeAt));
}

struct DrainRow {
    const char* name;
    std::optional<std::chrono::milliseconds> fromBefore;
    double total;
    std::chrono::milliseconds left;
    double fraction;
};

class DrainTable : public ::testing::TestWithParam<DrainRow> {};

TEST_P(DrainTable, TotalAndShareLeft)
{
    const TimePoint mergeAt = start + 30s;
    std::optional<TimePoint> from;
    if (GetParam().fromBefore)
        from = mergeAt - *GetParam().fromBefore;
    const double total = drainTotalSeconds(mergeAt, from);
    EXPECT_DOUBLE_EQ(total, GetParam().total);
    EXPECT_DOUBLE_EQ(drainFraction(mergeAt, total, mergeAt - GetParam().left), GetParam().fraction);
}

INSTANTIATE_TEST_SUITE_P(MergeGateRules, DrainTable,
                         ::testing::Values(DrainRow{"TenSecondsWithoutStart", std::nullopt, 10.0, 5000ms, 0.5},
                                           DrainRow{"FromTheStart", 20000ms, 20.0, 15000ms, 0.75},
                                           DrainRow{"MoreLeftThanTheTotalFillsIt", 4000ms, 4.0, 6000ms, 1.0},
                                           DrainRow{"StartAtTheMergeTime", 0ms, 0.001, 0ms, 0.0},
                                           DrainRow{"StartAfterTheMergeTime", -5000ms, 0.001, -1000ms, 0.0}),
                         [](const auto& info) { return info.param.name; });

TEST(MergeGateRules, HoldTextSaysWhereWhyWhoAndWhen)
{
    const Wire::MergeHold hold{"acme/api", "Incident #42: bad deploy", "Mira", 0};
    EXPECT_EQ(mergeHoldText(hold, "now"), "Merges into acme/api are on hold — Incident #42: bad deploy · Mira, just now");
    EXPECT_EQ(mergeHoldText(hold, "5m"), "Merges into acme/api are on hold — Incident #42: bad deploy · Mira, 5m ago");
    EXPECT_EQ(mergeHoldText(hold, "2h"), "Merges into acme/api are on hold — Incident #42: bad deploy · Mira, 2h ago");
}

} // namespace mergegaterules
