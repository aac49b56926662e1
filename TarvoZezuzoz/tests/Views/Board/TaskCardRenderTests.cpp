#include "TaskCardFixture.h"

namespace cardtest {

namespace {

class TaskCardRenders : public TaskCardFixture {
protected:
    std::vector<CardSample> footerReadings()
    {
        std::vector<CardSample> samples;
        ZezuzozTask merging = cardTask("ATL-201", TaskState::reviewing, "Merge the refresh fix");
        merging.diff = LineCounts{40, 3};
        samples.push_back({"merging", card(merging, {.merging = true})});

        ZezuzozTask countdown = cardTask("ATL-202", TaskState::reviewing, "Count down to the merge");
        countdown.mergeAt = now() + 12300ms;
        samples.push_back({"countdown", card(countdown)});

        ZezuzozTask progress = cardTask("ATL-203", TaskState::building, "Build the token store");
        progress.progress = 0.5;
        progress.diff = LineCounts{12, 4};
        samples.push_back({"progress", card(progress)});

        ZezuzozTask size = cardTask("ATL-204", TaskState::reviewing, "Check the change size");
        size.diff = LineCounts{0, 0};
        size.checksFailing = true;
        size.detail = "A long detail line that is cut at the tail before the counts";
        samples.push_back({"change size, checks failing", card(size)});

        ZezuzozTask withChecks = size;
        withChecks.id = "ATL-205";
        withChecks.diff = LineCounts{128, 17};
        withChecks.pr = PullRequest{};
        withChecks.pr->checks = CICheck::standard({"lint"}, {});
        samples.push_back({"change size, pull request checks", card(withChecks)});

        ZezuzozTask question = cardTask("ATL-206", TaskState::building, "Ask about the cookie");
        question.question = "Keep the old cookie name?";
        question.detail = "Waiting for an answer";
        samples.push_back({"question", card(question)});

        ZezuzozTask planning = cardTask("ATL-207", TaskState::planning, "Plan the rollout");
        planning.detail = "Reading the code";
        samples.push_back({"planning", card(planning)});

        samples.push_back({"detail", card(cardTask("ATL-208", TaskState::backlog, "Plain detail"))});
        return samples;
    }

    std::vector<CardSample> markers()
    {
        std::vector<CardSample> samples;
        ZezuzozTask full = cardTask("ATL-147", TaskState::building,
                                    "Move the session refresh into the token store so every tab shares one refresh");
        full.repo = "acme/service";
        full.priority = "p0";
        full.hand = HandRaise{};
        full.needsYou = true;
        full.effort = "Checkout";
        full.scoutedFrom = "T-12#3";
        full.followUpOf = "T-7";
        full.doneWhen = {criterion(DoneCriterion::Status::proven), criterion(DoneCriterion::Status::proving),
                         criterion(DoneCriterion::Status::failed)};
        full.progress = 0.3;
        full.viewers = {ZezuzozData::oskar()};
        samples.push_back({"every marker, a viewer", card(full, {3, RiskLevel::high, 3, false}, true, 2)});

        ZezuzozTask selected = cardTask("ATL-150", TaskState::reviewing, "Selected without viewers");
        selected.priority = "p1";
        selected.needsYou = true;
        selected.doneWhen = {criterion(DoneCriterion::Status::proven), criterion(DoneCriterion::Status::proven)};
        selected.diff = LineCounts{9, 2};
        samples.push_back({"selected, merge button", card(selected, {1, RiskLevel::medium, 1, false}, true, std::nullopt, true)});

        ZezuzozTask busy = selected;
        busy.id = "ATL-151";
        samples.push_back({"merge button merging", card(busy, {.merging = true}, false, std::nullopt, true)});

        ZezuzozTask cancelled = cardTask("ATL-152", TaskState::cancelled, "A cancelled task is struck through");
        cancelled.repo = "///";
        cancelled.priority = "p3";
        samples.push_back({"cancelled", card(cancelled, {.risk = RiskLevel::low})});
        return samples;
    }

    std::vector<CardSample> queued()
    {
        std::vector<CardSample> samples;
        ZezuzozTask scheduled = cardTask("ATL-160", TaskState::planning, "Scheduled for later");
        scheduled.queued = true;
        scheduled.startAt = now() + 1h;
        samples.push_back({"queued, scheduled in an hour", card(scheduled, {}, false, 1)});

        ZezuzozTask later = scheduled;
        later.id = "ATL-161";
        later.startAt = now() + 50h;
        samples.push_back({"queued, scheduled in two days", card(later, {}, false, 2)});

        ZezuzozTask detail = cardTask("ATL-162", TaskState::backlog, "Past start, detail shows");
        detail.queued = true;
        detail.startAt = now() - 1h;
        detail.detail = "Waiting for a free slot on a machine that has the simulator and enough memory for the build";
        samples.push_back({"queued, detail in two lines", card(detail, {}, false, 3)});

        ZezuzozTask bare = detail;
        bare.id = "ATL-163";
        bare.state = TaskState::reviewing;
        bare.detail.clear();
        samples.push_back({"queued, chip alone", card(bare, {}, false, 4)});
        return samples;
    }
};

TEST_F(TaskCardRenders, EveryFooterReadingInBothSchemes)
{
    EXPECT_TRUE(renderCards(QStringLiteral("task-card-footers"), [this] { return footerReadings(); }));
}

TEST_F(TaskCardRenders, EveryMarkerWideAndNarrow)
{
    EXPECT_TRUE(renderCards(QStringLiteral("task-card-markers"), [this] { return markers(); }));
    EXPECT_TRUE(renderCards(QStringLiteral("task-card-markers-narrow"), [this] { return markers(); }, 200));
}

TEST_F(TaskCardRenders, QueuedFooters)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_TRUE(renderCards(QStringLiteral("task-card-queued"), [this] { return queued(); }));
    QLocale::setDefault(before);
}

TEST_F(TaskCardRenders, TheSampleBoardTasks)
{
    EXPECT_TRUE(renderCards(QStringLiteral("task-card-samples"), [this] {
        std::vector<CardSample> samples;
        for (const ZezuzozTask& task : state().tasks())
            if (samples.size() < 8)
                samples.push_back({QString::fromStdString(task.id), TaskCard(state(), {task, false, std::nullopt, false})});
        return samples;
    }));
}

} // namespace

} // namespace cardtest
