// The review section's verdict, check and round rules, the raised-hand texts and the strip's figures,
// as tables of cases over small reviews.

#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

namespace reviewrulestest {
namespace {

using namespace ReviewRules;
using Verdict = ReviewRound::Verdict;
using Kind = ReviewFinding::Kind;
using Severity = ReviewFinding::Severity;

ReviewRound round(int number, Verdict verdict, std::string when = "1h", int found = 0)
{
    return ReviewRound{number, verdict, found, std::move(when), std::nullopt, std::nullopt, std::nullopt};
}

ReviewFinding finding(ReviewFinding::Status status, Severity severity = Severity::major, int raisedIn = 1)
{
    return ReviewFinding{QUuid::createUuid(), Kind::code, severity, "text", std::nullopt, raisedIn, status};
}

AutoReview review(std::vector<ReviewRound> rounds, std::vector<ReviewFinding> findings = {}, int maxRounds = 5)
{
    return AutoReview{ZezuzozData::reviewer(), maxRounds, std::move(rounds), "summary", {}, {}, std::move(findings)};
}

const ReviewFinding::Status fixedIn2 = ReviewFinding::Fixed{2};
const ReviewFinding::Status open = ReviewFinding::Open{};
const ReviewFinding::Status disputed = ReviewFinding::Disputed{};

TEST(ReviewRulesTests, OpenAndResolvedSplitEveryFindingOnceInOrder)
{
    const AutoReview mixed = review({}, {finding(fixedIn2), finding(disputed), finding(open), finding(fixedIn2)});
    const auto opened = openFindings(mixed);
    const auto resolved = resolvedFindings(mixed);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].id, mixed.findings[1].id) << "a disputed finding is open";
    EXPECT_EQ(opened[1].id, mixed.findings[2].id);
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_EQ(resolved[0].id, mixed.findings[0].id);
    EXPECT_EQ(resolved[1].id, mixed.findings[3].id);
    EXPECT_TRUE(openFindings(review({})).empty());
    EXPECT_TRUE(resolvedFindings(review({})).empty());
}

struct FoldRow {
    const char* name;
    AutoReview review;
    bool showDetails;
    bool showResolved;
    bool detailed;
    bool offersDetails;
    bool showsFindings;
    bool listsResolved;
};

TEST(ReviewRulesTests, FoldFollowsTheLastVerdictAndTheToggles)
{
    const std::vector<FoldRow> rows{
        {"no rounds is shown in full", review({}, {finding(open)}), false, false, true, false, true, false},
        {"not passed is shown in full", review({round(1, Verdict::changesRequested)}, {finding(open), finding(fixedIn2)}), false, false, true, false, true, false},
        {"not passed lists resolved after the toggle", review({round(1, Verdict::changesRequested)}, {finding(open), finding(fixedIn2)}), false, true, true, false, true, true},
        {"passed and all fixed hides findings while folded", review({round(1, Verdict::passed)}, {finding(fixedIn2)}), false, false, false, true, false, false},
        {"passed and all fixed lists them once unfolded", review({round(1, Verdict::passed)}, {finding(fixedIn2)}), true, false, true, true, true, true},
        {"passed with an open finding shows it while folded", review({round(1, Verdict::passed)}, {finding(open), finding(fixedIn2)}), false, false, false, true, true, false},
        {"no findings shows no block", review({round(1, Verdict::changesRequested)}), false, false, true, false, false, true},
    };
    for (const FoldRow& row : rows) {
        SCOPED_TRACE(row.name);
        const bool isDetailed = detailed(row.review, row.showDetails);
        EXPECT_EQ(isDetailed, row.detailed);
        EXPECT_EQ(offersDetails(row.review), row.offersDetails);
        EXPECT_EQ(showsFindings(row.review, isDetailed), row.showsFindings);
        EXPECT_EQ(listsResolved(row.review, isDetailed, row.showResolved), row.listsResolved);
    }
}

