// A popover in a headless picture stands where a person sees it: centred under its anchor, a gap
// below the anchor's bottom edge.

#include <TarvoZezuzoz/Components/HeadlessAnchor.h>

#include <gtest/gtest.h>

namespace {

struct PopoverRow {
    const char* name;
    QRect anchor;
    QSize size;
    QRect frame;
};

class PopoverFrame : public ::testing::TestWithParam<PopoverRow> {};

TEST_P(PopoverFrame, CentresUnderTheAnchor)
{
    EXPECT_EQ(HeadlessAnchor::popoverFrame(GetParam().anchor, GetParam().size, 10), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(HeadlessAnchor, PopoverFrame,
    ::testing::Values(PopoverRow{"EvenAnchor", QRect(100, 40, 20, 20), QSize(200, 120), QRect(10, 70, 200, 120)},
                      PopoverRow{"NarrowerPopover", QRect(0, 0, 30, 10), QSize(10, 5), QRect(10, 20, 10, 5)},
                      PopoverRow{"WiderThanTheWindowsEdge", QRect(4, 0, 8, 8), QSize(40, 10), QRect(-12, 18, 40, 10)}),
    [](const auto& info) { return info.param.name; });

} // namespace
