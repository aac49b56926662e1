#include <TarvoZezuzoz/Models/Board/TaskCardRules.h>

#include <gtest/gtest.h>

#include <functional>

namespace taskcardrules {

namespace {

using namespace std::chrono_literals;

ZezuzozTask taskIn(TaskState state)
{
    ZezuzozTask task;
    task.id = "ATL-1";
    task.state = state;
    return task;
}

Agent viewer(std::string name)
{
    Agent person;
    person.name = std::move(name);
    person.isHuman = true;
    return person;
}

DoneCriterion criterion(DoneCriterion::Status status)
{
    return DoneCriterion{"It works", DoneCriterion::ProofKind::tests, status, std::nullopt};
}

TEST(TaskCardAttention, AHandOutranksNeedsYouAndTheTwoNeverShowTogether)
{
    struct Row {
        const char* label;
        bool hand;
        bool needsYou;
        TaskCardRules::Attention shown;
    };
    for (const Row row : {Row{"neither", false, false, TaskCardRules::Attention::none},
             Row{"needs you", false, true, TaskCardRules::Attention::needsYou},
             Row{"hand", true, false, TaskCardRules::Attention::needsHand},
             Row{"hand and needs you", true, true, TaskCardRules::Attention::needsHand}}) {
        ZezuzozTask task = taskIn(TaskState::building);
        if (row.hand)
            task.hand = HandRaise{};
        task.needsYou = row.needsYou;
        EXPECT_EQ(TaskCardRules::attention(task), row.shown) << row.label;
    }
}

TEST(TaskCardBorder, AViewerOutranksTheSelectionAndBothThickenTheLine)
{
    struct Row {
        const char* label;
        int viewers;
        bool selected;
        TaskCardRules::Border border;
        double width;
    };
    for (const Row row : {Row{"plain", 0, false, TaskCardRules::Border::stroke, 1.0},
             Row{"selected", 0, true, TaskCardRules::Border::state, 1.5},
             Row{"one viewer", 1, false, TaskCardRules::Border::viewer, 1.5},
             Row{"two viewers, selected", 2, true, TaskCardRules::Border::viewer, 1.5}}) {
        ZezuzozTask task = taskIn(TaskState::reviewing);
        for (int index = 0; index < row.viewers; ++index)
            task.viewers.push_back(viewer("Viewer " + std::to_string(index)));
        EXPECT_EQ(TaskCardRules::border(task, row.selected), row.border) << row.label;
        EXPECT_EQ(TaskCardRules::borderWidth(task, row.selected), row.width) << row.label;
    }
}

TEST(TaskCardTexts, CountsAndNumbersAsPeopleReadThem)
{
    struct Row {
        const char* label;
        std::function<std::optional<std::string>()> text;
        std::optional<std::string> shown;
    };
    const std::vector<Row> rows{
        {"queue number", [] { return TaskCardRules::queueNumber(3); }, "#3"},
        {"no unseen change", [] { return TaskCardRules::unseenHelp(0); }, std::nullopt},
        {"one unseen change", [] { return TaskCardRules::unseenHelp(1); }, "1 change since you last looked"},
        {"three unseen changes", [] { return TaskCardRules::unseenHelp(3); }, "3 changes since you last looked"},
        {"no queued change", [] { return TaskCardRules::queuedChangesText(0); }, std::nullopt},
        {"one queued change", [] { return TaskCardRules::queuedChangesText(1); }, "1 change queued"},
        {"three queued changes", [] { return TaskCardRules::queuedChangesText(3); }, "3 changes queued"},
        {"merge", [] { return TaskCardRules::mergeTitle(false); }, "Merge"},
        {"merging", [] { return TaskCardRules::mergeTitle(true); }, "Merging\u2026"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.text(), row.shown) << row.label;
}

TEST(TaskCardRepository, TheLastSegmentOfThePathOrTheWholeValue)
{
    struct Row {
        const char* repo;
        const char* label;
    };
    for (const Row row : {Row{"acme/service", "service"}, Row{"service", "service"}, Row{"acme/service/", "service"},
             Row{"", ""}, Row{"///", "///"}, Row{"a//b", "b"}})
        EXPECT_EQ(TaskCardRules::repoLabel(row.repo), row.label) << row.repo;
}

TEST(TaskCardRisk, OnlyMediumAndHighShow)
{
    EXPECT_FALSE(TaskCardRules::showsRisk(std::nullopt));
    EXPECT_FALSE(TaskCardRules::showsRisk(RiskLevel::low));
    EXPECT_TRUE(TaskCardRules::showsRisk(RiskLevel::medium));
    EXPECT_TRUE(TaskCardRules::showsRisk(RiskLevel::high));
    EXPECT_EQ(TaskCardRules::riskHelp(RiskLevel::high), "High risk");
    EXPECT_EQ(TaskCardRules::riskHelp(RiskLevel::medium), "Medium risk");
}

TEST(TaskCardPriority, LabelToneAndHelp)
{
    struct Row {
        const char* priority;
        const char* label;
        TaskCardRules::PriorityTone tone;
        const char* help;
    };
    for (const Row row : {Row{"p0", "P0", TaskCardRules::PriorityTone::urgent, "P0: Urgent"},
             Row{"P1", "P1", TaskCardRules::PriorityTone::high, "P1: High"},
             Row{"p2", "P2", TaskCardRules::PriorityTone::quiet, "P2: Normal"},
             Row{"p3", "P3", TaskCardRules::PriorityTone::quiet, "P3: Low"},
             Row{"soon", "SOON", TaskCardRules::PriorityTone::quiet, "SOON: priority"}}) {
        EXPECT_EQ(TaskCardRules::priorityLabel(row.priority), row.label) << row.priority;
        EXPECT_EQ(TaskCardRules::priorityTone(row.priority), row.tone) << row.priority;
        EXPECT_EQ(TaskCardRules::priorityHelp(row.priority), row.help) << row.priority;
    }
}

TEST(TaskCardOrigin, AFindingReadsAsItsTaskAndNumber)
{
    struct Row {
        const char* label;
        bool scouted;
        const char* origin;
        TaskCardRules::OriginLine line;
    };
    for (const Row& row : {
             Row{"scouted finding", true, "T-12#3", {"Scouted from T-12", "A review finding left open on T-12 (3)"}},
             Row{"scouted task", true, "T-7", {"Scouted from T-7", "Scout picked it up from T-7"}},
             Row{"follow-up finding", false, "T-12#3", {"Follow-up of T-12", "Made from a review finding on T-12 (3)"}},
             Row{"follow-up task", false, "T-7", {"Follow-up of T-7", "A follow-up of T-7"}},
             Row{"only a mark", true, "#", {"Scouted from #", "A review finding left open on  ()"}},
             Row{"leading mark", false, "#4", {"Follow-up of 4", "Made from a review finding on  (4)"}},
         })
        EXPECT_EQ(row.scouted ? TaskCardRules::scoutedLine(row.origin) : TaskCardRules::followUpLine(row.origin), row.line)
            << row.label;
}

TEST(TaskCardProof, ShownWhileBuiltOrReviewedWithCriteria)
{
    struct Row {
        const char* label;
        TaskState state;
        std::vector<DoneCriterion::Status> statuses;
        bool shows;
        const char* text;
        bool allProven;
    };
    using S = DoneCriterion::Status;
    for (const Row& row : {Row{"building, none proven", TaskState::building, {S::pending, S::proving, S::failed}, true,
                               "0/3 proven", false},
             Row{"reviewing, all proven", TaskState::reviewing, {S::proven, S::proven, S::proven}, true, "3/3 proven", true},
             Row{"merged with criteria", TaskState::merged, {S::proven}, false, "1/1 proven", true},
             Row{"building without criteria", TaskState::building, {}, false, "0/0 proven", true}}) {
        ZezuzozTask task = taskIn(row.state);
        for (const S status : row.statuses)
            task.doneWhen.push_back(criterion(status));
        EXPECT_EQ(TaskCardRules::showsProof(task), row.shows) << row.label;
        EXPECT_EQ(TaskCardRules::proofText(task), row.text) << row.label;
        EXPECT_EQ(TaskCardRules::allProven(task), row.allProven) << row.label;
    }
}

TEST(TaskCardQueuedFooter, TheStageAndTheItemBesideIt)
{
    const ZezuzozTask::TimePoint now{std::chrono::hours(480'000)};
    struct Row {
        const char* label;
        TaskState state;
        std::optional<ZezuzozTask::TimePoint> startAt;
        const char* detail;
        const char* stage;
        TaskCardRules::QueuedDetail beside;
    };
    using D = TaskCardRules::QueuedDetail;
    for (const Row& row : {Row{"planning, an hour ahead", TaskState::planning, now + 1h, "Scheduled", "Next: Plan", D::scheduleBadge},
             Row{"reviewing, past start", TaskState::reviewing, now - 1h, "Waiting", "Next: Review", D::detail},
             Row{"start this moment", TaskState::backlog, now, "Waiting", "Next: Build", D::detail},
             Row{"past start, no detail", TaskState::drafting, now - 1h, "", "Next: Build", D::nothing},
             Row{"unscheduled", TaskState::building, std::nullopt, "Waiting", "Next: Build", D::detail}}) {
        ZezuzozTask task = taskIn(row.state);
        task.queued = true;
        task.startAt = row.startAt;
        task.detail = row.detail;
        EXPECT_EQ(TaskCardRules::nextStage(task.state), row.stage) << row.label;
        EXPECT_EQ(TaskCardRules::queuedDetail(task, now), row.beside) << row.label;
        EXPECT_EQ(TaskCardRules::showsScheduleBadge(task.startAt, now), row.beside == D::scheduleBadge) << row.label;
    }
}

} // namespace

} // namespace taskcardrules
