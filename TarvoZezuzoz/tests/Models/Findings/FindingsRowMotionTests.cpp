// How the findings list's rows move when a click changes them, as tables: where each row comes
// from and goes to, how strongly it is drawn, and the drawing at the start, the end and past it.

#include <TarvoZezuzoz/Models/Findings/FindingsRowMotion.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace findingsrowmotiontest {
namespace {

using namespace FindingsRowMotion;

constexpr int viewHeight = 300;
constexpr int rowHeight = 60;

Place place(std::size_t row, int top, double opacity = 1)
{
    return {row, top, rowHeight, opacity, top > 0};
}

// A list holding `rows`, of which those from `firstInView` on are in view.
Beyond listOf(std::vector<std::size_t> rows, std::size_t firstInView)
{
    return [rows = std::move(rows), firstInView](std::size_t row) -> std::optional<Side> {
        if (std::ranges::find(rows, row) == rows.end())
            return std::nullopt;
        return row < firstInView ? Side::above : Side::below;
    };
}

TEST(FindingsRowMotionTests, EachRowComesFromWhereItWasAndGoesWhereItWillBe)
{
    struct Case {
        const char* name;
        std::vector<Place> before;
        std::vector<Place> after;
        Beyond wasBeyond;
        Beyond goesBeyond;
        std::vector<Move> moves;
    };
    const Beyond nowhere = listOf({}, 0);
    const Case cases[] = {
        {"a row drawn before and after glides between its places", {place(4, 120)}, {place(4, 0)}, nowhere, nowhere, {{4, rowHeight, 120, 0, 1, 1, false}}},
        {"a row that leaves the list fades out where it was", {place(2, 60)}, {}, nowhere, nowhere, {{2, rowHeight, 60, 60, 1, 0, true}}},
        {"a row that joins the list fades in where it lands", {}, {place(7, 180)}, nowhere, nowhere, {{7, rowHeight, 180, 180, 0, 1, true}}},
        {"a row that stays from below the view comes in from its bottom edge", {}, {place(9, 60)}, listOf({9}, 3), nowhere,
         {{9, rowHeight, viewHeight, 60, 1, 1, true}}},
        {"a row that stays from above the view comes in from its top edge", {}, {place(1, 60)}, listOf({1}, 3), nowhere,
         {{1, rowHeight, -rowHeight, 60, 1, 1, true}}},
        {"a row that stays but goes out of view leaves by the edge it goes beyond", {place(5, 240)}, {}, nowhere, listOf({5}, 8),
         {{5, rowHeight, 240, -rowHeight, 1, 1, true}}},
        {"a row half faded by a change before comes back from that strength", {place(3, 60, 0.4)}, {place(3, 0)}, nowhere, nowhere,
         {{3, rowHeight, 60, 0, 0.4, 1, false}}},
        {"rows going are listed before rows coming, so the new are drawn over them", {place(1, 0), place(2, 60)}, {place(3, 0)}, nowhere, nowhere,
         {{1, rowHeight, 0, 0, 1, 0, false}, {2, rowHeight, 60, 60, 1, 0, true}, {3, rowHeight, 0, 0, 0, 1, false}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(plan(each.before, each.after, each.wasBeyond, each.goesBeyond, viewHeight), each.moves);
    }
}

// A filter narrowing five rows to three: the first stays, the third and fifth close up, the second
// and fourth go; drawn at the start as before, at rest as after, and past 1 on a spring's overshoot.
TEST(FindingsRowMotionTests, TheDrawingStartsAsBeforeAndEndsAsAfter)
{
    const std::vector<Place> before{place(0, 0), place(1, 60), place(2, 120), place(3, 180), place(4, 240)};
    const std::vector<Place> after{place(0, 0), place(2, 60), place(4, 120)};
    const std::vector<Move> moves = plan(before, after, listOf({0, 1, 2, 3, 4}, 0), listOf({0, 2, 4}, 0), viewHeight);
    const auto byRow = [](const std::vector<Place>& places) {
        std::map<std::size_t, Place> found;
        for (const Place& each : places)
            found.emplace(each.row, each);
        return found;
    };
    EXPECT_EQ(byRow(at(moves, 0)), byRow(before));
    EXPECT_EQ(byRow(at(moves, 1)), byRow(after)) << "the rows that went are not drawn at rest";

    const std::map<std::size_t, Place> middle = byRow(at(moves, 0.5));
    EXPECT_EQ(middle.at(2).top, 90);
    EXPECT_EQ(middle.at(1).opacity, 0.5);
    EXPECT_EQ(middle.at(4).opacity, 1);

    const std::map<std::size_t, Place> past = byRow(at(moves, 1.05));
    EXPECT_EQ(past.size(), 3u) << "a going row is not drawn once the spring passes 1";
    EXPECT_EQ(past.at(4).top, 114) << "the spring's overshoot carries a gliding row past its place";
    EXPECT_EQ(past.at(4).opacity, 1);
}

} // namespace
} // namespace findingsrowmotiontest
