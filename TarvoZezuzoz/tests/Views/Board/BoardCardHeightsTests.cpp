#include "TaskCardFixture.h"

#include <TarvoZezuzoz/Components/Task/ScheduleBadge.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/Views/Board/BoardCardHeights.h>

#include <QApplication>
#include <QFont>

namespace cardtest {

namespace {

class BoardCardHeightsTest : public TaskCardFixture {
protected:
    // The height a card built whole from the state has: what the kept heights stand in for.
    int builtHeight(const ZezuzozTask& task, const Board::CardRole& role, int width)
    {
        return TaskCard(state(), TaskCard::Inputs{task, state().navigation().showInspector() && state().navigation().selectedTask() == task.id, role.position, role.mergeButton})
            .heightForWidth(width);
    }

    struct HeightStep {
        const char* name;
        std::function<void()> change;
        bool heightChanges = true;
    };
    // Measures the card, then takes each step: the kept height must be the one a card built anew
    // has, and it must change exactly where the step says, or a stale height would go unseen. The
    // steps change `task`, `role` and `width` in place.
    void expectKeptHeightsFollow(BoardCardHeights& heights, const ZezuzozTask& task, const Board::CardRole& role, const int& width, const std::vector<HeightStep>& steps)
    {
        int before = heights.cardHeight(state(), task, role, width);
        ASSERT_EQ(before, builtHeight(task, role, width));
        for (const HeightStep& step : steps) {
            step.change();
            const int built = builtHeight(task, role, width);
            EXPECT_EQ(built != before, step.heightChanges) << step.name;
            EXPECT_EQ(heights.cardHeight(state(), task, role, width), built) << step.name;
            EXPECT_EQ(heights.cardHeight(state(), task, role, width), built) << step.name << ", kept";
            before = built;
        }
    }
};

// Measuring a card without building what it draws finds the height the built card has, for every
// row a card can hold, at a wide, a column's and a cramped width.
TEST_F(BoardCardHeightsTest, MeasuringFindsTheHeightOfTheBuiltCard)
{
    struct Case {
        const char* name;
        std::function<void(ZezuzozTask&)> change;
        TaskCardFacts facts;
        std::optional<int> position;
        bool mergeButton = false;
    };
    const std::vector<Case> cases{
        {"a plain card", [](ZezuzozTask&) {}, {}},
        {"every marker and row",
         [](ZezuzozTask& task) {
             task.repo = "acme/service";
             task.priority = "p0";
             task.hand = HandRaise{};
             task.effort = "Checkout";
             task.scoutedFrom = "T-12#3";
             task.followUpOf = "T-7";
             task.doneWhen = {criterion(DoneCriterion::Status::proven), criterion(DoneCriterion::Status::pending)};
         },
         {.unseenChanges = 2, .risk = RiskLevel::high, .queuedChanges = 3}, 3, true},
        {"needs you", [](ZezuzozTask& task) { task.needsYou = true; }, {}},
        {"a long title", [](ZezuzozTask& task) { task.title = "Make the export of every report finish under load, and say which one failed and why it did"; }, {}},
        {"cancelled", [](ZezuzozTask& task) { task.state = TaskState::cancelled; }, {}},
        {"building with progress", [](ZezuzozTask& task) { task.progress = 0.6; }, {}},
        {"merging", [](ZezuzozTask&) {}, {.merging = true}, std::nullopt, true},
        {"queued with its detail", [](ZezuzozTask& task) {
             task.queued = true;
             task.state = TaskState::planning;
             task.detail = "Waiting for the runner on the build machine to come back from its update";
         }, {}, 2},
        {"queued for later", [this](ZezuzozTask& task) {
             task.queued = true;
             task.state = TaskState::planning;
             task.startAt = now() + std::chrono::hours(30);
         }, {}, 1},
    };
    for (const Case& sample : cases) {
        ZezuzozTask task = cardTask("ATL-300", TaskState::building);
        sample.change(task);
        for (const int cardWidth : {420, 260, 120}) {
            const TaskCard built = card(task, sample.facts, false, sample.position, sample.mergeButton);
            const TaskCard measured = card(task, sample.facts, false, sample.position, sample.mergeButton);
            EXPECT_EQ(measured.measuredHeight(cardWidth), built.heightForWidth(cardWidth)) << sample.name << " at " << cardWidth;
            EXPECT_EQ(TaskCard::measuredHeight(task, sample.position, sample.mergeButton, sample.facts, now(), cardWidth), built.heightForWidth(cardWidth))
                << sample.name << " measured from the task at " << cardWidth;
        }
    }
}

// Each step changes one thing a card's height follows, after the card was measured: the kept
// height must be the one a card built anew has, and the step must change that height, or it would
// not show a stale one.
TEST_F(BoardCardHeightsTest, EachChangeAHeightFollowsIsMeasuredAgain)
{
    ZezuzozTask task = cardTask("ATL-410", TaskState::building, "Short");
    task.progress = 0.4;
    useTasks({task});
    Board::CardRole role;
    int width = 300;
    const QFont appFont = QApplication::font();
    const std::vector<HeightStep> steps{
        {"a title that wraps", [&] { task.title = "Make the export of every report finish under load, and say which one failed and why"; }},
        {"a narrower card", [&] { width = 180; }},
        {"the merge button", [&] { role.mergeButton = true; }},
        {"the origin lines", [&] { task.scoutedFrom = "T-12#3"; }},
        {"a wider font", [&] {
             QFont wider = appFont;
             wider.setLetterSpacing(QFont::AbsoluteSpacing, 4);
             QApplication::setFont(wider);
         }},
        {"the merge button gone", [&] { role.mergeButton = false; }},
    };
    BoardCardHeights heights;
    expectKeptHeightsFollow(heights, task, role, width, steps);
    QApplication::setFont(appFont);
    EXPECT_EQ(heights.cardHeight(state(), task, role, width), builtHeight(task, role, width)) << "the font back";
}

// A live feed changes tasks' status lines most: outside the queue the line is cut to one, so the
// kept height stands; a queued card wraps its line, so a longer one is measured again.
TEST_F(BoardCardHeightsTest, AStatusLineChangesTheHeightOfAQueuedCardAlone)
{
    ZezuzozTask task = cardTask("ATL-415", TaskState::planning, "Short");
    task.detail = "Checked";
    useTasks({task});
    const Board::CardRole role{.position = 1};
    const int width = 180;
    const std::string longLine = "Waiting for the runner on the build machine to come back from its update";
    const auto longTitleAndLine = [&] {
        task.title = "Make the export of every report finish under load, and say which one failed and why";
        task.detail = "Checked again";
    };
    const std::vector<HeightStep> steps{
        {"a long status line outside the queue", [&] { task.detail = longLine; }, false},
        {"queued with the long line", [&] { task.queued = true; }, true},
        {"queued with a short line", [&] { task.detail = "Checked"; }, true},
        {"out of the queue again", [&] { task.queued = false; }, true},
        {"the long line once more, outside", [&] { task.detail = longLine; }, false},
        {"the title wraps as the line changes", longTitleAndLine, true},
    };
    BoardCardHeights heights;
    expectKeptHeightsFollow(heights, task, role, width, steps);
}

// What a card's height reads of the clock: only a queued card's, the badge's words while its start
// lies ahead, else whether it has a detail to show.
TEST_F(BoardCardHeightsTest, OnlyAQueuedCardsHeightReadsTheClock)
{
    struct Case {
        const char* name;
        bool queued;
        std::optional<std::chrono::hours> startsIn;
        std::string detail;
        QString clocked;
    };
    const std::vector<Case> cases{
        {"not queued, a start ahead", false, std::chrono::hours(30), "A detail", {}},
        {"queued, a start ahead", true, std::chrono::hours(30), "A detail", QStringLiteral("badge ")},
        {"queued, the start passed, a detail", true, std::chrono::hours(-1), "A detail", QStringLiteral("detail")},
        {"queued, no start, a detail", true, std::nullopt, "A detail", QStringLiteral("detail")},
        {"queued, no start, no detail", true, std::nullopt, "", QStringLiteral("nothing")},
    };
    for (const Case& sample : cases) {
        ZezuzozTask task = cardTask("ATL-430", TaskState::planning);
        task.queued = sample.queued;
        task.detail = sample.detail;
        if (sample.startsIn)
            task.startAt = now() + *sample.startsIn;
        const QString clocked = TaskCard::clockedText(task, now());
        if (sample.clocked == QStringLiteral("badge "))
            EXPECT_EQ(clocked, sample.clocked + ScheduleBadge::text(*task.startAt, now())) << sample.name;
        else
            EXPECT_EQ(clocked, sample.clocked) << sample.name;
    }
}

// A queued card's schedule badge gives way to its detail once the start time passes: the height
// kept while the badge showed must not outlive it, whatever else of the card stays the same.
TEST_F(BoardCardHeightsTest, AQueuedCardIsMeasuredAgainWhenTheClockChangesWhatItShows)
{
    ZezuzozTask task = cardTask("ATL-420", TaskState::planning);
    task.queued = true;
    task.detail = "Waiting for the runner on the build machine to come back from its update";
    task.startAt = now() + std::chrono::hours(30);
    useTasks({task});
    const Board::CardRole role{.position = 1};
    BoardCardHeights heights;
    const int withBadge = heights.cardHeight(state(), task, role, 180);
    ASSERT_EQ(withBadge, builtHeight(task, role, 180));
    clock.advance(std::chrono::minutes(1));
    EXPECT_EQ(heights.cardHeight(state(), task, role, 180), builtHeight(task, role, 180)) << "the same badge a minute on";
    clock.advance(std::chrono::hours(31));
    const int withDetail = builtHeight(task, role, 180);
    ASSERT_NE(withDetail, withBadge) << "the detail must take another height than the badge";
    EXPECT_EQ(heights.cardHeight(state(), task, role, 180), withDetail);
}

// Many tasks measured at once each keep their own height.
TEST_F(BoardCardHeightsTest, TasksKeepTheirOwnHeights)
{
    std::vector<ZezuzozTask> tasks;
    for (int i = 0; i < 30; ++i)
        tasks.push_back(cardTask("ATL-" + std::to_string(500 + i), TaskState::planning, std::string(static_cast<std::size_t>(i * 4 + 1), 'w') + " title"));
    useTasks(tasks);
    BoardCardHeights heights;
    for (int pass = 0; pass < 2; ++pass)
        for (const ZezuzozTask& task : tasks)
            EXPECT_EQ(heights.cardHeight(state(), task, {}, 240), builtHeight(task, {}, 240)) << task.id << " pass " << pass;
}

// A card not measured yet takes the height it measured last at that width, else one within what
// the cards measured there came to; at a width nothing was measured at, the fixed guess.
TEST_F(BoardCardHeightsTest, ACardNotMeasuredYetIsEstimatedFromTheCardsMeasuredAtItsWidth)
{
    const ZezuzozTask shortCard = cardTask("ATL-600", TaskState::planning, "Short");
    const ZezuzozTask longCard = cardTask("ATL-601", TaskState::planning, "Make the export of every report finish under load, and say which one failed and why it did");
    const ZezuzozTask unmeasured = cardTask("ATL-602", TaskState::planning, "Never measured");
    useTasks({shortCard, longCard, unmeasured});
    BoardCardHeights heights;
    const int shortHeight = heights.cardHeight(state(), shortCard, {}, 240);
    const int longHeight = heights.cardHeight(state(), longCard, {}, 240);
    ASSERT_LT(shortHeight, longHeight);
    heights.cardHeight(state(), shortCard, {}, 180);
    EXPECT_EQ(heights.estimatedHeight(shortCard, 240), shortHeight) << "kept beside a height at another width";
    EXPECT_EQ(heights.estimatedHeight(longCard, 240), longHeight);
    const int guessed = heights.estimatedHeight(unmeasured, 240);
    EXPECT_GE(guessed, shortHeight);
    EXPECT_LE(guessed, longHeight);
    EXPECT_EQ(heights.estimatedHeight(unmeasured, 500), BoardCardHeights::unmeasuredHeight);
}

} // namespace

} // namespace cardtest
