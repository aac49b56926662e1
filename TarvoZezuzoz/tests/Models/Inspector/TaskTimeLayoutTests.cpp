#include <TarvoZezuzoz/Models/Inspector/TaskTimeLayout.h>

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace tasktimelayouttest {

using TaskTimeLayout::Segment;

TaskTimes::Stage stage(Wire::TaskState state, std::uint64_t total, std::uint64_t queued = 0)
{
    TaskTimes::Stage shown;
    shown.stage = state;
    shown.total = total;
    shown.queued = queued;
    return shown;
}

struct DetailCase {
    const char* name;
    TaskTimes::Stage stage;
    std::string detail;
};

class StageDetail : public ::testing::TestWithParam<DetailCase> {};

TEST_P(StageDetail, TotalThenOnlyTheWaitsThatHappened)
{
    EXPECT_EQ(TaskTimeLayout::stageDetail(GetParam().stage), GetParam().detail);
}

TaskTimes::Stage everyWait()
{
    auto shown = stage(Wire::TaskState::building, 3'600'000, 60'000);
    shown.hand = 120'000;
    shown.question = 180'000;
    return shown;
}

INSTANTIATE_TEST_SUITE_P(Cases, StageDetail,
    ::testing::Values(DetailCase{"TotalAlone", stage(Wire::TaskState::awaitingApproval, 1'200'000), "20m"},
                      DetailCase{"Queued", stage(Wire::TaskState::building, 1'200'000, 180'000), "20m \u00B7 3m queued"},
                      DetailCase{"EveryWait", everyWait(), "1h \u00B7 1m queued \u00B7 2m on a hand \u00B7 3m on a question"}),
    [](const auto& info) { return info.param.name; });

TEST(RefreshInterval, HourlyOnceEndedElseEveryFifteenSeconds)
{
    EXPECT_EQ(TaskTimeLayout::refreshInterval(TaskState::building), std::chrono::seconds(15));
    EXPECT_EQ(TaskTimeLayout::refreshInterval(TaskState::awaitingApproval), std::chrono::seconds(15));
    for (const auto ended : {TaskState::merged, TaskState::cancelled, TaskState::closed})
        EXPECT_EQ(TaskTimeLayout::refreshInterval(ended), std::chrono::seconds(3600));
}

struct WidthCase {
    const char* name;
    std::vector<std::uint64_t> totals;
    double width;
    std::vector<double> widths;
};

class SegmentWidths : public ::testing::TestWithParam<WidthCase> {};

// The slots and the gaps between them fill the bar exactly: the last slot ends at the bar's end,
// so the trailing (often current) stage is never cut off.
TEST_P(SegmentWidths, FillTheBarAfterGapsAndMinimums)
{
    std::vector<TaskTimes::Stage> stages;
    for (const auto total : GetParam().totals)
        stages.push_back(stage(Wire::TaskState::building, total));
    const auto laid = TaskTimeLayout::segments(stages, GetParam().width);
    ASSERT_EQ(laid.size(), GetParam().widths.size());
    double x = 0;
    for (std::size_t i = 0; i < laid.size(); ++i) {
        EXPECT_NEAR(laid[i].width, GetParam().widths[i], 1e-9) << "slot " << i;
        EXPECT_NEAR(laid[i].x, x, 1e-9) << "slot " << i;
        EXPECT_LE(laid[i].partsX + laid[i].working + laid[i].waiting, laid[i].x + laid[i].width + 1e-9);
        x += laid[i].width + TaskTimeLayout::segmentGap;
    }
    if (!laid.empty() && GetParam().width >= 2 * double(laid.size()) + 1.5 * double(laid.size() - 1))
        EXPECT_NEAR(laid.back().x + laid.back().width, GetParam().width, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, SegmentWidths,
    ::testing::Values(
        WidthCase{"SingleStageSpansTheBar", {500}, 200, {200}},
        WidthCase{"TwoEqualShareWhatTheGapLeaves", {10, 10}, 101.5, {50, 50}},
        WidthCase{"ThreeByShare", {1, 2, 1}, 103, {25, 50, 25}},
        WidthCase{"AllZeroAreEqualSlotsOfTheRoom", {0, 0, 0}, 9, {2, 2, 2}},
        WidthCase{"ATinyStageKeepsTheMinimumAndTheRestShareWhatRemains", {1, 999}, 101.5, {2, 98}},
        WidthCase{"TwoTinyStagesBeforeTheCurrentOne", {1, 1, 1000}, 103, {2, 2, 96}},
        WidthCase{"ZeroStageAmongOthers", {0, 300, 100}, 83, {2, 58.5, 19.5}},
        WidthCase{"TooNarrowForTheMinimumsSharesWhatThereIs", {5, 5, 5}, 6, {1, 1, 1}}),
    [](const auto& info) { return info.param.name; });

TEST(SegmentParts, WaitingShareIsStripedAndAWidenedSlotCentresItsParts)
{
    auto approval = stage(Wire::TaskState::awaitingApproval, 100);
    auto building = stage(Wire::TaskState::building, 300, 150);
    auto zero = stage(Wire::TaskState::reviewing, 0);
    const auto laid = TaskTimeLayout::segments({approval, building, zero}, 83);
    ASSERT_EQ(laid.size(), 3u);
    EXPECT_NEAR(laid[0].working, 0, 1e-9);
    EXPECT_NEAR(laid[0].waiting, laid[0].width, 1e-9);
    EXPECT_NEAR(laid[1].working, laid[1].waiting, 1e-9);
    EXPECT_NEAR(laid[1].working + laid[1].waiting, laid[1].width, 1e-9);
    EXPECT_NEAR(laid[2].width, 2, 1e-9);
    EXPECT_NEAR(laid[2].working + laid[2].waiting, 0, 1e-9);
    EXPECT_NEAR(laid[2].partsX, laid[2].x + 1, 1e-9);
}

TEST(SegmentParts, NoStagesNoSegments)
{
    EXPECT_TRUE(TaskTimeLayout::segments({}, 200).empty());
}

TEST(HatchStripes, RiseAtFortyFiveDegreesFourApartFromOneHeightLeft)
{
    const auto stripes = TaskTimeLayout::hatchStripes(QRectF(10, 0, 10, 8));
    ASSERT_EQ(stripes.size(), 5u);
    EXPECT_EQ(stripes.front(), QLineF(QPointF(2, 8), QPointF(10, 0)));
    EXPECT_EQ(stripes.back(), QLineF(QPointF(18, 8), QPointF(26, 0)));
    EXPECT_TRUE(TaskTimeLayout::hatchStripes(QRectF(0, 0, 10, 0)).empty());
}

} // namespace tasktimelayouttest
