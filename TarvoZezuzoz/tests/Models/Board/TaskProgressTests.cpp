#include <TarvoZezuzoz/Models/Board/TaskProgress.h>

#include <gtest/gtest.h>

namespace taskprogress {

namespace {

using namespace std::chrono_literals;
using TaskProgress::Reading;

const ZezuzozTask::TimePoint now{std::chrono::hours(480'000)};

// What a task carries that the footer reads.
struct Facts {
    TaskState state = TaskState::building;
    bool merging = false;
    bool hand = false;
    bool mergeAt = false;
    bool progress = false;
    bool diff = false;
    bool question = false;
};

ZezuzozTask taskWith(const Facts& facts)
{
    ZezuzozTask task;
    task.id = "ATL-9";
    task.state = facts.state;
    if (facts.hand)
        task.hand = HandRaise{};
    if (facts.mergeAt)
        task.mergeAt = now + 10s;
    if (facts.progress)
        task.progress = 0.5;
    if (facts.diff)
        task.diff = LineCounts{3, 1};
    if (facts.question)
        task.question = "Which cookie?";
    return task;
}

TEST(TaskProgressReading, TheFirstThatHoldsDecides)
{
    struct Row {
        const char* label;
        Facts facts;
        Reading reading;
    };
    const TaskState reviewing = TaskState::reviewing;
    const TaskState planning = TaskState::planning;
    for (const Row& row : {
             Row{"merging outranks everything", {.merging = true, .mergeAt = true, .progress = true, .diff = true}, Reading::merging},
             Row{"a merge in flight while building", {.merging = true, .progress = true}, Reading::merging},
             Row{"reviewing with a merge time", {.state = reviewing, .mergeAt = true, .progress = true}, Reading::countdown},
             Row{"a raised hand stops the countdown", {.state = reviewing, .hand = true, .mergeAt = true, .diff = true},
                 Reading::changeSize},
             Row{"a merge time outside review", {.state = TaskState::building, .mergeAt = true}, Reading::detail},
             Row{"the bar outranks the change size", {.progress = true, .diff = true, .question = true}, Reading::progress},
             Row{"a planning task with progress shows the bar", {.state = planning, .progress = true}, Reading::progress},
             Row{"the change size outranks a question", {.diff = true, .question = true}, Reading::changeSize},
             Row{"a question outranks planning", {.state = planning, .question = true}, Reading::question},
             Row{"a question while building", {.question = true}, Reading::question},
             Row{"planning", {.state = planning}, Reading::planning},
             Row{"otherwise the detail", {.state = TaskState::backlog}, Reading::detail},
         })
        EXPECT_EQ(TaskProgress::reading(taskWith(row.facts), row.facts.merging), row.reading) << row.label;
}

TEST(TaskProgressCountdown, WholeSecondsRoundedUpAndMergingOnceNoneIsLeft)
{
    struct Row {
        const char* label;
        std::chrono::milliseconds ahead;
        long long seconds;
        const char* text;
    };
    for (const Row& row : {Row{"12.3 s", 12300ms, 13, "Merging in 13s"}, Row{"0.4 s", 400ms, 1, "Merging in 1s"},
             Row{"exactly 5 s", 5000ms, 5, "Merging in 5s"}, Row{"reached", 0ms, 0, "Merging\u2026"},
             Row{"passed", -3000ms, 0, "Merging\u2026"}, Row{"a millisecond ahead", 1ms, 1, "Merging in 1s"}}) {
        EXPECT_EQ(TaskProgress::secondsLeft(now + row.ahead, now), row.seconds) << row.label;
        EXPECT_EQ(TaskProgress::countdownText(now + row.ahead, now), row.text) << row.label;
    }
}

TEST(TaskProgressCounts, BothSignsAlwaysShowTheMinusATrueMinus)
{
    EXPECT_EQ(TaskProgress::addedText(0), "+0");
    EXPECT_EQ(TaskProgress::removedText(0), "\u22120");
    EXPECT_EQ(TaskProgress::addedText(128), "+128");
    EXPECT_EQ(TaskProgress::removedText(17), "\u221217");
}

CICheck check(CICheck::Status status)
{
    CICheck made;
    made.name = "check";
    made.status = status;
    return made;
}

TEST(TaskProgressChecks, TheIconCountsAndHeadlineOfAPullRequestsChecks)
{
    using S = CICheck::Status;
    using Icon = TaskProgress::ChecksSummary::Icon;
    struct Row {
        const char* label;
        std::vector<S> statuses;
        Icon icon;
        const char* counts;
        const char* headline;
    };
    for (const Row& row : {Row{"none", {}, Icon::none, "", "No checks"},
             Row{"a failure outranks running", {S::failed, S::running, S::passed}, Icon::failed, "1/3", "1 failing"},
             Row{"running outranks queued", {S::running, S::queued, S::passed}, Icon::running, "1/3", "1 running"},
             Row{"queued only", {S::queued, S::queued}, Icon::running, "0/2", "2 queued"},
             Row{"one passed", {S::passed}, Icon::passed, "1/1", "Check passed"},
             Row{"all passed", {S::passed, S::passed}, Icon::passed, "2/2", "All checks passed"}}) {
        std::vector<CICheck> checks;
        for (const S status : row.statuses)
            checks.push_back(check(status));
        const TaskProgress::ChecksSummary summary = TaskProgress::checksSummary(checks);
        EXPECT_EQ(summary.icon, row.icon) << row.label;
        EXPECT_EQ(summary.counts(), row.counts) << row.label;
        EXPECT_EQ(summary.headline, row.headline) << row.label;
    }
    EXPECT_EQ(TaskProgress::checksSummary({check(S::failed), check(S::passed)}).accessibleText(),
              "Checks: 1 failing, 1 of 2 passed");
}

} // namespace

} // namespace taskprogress
