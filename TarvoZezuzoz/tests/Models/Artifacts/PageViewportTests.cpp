// The page viewer's frame: the real width scaled down into the room there is, the scale text, the
// stored choice in any case, the demo's exact names, and rooms too small to show anything.

#include <TarvoZezuzoz/Models/Artifacts/PageViewport.h>

#include <gtest/gtest.h>

namespace {

using PageViewports::Layout;

TEST(PageViewport, LayoutInTheRoomThereIs)
{
    struct Row {
        const char* name;
        PageViewport viewport;
        double areaWidth;
        double areaHeight;
        Layout layout;
        std::string scaleText;
    };
    const std::vector<Row> rows{
        {"mobile in a large window", PageViewport::mobile, 1600, 1000, {390, 892, 1}, "390 pt"},
        {"desktop in 800 of room", PageViewport::desktop, 864, 608, {1280, 500 / 0.625, 0.625}, "scaled to 63%"},
        {"fit is the room itself", PageViewport::fit, 964, 508, {900, 400, 1}, "900 pt"},
        {"too narrow", PageViewport::desktop, 64, 900, {0, 0, 1}, "0 pt"},
        {"too low", PageViewport::tablet, 900, 108, {0, 0, 1}, "0 pt"},
    };
    for (const Row& row : rows) {
        const Layout shown = PageViewports::layout(row.viewport, row.areaWidth, row.areaHeight);
        EXPECT_DOUBLE_EQ(shown.width, row.layout.width) << row.name;
        EXPECT_DOUBLE_EQ(shown.height, row.layout.height) << row.name;
        EXPECT_DOUBLE_EQ(shown.scale, row.layout.scale) << row.name;
        EXPECT_EQ(PageViewports::scaleText(shown), row.scaleText) << row.name;
    }
    EXPECT_EQ(PageViewports::scaleText({834, 100, 0.996}), "834 pt") << "just below whole still reads as width";
}

TEST(PageViewport, StoredAndDemoNames)
{
    EXPECT_EQ(PageViewports::fromStored("Tablet"), PageViewport::tablet);
    EXPECT_EQ(PageViewports::fromStored("watch"), PageViewport::desktop);
    EXPECT_EQ(PageViewports::fromStored(""), PageViewport::desktop);
    EXPECT_EQ(PageViewports::exactly("mobile"), PageViewport::mobile);
    EXPECT_FALSE(PageViewports::exactly("Tablet"));
    EXPECT_EQ(PageViewports::segmentLabel(PageViewport::desktop), "Desktop 1280");
    EXPECT_EQ(PageViewports::segmentLabel(PageViewport::fit), "Fit");
    EXPECT_EQ(PageViewports::cornerRadius(PageViewport::mobile), 18);
    EXPECT_EQ(PageViewports::cornerRadius(PageViewport::tablet), 8);
}

} // namespace