TEST(ReviewRulesTests, RoundLineNamesTheRoundItsAgeAndTheBuilder)
{
    const Agent builder{"Builder", {}, false, std::nullopt, false};
    struct Row {
        const char* name;
        AutoReview review;
        std::optional<Agent> agent;
        std::string line;
    };
    const std::vector<Row> rows{
        {"no rounds", review({}), builder, "Not started"},
        {"an hour ago", review({round(1, Verdict::changesRequested), round(2, Verdict::changesRequested, "1h")}), builder,
         "Round 2 of 5 · 1h ago · reviews the PR independently of Builder"},
        {"now", review({round(3, Verdict::inProgress, "now")}), builder, "Round 3 of 5 · reviewing now · reviews the PR independently of Builder"},
        {"now with a blank is an age", review({round(1, Verdict::inProgress, "now ")}), builder, "Round 1 of 5 · now  ago · reviews the PR independently of Builder"},
        {"Now is an age", review({round(1, Verdict::inProgress, "Now")}), builder, "Round 1 of 5 · Now ago · reviews the PR independently of Builder"},
        {"no agent", review({round(1, Verdict::passed)}), std::nullopt, "Round 1 of 5 · 1h ago · reviews the PR independently of the builder"},
        {"the reviewer itself", review({round(1, Verdict::passed)}), ZezuzozData::reviewer(), "Round 1 of 5 · 1h ago · reviews the PR independently of the builder"},
        {"a round past the budget", review({round(6, Verdict::escalated)}), builder, "Round 6 of 5 · 1h ago · reviews the PR independently of Builder"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(roundLine(row.review, row.agent), row.line) << row.name;
}

TEST(ReviewRulesTests, FocusLeadNamesTheRequesterOrATeammate)
{
    AutoReview asked = review({round(1, Verdict::inProgress)});
    EXPECT_EQ(focusLead(asked), std::nullopt);
    asked.rounds.back().focus = "the retry path";
    EXPECT_EQ(focusLead(asked), "Requested by a teammate: ");
    asked.rounds.back().requestedBy = Agent{"Ada Lovelace", {}, true, "ada", false};
    EXPECT_EQ(focusLead(asked), "Requested by Ada Lovelace: ");
}

TEST(ReviewRulesTests, VerdictAndCheckLooks)
{
    EXPECT_EQ(verdictLook(Verdict::changesRequested), (Look{"arrow.uturn.backward", "Changes requested", Tone::awaitingApproval}));
    EXPECT_EQ(verdictLook(Verdict::passed), (Look{"checkmark.seal.fill", "Passed · ready for you", Tone::merged}));
    EXPECT_EQ(verdictLook(Verdict::escalated), (Look{"hand.raised.fill", "Escalated to a human", Tone::cancelled}));
    EXPECT_EQ(verdictLook(Verdict::inProgress), (Look{"eye.fill", "Reviewing", Tone::reviewing}));
    EXPECT_EQ(shownVerdict(review({})), Verdict::inProgress);
    EXPECT_EQ(checkLook(ReviewCheck::Verdict::partial).tone, Tone::awaitingApproval);
    const ReviewCheck met{"a", ReviewCheck::Verdict::met, std::nullopt};
    const ReviewCheck missed{"b", ReviewCheck::Verdict::missed, std::nullopt};
    EXPECT_EQ(checkCount({}), (Look{"", "0/0", Tone::merged}));
    EXPECT_EQ(checkCount({met, met}), (Look{"", "2/2", Tone::merged}));
    EXPECT_EQ(checkCount({met, missed}), (Look{"", "1/2", Tone::muted}));
}

TEST(ReviewRulesTests, RoundSlotsFollowTheBudget)
{
    AutoReview two = review({round(1, Verdict::changesRequested, "2h", 0), round(2, Verdict::passed), round(2, Verdict::escalated), round(6, Verdict::escalated)});
    two.rounds[0].fix = "a1b2c3d4e Pin the algorithm";
    two.rounds[1].fix = "abc";
    const auto track = roundSlots(two);
    ASSERT_EQ(track.size(), 5u) << "the sixth round lies past the budget";
    EXPECT_EQ(track[0], (RoundSlot{1, true, Tone::awaitingApproval, "0 found", "a1b2c3d", "a1b2c3d4e Pin the algorithm"}));
    EXPECT_EQ(track[1], (RoundSlot{2, true, Tone::merged, "passed", "abc", "abc"})) << "the first of two rounds numbered 2";
    for (int n = 3; n <= 5; ++n)
        EXPECT_EQ(track[std::size_t(n - 1)], (RoundSlot{n, false, Tone::faint, "", std::nullopt, std::nullopt}));
    EXPECT_EQ(roundSlots(review({round(1, Verdict::inProgress)})).front().label, "reviewing…");
    EXPECT_TRUE(roundSlots(review({round(1, Verdict::passed)}, {}, 0)).empty());
}

TEST(ReviewRulesTests, FindingLooks)
{
    const FindingLook blocker = findingLook(finding(open, Severity::blocker));
    EXPECT_EQ(blocker.severity, "Blocker");
    EXPECT_EQ(blocker.severityTone, Tone::cancelled);
    EXPECT_EQ(blocker.status, "Open");
    EXPECT_EQ(blocker.statusTone, Tone::cancelled);
    EXPECT_FALSE(blocker.fixed);
    const FindingLook arguing = findingLook(finding(disputed, Severity::major));
    EXPECT_EQ(arguing.status, "Open");
    EXPECT_EQ(arguing.statusTone, Tone::awaitingApproval);
    EXPECT_FALSE(arguing.fixed);
    const FindingLook fixedMinor = findingLook(finding(fixedIn2, Severity::minor, 1));
    EXPECT_TRUE(fixedMinor.fixed);
    EXPECT_EQ(fixedMinor.severityTone, Tone::faint);
    EXPECT_EQ(fixedMinor.status, "Fixed R2");
    EXPECT_EQ(fixedMinor.statusTone, Tone::merged);
    EXPECT_EQ(fixedMinor.meta, "raised R1");
    EXPECT_EQ(kindFromText("Risk"), Kind::risk);
    EXPECT_EQ(kindFromText("risk"), std::nullopt);
    EXPECT_EQ(kindText(Kind::scope), "Scope");
}

TEST(ReviewRulesTests, ReasonLooksAreOneTable)
{
    EXPECT_EQ(reasonLook(HandRaise::Reason::other), (Look{"hand.raised", "Needs attention", Tone::awaitingApproval}));
    EXPECT_EQ(reasonLook(HandRaise::Reason::reviewLoop), (Look{"arrow.triangle.2.circlepath", "Review loop exhausted", Tone::cancelled}));
    EXPECT_EQ(reasonLook(HandRaise::Reason::needsInput).tone, Tone::planning);
    EXPECT_EQ(reasonLook(HandRaise::Reason::mergeFailed).text, "Didn't merge");
}

HandRaise hand(std::vector<HandRaise::Option> options, HandRaise::Reason reason = HandRaise::Reason::needsInput)
{
    HandRaise raised;
    raised.reason = reason;
    raised.options = std::move(options);
    return raised;
}

TEST(ReviewRulesTests, HandCardPickAndSendCondition)
{
    const HandRaise two = hand({{"A", "", false}, {"B", "", true}, {"C", "", true}});
    EXPECT_EQ(initialChoice(two), HandChoice(1)) << "the first recommended option";
    EXPECT_EQ(initialChoice(hand({{"A", "", false}})), std::nullopt);
    const Agent ada{"Ada", {}, false, std::nullopt, false};
    struct Row {
        const char* name;
        HandChoice choice;
        std::string note;
        bool sends;
        std::string placeholder;
    };
    const std::vector<Row> rows{
        {"picked", 0, "", true, "Add a note (optional)"},
        {"picked with blanks", 0, " \t", true, "Add a note (optional)"},
        {"nothing", std::nullopt, "", false, "Or tell Ada something else…"},
        {"blanks only", std::nullopt, "  \t ", false, "Or tell Ada something else…"},
        {"a line break counts", std::nullopt, "\n", true, "Or tell Ada something else…"},
        {"a note", std::nullopt, " go ", true, "Or tell Ada something else…"},
        {"a position no option has", 3, "", false, "Or tell Ada something else…"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(canSend(two, row.choice, row.note), row.sends);
        EXPECT_EQ(notePlaceholder(two, row.choice, ada), row.placeholder);
    }
    EXPECT_EQ(trimmedNote(" \t a b \t"), "a b");
    EXPECT_EQ(trimmedNote("\nx\n"), "\nx\n");
    EXPECT_EQ(notePlaceholder(two, std::nullopt, std::nullopt), "Or tell the agent something else…");
    EXPECT_EQ(triedHeading(std::nullopt), "What it already tried");
    EXPECT_EQ(triedHeading(ada), "What Ada already tried");
    EXPECT_EQ(suggestsBadge(std::nullopt), "Agent suggests");
    EXPECT_EQ(agentSince(ada, "8m"), "Ada · 8m ago");
    EXPECT_EQ(agentSince(ada, "now"), "Ada · just now");
    EXPECT_EQ(askingHelp(Agent{"Ada Lovelace", {}, true, std::nullopt, false}), "Asking Ada");
}

TEST(ReviewRulesTests, APickIsTheOptionsPositionNotItsTitle)
{
    const HandRaise same = hand({{"Retry", "Once more as it is", false}, {"Retry", "From a clean checkout", true}});
    struct Row {
        HandChoice choice;
        const char* detail;
    };
    const Row rows[] = {{0, "Once more as it is"}, {1, "From a clean checkout"}, {2, nullptr}, {std::nullopt, nullptr}};
    for (const Row& row : rows) {
        const HandRaise::Option* picked = pickedOption(same, row.choice);
        EXPECT_EQ(picked ? std::optional(picked->detail) : std::nullopt, row.detail ? std::optional<std::string>(row.detail) : std::nullopt);
    }
    EXPECT_EQ(initialChoice(same), HandChoice(1)) << "the recommended one of two equal titles";
}

TEST(ReviewRulesTests, CancelAsksFirstAndDroppedNotesAreSaid)
{
    using Effect = HandRaise::Option::Effect;
    // What an option does is its effect: a title that reads like another option's does nothing more.
    const HandRaise::Option cancel{"Stop here", "", false, Effect::cancelsTask};
    const HandRaise::Option retry{"Run it once more", "", false, Effect::retriesTask};
    const HandRaise::Option other{"Cancel it", "", false, Effect::answers};
    const HandRaise::Option retryTitled{"Retry", "", false, Effect::answers};
    EXPECT_EQ(answerRoute(&cancel), AnswerRoute::confirmCancel);
    EXPECT_EQ(answerRoute(&retry), AnswerRoute::resolve);
    EXPECT_EQ(answerRoute(&other), AnswerRoute::resolve);
    EXPECT_EQ(answerRoute(nullptr), AnswerRoute::resolve);
    struct Row {
        const char* name;
        const HandRaise::Option* picked;
        bool worker;
        const char* note;
        bool drops;
    };
    const std::vector<Row> rows{
        {"cancel drops a note", &cancel, true, "why", true},
        {"retry without a worker drops it", &retry, false, "why", true},
        {"retry with a worker keeps it", &retry, true, "why", false},
        {"another option keeps it", &other, false, "why", false},
        {"a title alone retries nothing", &retryTitled, false, "why", false},
        {"no note, nothing dropped", &cancel, false, " \t", false},
        {"no option keeps it", nullptr, false, "why", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(dropsNote(row.picked, row.worker, row.note), row.drops) << row.name;
}

ZezuzozTask raisedOn(std::string id, HandRaise::Reason reason)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.hand = hand({}, reason);
    return task;
}

TEST(ReviewRulesTests, NeedsHandSummaryAndEmptyNotes)
{
    using R = HandRaise::Reason;
    const std::vector<ZezuzozTask> raised{raisedOn("A", R::needsInput), raisedOn("B", R::reviewLoop), raisedOn("C", R::needsInput),
        raisedOn("D", R::sessionEnded), raisedOn("E", R::other), ZezuzozTask{}};
    EXPECT_EQ(reasonSummary(raised), (std::vector<ReasonCount>{{R::reviewLoop, 1, "1 review loop exhausted"}, {R::needsInput, 2, "2 needs more input"}}));
    EXPECT_EQ(reasonSummary({raisedOn("A", R::proofBurden)}).front().text, "1 can't meet the proof");
    EXPECT_TRUE(reasonSummary({}).empty());
    EXPECT_EQ(needsHandEmpty(false, 0), (EmptyNote{"Agents will show up here when they need you.", std::nullopt}));
    EXPECT_EQ(needsHandEmpty(true, 0), (EmptyNote{"Agents will show up here when they need you.", std::nullopt}));
    EXPECT_EQ(needsHandEmpty(true, 3), (EmptyNote{"No agent is asking you for help. Others are waiting on someone else.", "Show everyone's (3)"}));
    EXPECT_EQ(calloutTitle(std::nullopt), "Agent needs a hand");
    EXPECT_EQ(calloutOptions(hand({{"A", "", false}})), "1 options · open to answer");
    EXPECT_EQ(calloutOptions(hand({})), "0 options · open to answer");
}

TEST(ReviewRulesTests, PermissionTexts)
{
    EXPECT_EQ(rolePill("builder"), "Builder is waiting on you");
    EXPECT_EQ(rolePill("release MANAGER"), "Release Manager is waiting on you");
    EXPECT_EQ(wantsToRun("Bash", "npm test"), "Wants to run Bash: npm test");
    struct Row {
        const char* name;
        std::optional<std::string> task;
        std::optional<std::string> choice;
        std::optional<DemoChoice> answer;
    };
    const std::vector<Row> rows{
        {"yes", "T-1", "yes", DemoChoice::yes},
        {"no", "T-1", "no", DemoChoice::no},
        {"No is not no", "T-1", "No", DemoChoice::yes},
        {"no choice", "T-1", std::nullopt, DemoChoice::yes},
        {"another task", "T-2", "no", std::nullopt},
        {"no task", std::nullopt, "no", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(demoChoice(row.task, row.choice, "T-1"), row.answer) << row.name;
}

DoneCriterion criterion(std::string text, DoneCriterion::Status status)
{
    DoneCriterion made;
    made.text = std::move(text);
    made.status = status;
    return made;
}

TEST(ReviewRulesTests, SummaryStripFigures)
{
    ZezuzozTask task;
    task.state = TaskState::reviewing;
    task.doneWhen = {criterion("a", DoneCriterion::Status::proven), criterion("b", DoneCriterion::Status::failed), criterion("c", DoneCriterion::Status::proving)};
    EXPECT_EQ(stripLabel(task.state), "Ready to review");
    EXPECT_EQ(stripLabel(TaskState::building), "Review");
    EXPECT_EQ(proofText(task), (Look{"", "1 of 3 proven", Tone::text}));
    EXPECT_EQ(proofGaps(task), (std::vector<Look>{{"xmark.circle.fill", "Failed: b", Tone::cancelled}, {"circle.dashed", "No proof yet: c", Tone::cancelled}}));
    task.state = TaskState::merged;
    EXPECT_TRUE(proofGaps(task).empty()) << "a merged task shows no gaps";
    for (auto& each : task.doneWhen)
        each.status = DoneCriterion::Status::proven;
    EXPECT_EQ(proofText(task).tone, Tone::merged);
    EXPECT_EQ(stripRound(review({})), std::nullopt);
    EXPECT_EQ(stripRound(review({round(3, Verdict::inProgress)}, {}, 4)), "round 3 of 4");
    EXPECT_EQ(filesText(1), "· 1 file");
    EXPECT_EQ(filesText(2), "· 2 files");

    const auto check = [](CICheck::Status status) { return CICheck{"c", status, "", false, std::nullopt}; };
    using S = CICheck::Status;
    PullRequest pr;
    EXPECT_EQ(checksSummary(pr), std::nullopt);
    pr.checks = {check(S::failed), check(S::passed), check(S::passed), check(S::passed), check(S::passed)};
    EXPECT_EQ(checksSummary(pr), (Look{"", "1 failing", Tone::cancelled}));
    pr.checks = std::vector(5, check(S::passed));
    EXPECT_EQ(checksSummary(pr), (Look{"", "checks 5/5", Tone::merged}));
    pr.checks = {check(S::passed), check(S::passed), check(S::passed), check(S::queued), check(S::running)};
    EXPECT_EQ(checksSummary(pr), (Look{"", "checks 3/5", Tone::muted}));

    EXPECT_EQ(sectionTitle(TaskPageSection::brief, task), "Brief");
    task.spec = "";
    EXPECT_EQ(sectionTitle(TaskPageSection::brief, task), "Brief");
    task.spec = "a spec";
    EXPECT_EQ(sectionTitle(TaskPageSection::brief, task), "Spec");
    EXPECT_EQ(sectionTitle(TaskPageSection::doneWhen, task), "Done when");
    EXPECT_EQ(sectionTitle(TaskPageSection::timeline, task), "timeline");
}

} // namespace
} // namespace reviewrulestest
