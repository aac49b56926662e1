// The texts that stand for a folded brief or plan, a missing sign-off and a pull request's checks,
// and which pull-request links may leave the app.

#include <TarvoZezuzoz/Models/PullRequest.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskSummaries.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <gtest/gtest.h>

namespace {

struct BriefCase {
    const char* name;
    std::optional<std::string> spec;
    std::string brief;
    std::string expected;
};

TEST(TaskSummaries, BriefSummaryIsTheFirstSentenceOfTheFirstLineWithText)
{
    const BriefCase cases[] = {
        {"no spec: the brief", std::nullopt, "Fix the login. Then more.", "Fix the login."},
        {"empty spec: the brief", std::string(), "Brief text. More.", "Brief text."},
        {"spec wins over the brief", std::string("Spec first. Then x."), "Brief.", "Spec first."},
        {"heading line without a mark", std::nullopt, "# Login page\n\nThe page lets people in.", "Login page"},
        {"bold lead", std::nullopt, "**Goal:** ship the fix. Then tidy up.", "Goal: ship the fix."},
        {"inner underscore stays", std::nullopt, "_Note_ this matters", "Note_ this matters"},
        {"a point before a digit ends nothing", std::nullopt, "Version 1.2 is out", "Version 1.2 is out"},
        {"first mark before a space wins", std::nullopt, "Use e.g. a cache. Then more.", "Use e.g."},
        {"mark at the very end", std::nullopt, "Done!", "Done!"},
        {"question mark", std::nullopt, "Why now?\tBecause.", "Why now?"},
        {"only blank lines and rules", std::nullopt, "\n\n---\n***\n   \n\t\n", ""},
        {"only heading marks", std::nullopt, "#\n##  \n###", ""},
        {"empty brief", std::nullopt, "", ""},
        {"bullet and backquotes", std::nullopt, "- Fix `parse()` first. Then ship.", "Fix parse() first."},
        {"quote mark", std::nullopt, "> Quoted words here", "Quoted words here"},
        {"marks trimmed at both ends", std::nullopt, "  * item text *_", "item text"},
        {"marks inside stay", std::nullopt, "#hash# inside # stays", "hash# inside # stays"},
        {"heading then lines", std::nullopt, "####\n# \nReal line. Second.", "Real line."},
        {"carriage return pair", std::nullopt, "\r\nA line\rB line", "A line"},
        {"next line", std::nullopt, "\u0085Next line", "Next line"},
        {"line separator", std::nullopt, "First\u2028Second", "First"},
        {"paragraph separator", std::nullopt, "One\u2029Two", "One"},
        {"vertical tab and form feed", std::nullopt, "\vTab\fForm", "Tab"},
        {"unicode letters", std::nullopt, "Größe prüfen? Ja.", "Größe prüfen?"},
        {"no-break space ends a sentence", std::nullopt, "Stop!\u00A0Go on", "Stop!"},
        {"no-break space before the text stays trimmed", std::nullopt, "\u00A0Lead. Rest", "Lead."},
        {"other script marks are no sentence end", std::nullopt, "完了。次へ", "完了。次へ"},
        {"bold pairs removed anywhere", std::nullopt, "a**b** c", "ab c"},
        {"a lone asterisk inside stays", std::nullopt, "2 * 3 is six", "2 * 3 is six"},
        {"emoji kept", std::nullopt, "🚀 Ship it! Now.", "🚀 Ship it!"},
    };
    for (const BriefCase& row : cases) {
        SCOPED_TRACE(row.name);
        ZezuzozTask task;
        task.spec = row.spec;
        task.brief = row.brief;
        const std::string summary = briefSummary(task);
        EXPECT_EQ(summary, row.expected);
        EXPECT_EQ(summary.find('\n'), std::string::npos);
    }
}

struct PlanCase {
    const char* name;
    std::vector<std::optional<PlanStep::Progress>> steps;
    int version;
    std::string expected;
};

TEST(TaskSummaries, PlanSummaryCountsStepsAndDoneOnes)
{
    using P = PlanStep::Progress;
    const PlanCase cases[] = {
        {"one step done", {P::done}, 1, "1 step, done"},
        {"three none done", {P::pending, P::active, std::nullopt}, 1, "3 steps"},
        {"version two", {P::done, P::active, P::pending, std::nullopt}, 2, "v2 \u00B7 4 steps, 1 done"},
        {"all done", {P::done, P::done, P::done}, 1, "3 steps, all done"},
        {"some done, later version", {P::done, P::done, P::active, P::pending, P::pending}, 3,
         "v3 \u00B7 5 steps, 2 done"},
        {"one step pending", {P::pending}, 1, "1 step"},
        {"version below two adds nothing", {P::done, P::pending}, 0, "2 steps, 1 done"},
        {"no steps claim nothing done", {}, 1, "0 steps"},
        {"many steps, no grouping", std::vector<std::optional<P>>(1200, P::pending), 12, "v12 \u00B7 1200 steps"},
    };
    for (const PlanCase& row : cases) {
        SCOPED_TRACE(row.name);
        ZezuzozTask task;
        for (const auto& progress : row.steps) {
            PlanStep step;
            step.text = "step";
            step.progress = progress;
            task.plan.push_back(step);
        }
        task.planVersion = row.version;
        EXPECT_EQ(planSummary(task), row.expected);
    }
}

TEST(TaskSummaries, PendingSignOffStatesTheRealNumberMissing)
{
    struct Case {
        int done;
        int needed;
        const char* expected;
    };
    const Case cases[] = {
        {0, 1, "Needs one more reviewer"}, {0, 2, "Needs 2 more reviewers"}, {1, 3, "Needs 2 more reviewers"},
        {2, 3, "Needs one more reviewer"}, {2, 2, ""},                       {3, 2, ""},
        {-1, 1, "Needs one more reviewer"}, {0, 0, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.done) + " of " + std::to_string(row.needed));
        EXPECT_EQ(pendingSignOffText(row.done, row.needed, "reviewer"), row.expected);
    }
    EXPECT_EQ(pendingSignOffText(0, 3, "approver"), "Needs 3 more approvers");
}

