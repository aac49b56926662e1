#include <TarvoZezuzoz/Models/Proofs/ProofRules.h>

#include <gtest/gtest.h>

namespace prooftest {

using Status = DoneCriterion::Status;
using NotRun = Wire::NotRunStatus;
using ProofRules::Tone;

DoneCriterion criterion(Status status, std::optional<DoneCriterion::Evidence> evidence = std::nullopt)
{
    return DoneCriterion{"Sign-in works", DoneCriterion::ProofKind::screenshot, status, std::move(evidence)};
}

ZezuzozTask taskIn(TaskState state, std::vector<DoneCriterion> criteria = {})
{
    ZezuzozTask task;
    task.id = "ABC-12";
    task.state = state;
    task.doneWhen = std::move(criteria);
    return task;
}

Wire::TaskNotRun notRun(std::string command, NotRun status)
{
    Wire::TaskNotRun check;
    check.command = std::move(command);
    check.reason = "needs a Mac";
    check.status = std::move(status);
    return check;
}

CICheck ran(std::string name, CICheck::Status status)
{
    return CICheck{std::move(name), status, "1:02"};
}

struct LookRow {
    const char* name;
    DoneCriterion criterion;
    std::string_view symbol;
    std::string_view label;
    Tone tone;
    double meterOpacity;
};

class CriterionLooks : public ::testing::TestWithParam<LookRow> {};

TEST_P(CriterionLooks, FollowTheStatusAndWhetherAPersonSignedItOff)
{
    const auto look = ProofRules::criterionLook(GetParam().criterion);
    EXPECT_EQ(look.symbol, GetParam().symbol);
    EXPECT_EQ(look.label, GetParam().label);
    EXPECT_EQ(look.tone, GetParam().tone);
    EXPECT_DOUBLE_EQ(look.meterOpacity, GetParam().meterOpacity);
}

INSTANTIATE_TEST_SUITE_P(ProofRules, CriterionLooks,
    ::testing::Values(
        LookRow{"Pending", criterion(Status::pending), "", "Needs proof", Tone::faint, 1},
        LookRow{"Proving", criterion(Status::proving), "", "Collecting proof…", Tone::building, 0.6},
        LookRow{"ProvenWithoutEvidence", criterion(Status::proven), "checkmark.seal.fill", "Proven", Tone::merged, 1},
        LookRow{"ProvenByTests", criterion(Status::proven, DoneCriterion::Tests{"unit", 3, 0}), "checkmark.seal.fill", "Proven", Tone::merged, 1},
        LookRow{"Attested", criterion(Status::proven, DoneCriterion::Attested{"ana", std::nullopt, "now"}),
                "person.badge.shield.checkmark.fill", "Attested", Tone::merged, 1},
        LookRow{"Failed", criterion(Status::failed), "xmark.seal.fill", "Proof failed", Tone::cancelled, 1}),
    [](const auto& info) { return info.param.name; });

TEST(ProofRules, KindChipsNameTheProofAsked)
{
    EXPECT_EQ(ProofRules::kindChip(DoneCriterion::ProofKind::screenshot).label, "Screenshot");
    EXPECT_EQ(ProofRules::kindChip(DoneCriterion::ProofKind::video).symbol, "play.rectangle");
    EXPECT_EQ(ProofRules::kindChip(DoneCriterion::ProofKind::terminal).label, "Terminal output");
    EXPECT_EQ(ProofRules::kindChip(DoneCriterion::ProofKind::tests).label, "Test results");
}

struct StateRow {
    TaskState state;
    bool showsProgress;
    bool canAttestPending;
};

class AttestByState : public ::testing::TestWithParam<StateRow> {};

TEST_P(AttestByState, ProgressShowsOnceBuildingAndSignOffOnlyWhileBuildingOrInReview)
{
    const ZezuzozTask task = taskIn(GetParam().state);
    EXPECT_EQ(ProofRules::showsProgress(task.state), GetParam().showsProgress);
    EXPECT_EQ(ProofRules::canAttest(task, criterion(Status::pending)), GetParam().canAttestPending);
    EXPECT_EQ(ProofRules::canAttest(task, criterion(Status::failed)), GetParam().canAttestPending);
    EXPECT_FALSE(ProofRules::canAttest(task, criterion(Status::proven)));
}

INSTANTIATE_TEST_SUITE_P(ProofRules, AttestByState,
    ::testing::Values(StateRow{TaskState::drafting, false, false}, StateRow{TaskState::planning, false, false},
                      StateRow{TaskState::awaitingApproval, false, false}, StateRow{TaskState::backlog, false, false},
                      StateRow{TaskState::building, true, true}, StateRow{TaskState::reviewing, true, true},
                      StateRow{TaskState::merged, true, false}, StateRow{TaskState::cancelled, false, false},
                      StateRow{TaskState::closed, false, false}));

TEST(ProofRules, BuilderSentenceNamesTheAgentUnlessItIsTheReviewerOrMissing)
{
    const Agent reviewer{"Reviewer"};
    ZezuzozTask task = taskIn(TaskState::planning);
    EXPECT_EQ(ProofRules::builderSentence(task, reviewer), "The builder has to attach proof for each check before this can merge.");
    task.agent = Agent{"Claude"};
    EXPECT_EQ(ProofRules::builderSentence(task, reviewer), "Claude has to attach proof for each check before this can merge.");
    task.agent = reviewer;
    EXPECT_EQ(ProofRules::builderSentence(task, reviewer).substr(0, 11), "The builder");
}

TEST(ProofRules, CountKeyNoteAndAge)
{
    const ZezuzozTask task = taskIn(TaskState::building, {criterion(Status::proven), criterion(Status::proving), criterion(Status::pending)});
    EXPECT_EQ(ProofRules::provenCount(task), "1 of 3 proven");
    EXPECT_EQ(ProofRules::criterionKey("ABC-12", 2), "ABC-12#2");
    EXPECT_EQ(ProofRules::attestNote(" \n\t "), std::nullopt);
    EXPECT_EQ(ProofRules::attestNote("  seen it work \n"), "seen it work");
    EXPECT_EQ(ProofRules::attestedAge("now"), "just now");
    EXPECT_EQ(ProofRules::attestedAge("Now"), "Now ago");
    EXPECT_EQ(ProofRules::attestedAge("12m"), "12m ago");
}

TEST(ProofRules, ASignOffGoesOnlyToTheCriterionThePersonSaw)
{
    ZezuzozTask task = taskIn(TaskState::building, {criterion(Status::pending)});
    task.doneWhen.push_back(DoneCriterion{"Logout works"});
    EXPECT_TRUE(ProofRules::criterionStillReads(task, 1, "Logout works"));
    EXPECT_FALSE(ProofRules::criterionStillReads(task, 0, "Logout works"));
    EXPECT_FALSE(ProofRules::criterionStillReads(task, 2, "Logout works"));
}

struct BarRow {
    const char* name;
    std::int64_t passed;
    std::int64_t failed;
    double passedWidth;
    std::optional<double> failedWidth;
};

class TestsBars : public ::testing::TestWithParam<BarRow> {};

TEST_P(TestsBars, SplitTheBarByPassedAndFailed)
{
    const auto bar = ProofRules::testsBar(GetParam().passed, GetParam().failed, 100, 2);
    EXPECT_DOUBLE_EQ(bar.passed, GetParam().passedWidth);
    EXPECT_EQ(bar.failed, GetParam().failedWidth);
}

INSTANTIATE_TEST_SUITE_P(ProofRules, TestsBars,
    ::testing::Values(BarRow{"AllPassed", 31, 0, 100, std::nullopt}, BarRow{"Nothing", 0, 0, 0, std::nullopt},
                      BarRow{"AllFailed", 0, 3, 0, 98.0}, BarRow{"ThreeQuarters", 3, 1, 75, 23.0}),
    [](const auto& info) { return info.param.name; });

struct SummaryRow {
    const char* name;
    std::vector<CICheck> ran;
    std::vector<Wire::TaskNotRun> notRun;
    std::string summary;
    std::optional<std::string> note;
};

class ChecksSummaries : public ::testing::TestWithParam<SummaryRow> {};

TEST_P(ChecksSummaries, CountWhatPassedFailedAndDidNotRunHere)
{
    EXPECT_EQ(ProofRules::checksSummary(GetParam().ran, GetParam().notRun), GetParam().summary);
    EXPECT_EQ(ProofRules::autoMergeNote(GetParam().notRun), GetParam().note);
}

const std::string one = "Auto-merge waits until it's run on a machine that can, or waived with a note.";
const std::string many = "Auto-merge waits until they're run on a machine that can, or waived with a note.";

INSTANTIATE_TEST_SUITE_P(ProofRules, ChecksSummaries,
    ::testing::Values(
        SummaryRow{"RanAndNotRun",
                   {ran("lint", CICheck::Status::passed), ran("e2e", CICheck::Status::failed), ran("unit", CICheck::Status::running)},
                   {notRun("xcodebuild", NotRun::open), notRun("swift test", NotRun::covered)}, "2 passed · 1 not run here", one},
        SummaryRow{"TwoOpen", {}, {notRun("a", NotRun::open), notRun("b", NotRun::open)}, "2 not run here", many},
        SummaryRow{"CoveredAndFailed", {}, {notRun("a", NotRun::covered), notRun("b", NotRun::failed)}, "1 passed · 1 failed", std::nullopt},
        SummaryRow{"WaivedCountsHere", {}, {notRun("a", NotRun::waived)}, "1 not run here", std::nullopt},
        SummaryRow{"UnknownStatusCountsHere", {}, {notRun("a", NotRun::other("skipped"))}, "1 not run here", std::nullopt},
        SummaryRow{"Nothing", {}, {}, "0 not run here", std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct NotRunRow {
    const char* name;
    Wire::TaskNotRun check;
    std::string why;
    std::string_view symbol;
    Tone whyTone;
    std::optional<std::string> waiver;
    bool waivable;
};

Wire::TaskNotRun with(Wire::TaskNotRun check, const std::function<void(Wire::TaskNotRun&)>& change)
{
    change(check);
    return check;
}

class NotRunRows : public ::testing::TestWithParam<NotRunRow> {};

TEST_P(NotRunRows, SayWhyAndWhoWaivedIt)
{
    const Wire::TaskNotRun& check = GetParam().check;
    EXPECT_EQ(ProofRules::notRunWhy(check), GetParam().why);
    EXPECT_EQ(ProofRules::notRunLook(check.status).symbol, GetParam().symbol);
    EXPECT_EQ(ProofRules::notRunWhyTone(check), GetParam().whyTone);
    EXPECT_EQ(ProofRules::waiverLine(check), GetParam().waiver);
    EXPECT_EQ(ProofRules::canWaive(check), GetParam().waivable);
}

INSTANTIATE_TEST_SUITE_P(ProofRules, NotRunRows,
    ::testing::Values(
        NotRunRow{"FailedWithoutCover", notRun("a", NotRun::failed), "GitHub Actions its check failed", "xmark.circle.fill", Tone::cancelled, std::nullopt, false},
        NotRunRow{"CoveredWithoutCover", notRun("a", NotRun::covered), "Proved by GitHub Actions: its check", "checkmark.circle.fill", Tone::muted, std::nullopt, false},
        NotRunRow{"OpenWithCover", with(notRun("a", NotRun::open), [](auto& c) { c.cover = "mac-build"; }), "Waiting for gha:mac-build on this head",
                  "minus.circle", Tone::muted, std::nullopt, true},
        NotRunRow{"OpenOnAMachine", with(notRun("a", NotRun::open), [](auto& c) { c.machine = "ana-laptop"; }),
                  "Not run here: needs a Mac (on ana-laptop)", "minus.circle", Tone::muted, std::nullopt, true},
        NotRunRow{"WaivedWithNote", with(notRun("a", NotRun::waived), [](auto& c) { c.by = "ana"; c.note = "CI runs it"; }),
                  "Not run here: needs a Mac", "checkmark.circle", Tone::muted, "Waived by ana: CI runs it", false},
        NotRunRow{"WaivedBySomeone", notRun("a", NotRun::waived), "Not run here: needs a Mac", "checkmark.circle", Tone::muted, "Waived by someone: ", false},
        NotRunRow{"Unknown", notRun("a", NotRun::other("skipped")), "Not run here: needs a Mac", "minus.circle", Tone::muted, std::nullopt, false}),
    [](const auto& info) { return info.param.name; });

TEST(ProofRules, RunLinksOpenOnlyOverHttpsForSettledChecks)
{
    auto covered = notRun("a", NotRun::covered);
    covered.url = "https://github.com/acme/web/actions/runs/7";
    EXPECT_EQ(ProofRules::runLink(covered), covered.url);
    for (const char* unsafe : {"http://github.com/acme/web/actions/runs/7", "file:///etc/passwd", "javascript:alert(1)", "not a url"}) {
        covered.url = unsafe;
        EXPECT_EQ(ProofRules::runLink(covered), std::nullopt) << unsafe;
    }
    auto open = notRun("a", NotRun::open);
    open.url = "https://github.com/acme/web/actions/runs/7";
    EXPECT_EQ(ProofRules::runLink(open), std::nullopt);
}

TEST(ProofRules, AWaiverNeedsMoreThanBlanks)
{
    EXPECT_EQ(ProofRules::waiverNote(" \n "), std::nullopt);
    EXPECT_EQ(ProofRules::waiverNote("\n CI runs xcodebuild \n"), "CI runs xcodebuild");
}

} // namespace prooftest
