// The width cap offers its one child no more than its maximum, takes the child's answer as it comes
// and puts the child at the leading edge, centred vertically; later children play no part.

#include <TarvoZezuzoz/Components/Layout/WidthCap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace widthcaptest {
namespace {

// A child that answers the width it is offered (or 40 when offered none) at its own height, never
// narrower than `least`, and remembers every proposal.
struct RecordingChild {
    double least = 0;
    double height = 17;
    std::vector<SizeProposal> asked;

    WidthCap::Child child()
    {
        return [this](SizeProposal proposal) {
            asked.push_back(proposal);
            return QSizeF(std::max(least, proposal.width.value_or(40)), height);
        };
    }
};

TEST(WidthCapLayout, OffersTheSmallerOfTheProposalAndItsMaximum)
{
    struct Row {
        const char* label;
        std::optional<double> proposed;
        double least;
        double offered;
        double width;
    };
    for (const Row& row : {Row{"wider proposal", 300, 0, 120, 120}, Row{"narrower proposal", 80, 0, 80, 80},
             Row{"no width proposed", std::nullopt, 0, 120, 120}, Row{"child insists on more", 300, 150, 120, 150},
             Row{"exactly the maximum", 120, 0, 120, 120}}) {
        RecordingChild recording{row.least};
        const std::vector<WidthCap::Child> children{recording.child()};
        const QSizeF size = WidthCap(120).sizeThatFits({row.proposed, 30}, children);
        ASSERT_EQ(recording.asked.size(), 1U) << row.label;
        EXPECT_EQ(recording.asked.front().width, row.offered) << row.label;
        EXPECT_EQ(recording.asked.front().height, std::optional<double>(30)) << row.label;
        EXPECT_EQ(size, QSizeF(row.width, 17)) << row.label;
    }
}

TEST(WidthCapLayout, PassesAnUnspecifiedHeightOnAsItCame)
{
    RecordingChild recording;
    const std::vector<WidthCap::Child> children{recording.child()};
    WidthCap(120).sizeThatFits({}, children);
    ASSERT_EQ(recording.asked.size(), 1U);
    EXPECT_FALSE(recording.asked.front().height);
}

TEST(WidthCapLayout, WithNoChildItHasNoSizeAndPlacesNothing)
{
    const WidthCap cap(120);
    EXPECT_EQ(cap.sizeThatFits({300, 30}, {}), QSizeF(0, 0));
    EXPECT_FALSE(cap.placeSubviews(QRectF(0, 0, 300, 30), {}));
}

TEST(WidthCapLayout, PlacesTheFirstChildAtTheLeadingEdgeCentredAndIgnoresTheRest)
{
    RecordingChild first;
    RecordingChild second;
    const std::vector<WidthCap::Child> children{first.child(), second.child()};
    const WidthCap cap(120);
    cap.sizeThatFits({300, 40}, children);
    const std::optional<QRectF> placed = cap.placeSubviews(QRectF(10, 20, 100, 40), children);
    ASSERT_TRUE(placed);
    EXPECT_EQ(*placed, QRectF(10, 20 + (40 - 17) / 2.0, 100, 17));
    ASSERT_EQ(first.asked.size(), 2U);
    EXPECT_EQ(first.asked.back().width, std::optional<double>(100));
    EXPECT_EQ(first.asked.back().height, std::optional<double>(40));
    EXPECT_TRUE(second.asked.empty());
}

} // namespace
} // namespace widthcaptest