TEST(TaskSummaries, CheckSummaryCountsPassedOutOfAll)
{
    using S = CICheck::Status;
    struct Case {
        const char* name;
        std::vector<S> statuses;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"no checks", {}, std::nullopt},
        {"mixed", {S::passed, S::passed, S::passed, S::failed, S::running}, "3 of 5 checks"},
        {"one queued stays plural", {S::queued}, "0 of 1 check"},
        {"all passed", {S::passed, S::passed}, "2 of 2 checks"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        PullRequest pr;
        for (const S status : row.statuses)
            pr.checks.push_back({.name = "check", .status = status});
        EXPECT_EQ(checkSummary(pr), row.expected);
    }
}

TEST(TaskSummaries, OnlyWebAddressesOfAPullRequestMayOpen)
{
    struct Case {
        std::optional<std::string> link;
        bool opens;
    };
    const Case cases[] = {
        {"https://github.com/acme/app/pull/42", true},
        {"http://git.example.org/acme/app/pull/42", true},
        {"HTTPS://GITHUB.COM/acme/app/pull/42", true},
        {std::nullopt, false},
        {"", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org/pr", false},
        {"tarvofactory://task/T-1", false},
        {"https:no-host", false},
        {"//github.com/acme/app/pull/42", false},
        {"/acme/app/pull/42", false},
        {"https://exa mple.com/pull/1", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.link.value_or("(none)"));
        PullRequest pr;
        pr.number = 42;
        pr.link = row.link;
        const auto address = pullRequestWebAddress(pr);
        EXPECT_EQ(address.has_value(), row.opens);
        if (address)
            EXPECT_TRUE(isWebAddress(*address));
    }
}

} // namespace
