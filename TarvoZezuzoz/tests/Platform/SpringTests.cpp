#include <TarvoZezuzoz/Platform/Spring.h>
#include <TarvoZezuzoz/Platform/Transition.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>

namespace springtests {

struct SpringRow {
    const char* name;
    Spring spring;
    // The settling time in milliseconds, within a millisecond.
    int milliseconds;
    bool overshoots;
};

void PrintTo(const SpringRow& row, std::ostream* out)
{
    *out << row.name;
}

// The highest position over the settling time, sampled finely.
double highest(const Spring& spring)
{
    double top = 0;
    for (int step = 0; step <= 2000; ++step)
        top = std::max(top, spring.at(step / 2000.0));
    return top;
}

class SpringCurves : public ::testing::TestWithParam<SpringRow> {};

TEST_P(SpringCurves, StartStillAtZeroSettleAtOneAndOvershootOnlyBelowFullDamping)
{
    const SpringRow& row = GetParam();
    const Spring& spring = row.spring;
    EXPECT_EQ(spring.at(0), 0);
    EXPECT_EQ(spring.position(0), 0);
    EXPECT_EQ(spring.at(1), 1);
    EXPECT_EQ(spring.at(1.5), 1) << "past the end it stays at rest";
    EXPECT_EQ(spring.at(-0.5), 0);
    EXPECT_NEAR(spring.milliseconds(), row.milliseconds, 1);
    // Let go at rest: the first moment barely moves it.
    EXPECT_LT(spring.position(0.001 * spring.response), 0.001);
    // From the settling time on it stays within the tolerance, swing after swing.
    for (double after = spring.settlingSeconds(); after < spring.settlingSeconds() * 3; after += spring.settlingSeconds() / 97)
        EXPECT_NEAR(spring.position(after), 1, Spring::restTolerance) << after;
    if (row.overshoots) {
        EXPECT_GT(highest(spring), 1 + Spring::restTolerance);
        return;
    }
    EXPECT_LE(highest(spring), 1);
    // Without overshoot it only ever rises.
    double before = 0;
    for (int step = 1; step <= 1000; ++step) {
        const double now = spring.at(step / 1000.0);
        EXPECT_GE(now, before) << step;
        before = now;
    }
}

INSTANTIATE_TEST_SUITE_P(Springs, SpringCurves,
                         ::testing::Values(SpringRow{"quick", Springs::quick, 283, true}, SpringRow{"overlay", Springs::overlayIn, 353, true},
                                           SpringRow{"palette", Springs::palette, 254, true}, SpringRow{"fold", Springs::fold, 707, true},
                                           SpringRow{"bouncy", Spring{0.5, 0.3}, 1845, true},
                                           SpringRow{"critically damped", Spring{0.25, 1.0}, 367, false},
                                           SpringRow{"over-damped", Spring{0.25, 2.0}, 1037, false}),
                         [](const ::testing::TestParamInfo<SpringRow>& info) {
                             std::string name = info.param.name;
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

struct SettleRow {
    const char* name;
    Spring spring;
    int milliseconds;
};

TEST(SpringSettling, TakesTimeInProportionToItsResponseAndNoneWithoutOne)
{
    const SettleRow rows[] = {
        {"no response", Spring{0, 0.85}, 0},
        {"a negative response", Spring{-1, 0.85}, 0},
        {"not a number", Spring{std::nan(""), 0.85}, 0},
        {"an endless response", Spring{INFINITY, 0.85}, 0},
    };
    for (const SettleRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.spring.milliseconds(), row.milliseconds);
        EXPECT_EQ(row.spring.at(0.5), 1) << "a spring with no time to move is at rest at once";
    }
    const Spring undamped{0.3, 0.0};
    EXPECT_EQ(undamped.milliseconds(), int(Spring::longestSettling * 1000)) << "a spring that would swing for ever is cut short";
    EXPECT_EQ(undamped.at(1), 1);
    for (const double damping : {0.5, 0.85, 1.0, 1.5}) {
        SCOPED_TRACE(damping);
        const Spring slow{0.4, damping};
        const Spring fast{0.2, damping};
        EXPECT_NEAR(slow.settlingSeconds(), 2 * fast.settlingSeconds(), 1e-6);
        EXPECT_NEAR(slow.at(0.3), fast.at(0.3), 1e-6) << "the same curve, slower";
    }
}

struct PlaceRow {
    const char* name;
    Transition transition;
    double position;
    QRectF box;
    QRectF drawn;
    double opacity;
};

TEST(TransitionPlaces, EachStartsWhereItSaysAndEndsInPlace)
{
    const QRectF box(100, 50, 400, 200);
    const PlaceRow rows[] = {
        {"scale about the centre, at the start", Transition::scaleFade(0.97, Transition::Anchor::centre, Springs::overlayIn, Springs::quick), 0, box,
         QRectF(106, 53, 388, 194), 0},
        {"scale about the centre, halfway", Transition::scaleFade(0.97, Transition::Anchor::centre, Springs::overlayIn, Springs::quick), 0.5, box,
         QRectF(103, 51.5, 394, 197), 0.5},
        {"scale about the top edge keeps the top", Transition::scaleFade(0.98, Transition::Anchor::top, Springs::palette, Springs::palette), 0, box,
         QRectF(104, 50, 392, 196), 0},
        {"rise from one height below", Transition::riseFromBottom(Springs::overlayIn), 0, box, QRectF(100, 250, 400, 200), 0},
        {"overshooting a little past its place", Transition::scaleFade(0.97, Transition::Anchor::centre, Springs::overlayIn, Springs::quick), 1.01, box,
         QRectF(99.94, 49.97, 400.12, 200.06), 1},
        {"a fade stays in place", Transition::fade(Springs::quick), 0.3, box, box, 0.3},
    };
    for (const PlaceRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QRectF drawn = row.transition.transformAt(row.position, row.box).mapRect(row.box);
        EXPECT_NEAR(drawn.left(), row.drawn.left(), 1e-9);
        EXPECT_NEAR(drawn.top(), row.drawn.top(), 1e-9);
        EXPECT_NEAR(drawn.width(), row.drawn.width(), 1e-9);
        EXPECT_NEAR(drawn.height(), row.drawn.height(), 1e-9);
        EXPECT_DOUBLE_EQ(row.transition.opacityAt(row.position), row.opacity);
        EXPECT_TRUE(row.transition.transformAt(1, row.box).isIdentity()) << "at rest it is drawn where it is";
    }
    Transition still = Transition::fade(Springs::quick);
    still.fades = false;
    EXPECT_EQ(still.opacityAt(0), 1) << "a card in a fading backdrop keeps its own opacity";
}

} // namespace springtests
