#include <TarvoZezuzoz/Models/Proofs/LightboxZoom.h>

#include <gtest/gtest.h>

namespace lightboxzoomtest {

using namespace LightboxZoom;

TEST(LightboxZoom, FitsTheRoomWithoutScalingUp)
{
    EXPECT_EQ(fitted({6000, 4000}, {1200, 800}), (Size{1200, 800}));
    EXPECT_EQ(fitted({6000, 4000}, {1200, 1200}), (Size{1200, 800}));
    EXPECT_EQ(fitted({300, 200}, {1200, 800}), (Size{300, 200}));
    EXPECT_EQ(fitted({0, 200}, {1200, 800}), (Size{}));
    EXPECT_DOUBLE_EQ(maxZoom(6000, 1200), 8);
    EXPECT_DOUBLE_EQ(maxZoom(1800, 1200), 3);
    EXPECT_DOUBLE_EQ(maxZoom(300, 300), 2);
    EXPECT_DOUBLE_EQ(maxZoom(100, 300), 1);
}

TEST(LightboxZoom, ZoomKeepsThePointUnderTheAnchorAndClamps)
{
    const Size fit{1200, 800};
    const Size room{1200, 800};
    const View start;
    const View twice = zoomedTo(start, 2, {300, 200}, fit, room, 8);
    EXPECT_DOUBLE_EQ(twice.zoom, 2);
    // The point 300 right and 200 down of the centre stays where it was.
    EXPECT_DOUBLE_EQ(twice.pan.width, -300);
    EXPECT_DOUBLE_EQ(twice.pan.height, -200);
    EXPECT_DOUBLE_EQ(zoomedTo(start, 50, {}, fit, room, 8).zoom, 8);
    EXPECT_DOUBLE_EQ(zoomedTo(twice, 0.2, {}, fit, room, 8).zoom, 1);
    EXPECT_EQ(zoomedTo(twice, 1, {100, 100}, fit, room, 8).pan, (Size{0, 0}));
}

TEST(LightboxZoom, PanStopsAtTheImagesEdgesPerAxis)
{
    const Size fit{1200, 600};
    const Size room{1200, 800};
    const View zoomed{2, {}};
    const View far = pannedTo(zoomed, {5000, 5000}, fit, room);
    EXPECT_DOUBLE_EQ(far.pan.width, 600);
    EXPECT_DOUBLE_EQ(far.pan.height, 200);
    EXPECT_EQ(pannedTo(View{}, {40, 40}, fit, room).pan, (Size{0, 0}));
    // A larger window leaves less to pan.
    EXPECT_DOUBLE_EQ(refitted(far, fit, {2000, 1200}).pan.width, 200);
    EXPECT_EQ(visible(fit, room, 2), (Size{1200, 800}));
    EXPECT_EQ(visible(fit, room, 1), (Size{1200, 600}));
}

TEST(LightboxZoom, StopsStepUpAndDownWithinTheCap)
{
    EXPECT_DOUBLE_EQ(nextStop(1, 8), 1.5);
    EXPECT_DOUBLE_EQ(nextStop(1.7, 8), 2);
    EXPECT_DOUBLE_EQ(nextStop(2, 3), 3);
    EXPECT_DOUBLE_EQ(nextStop(3, 3), 3);
    EXPECT_DOUBLE_EQ(previousStop(2), 1.5);
    EXPECT_DOUBLE_EQ(previousStop(1), 1);
    EXPECT_DOUBLE_EQ(previousStop(5), 4);
}

// The scripted demo's steps: the verb, then the numbers among the words.
TEST(LightboxZoom, ADemoStepZoomsAboutTheCentreOrPansByTwoNumbers)
{
    struct Row {
        const char* name;
        std::vector<std::string> words;
        std::optional<View> expected;
    };
    const Size fit{800, 600};
    const Size room{1000, 600};
    const View zoomed{2, {10, 0}};
    const Row rows[] = {
        {"zoom to the number about the centre", {"zoom", "3"}, View{3, {15, 0}}},
        {"zoom skips words that are no number", {"zoom", "x", "1.5", "4"}, View{1.5, {7.5, 0}}},
        {"zoom clamps to the largest", {"zoom", "20"}, View{8, {40, 0}}},
        {"pan adds to the pan", {"pan", "40", "-20"}, View{2, {50, -20}}},
        {"pan stops at the edge", {"pan", "500", "-500"}, View{2, {300, -300}}},
        {"pan with one number", {"pan", "40"}, std::nullopt},
        {"pan with three numbers", {"pan", "1", "2", "3"}, std::nullopt},
        {"zoom without a number", {"zoom", "in"}, std::nullopt},
        {"another verb", {"spin", "2"}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(demoStep(zoomed, row.words, fit, room, 8), row.expected);
    }
}

} // namespace lightboxzoomtest
