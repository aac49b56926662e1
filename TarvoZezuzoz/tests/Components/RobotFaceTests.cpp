#include <TarvoZezuzoz/Components/RobotFace.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QHBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(RobotFace, BelowSixteenPixelsAFaceIsAPlainHead)
{
    const RobotFaceLayout small = RobotFace::layout(15.9, 0);
    EXPECT_FALSE(small.large);
    EXPECT_FALSE(small.antennaStick.has_value());
    EXPECT_FALSE(small.smile.has_value());
    const RobotFaceLayout large = RobotFace::layout(16, 0);
    EXPECT_TRUE(large.large);
    ASSERT_TRUE(large.antennaStick && large.smile);
}

TEST(RobotFace, ThinLinesAreRaisedToOnePixel)
{
    const RobotFaceLayout face = RobotFace::layout(16, 0);
    EXPECT_DOUBLE_EQ(face.antennaStick->width(), 1);
    EXPECT_DOUBLE_EQ(face.smileLineWidth, 1);
    const RobotFaceLayout big = RobotFace::layout(100, 0);
    EXPECT_DOUBLE_EQ(big.antennaStick->width(), 6);
    EXPECT_DOUBLE_EQ(big.smileLineWidth, 5);
}

TEST(RobotFace, ShapesSitWhereTheFaceIsDrawn)
{
    const RobotFaceLayout face = RobotFace::layout(100, 0);
    EXPECT_EQ(face.head, QRectF(20, 33, 60, 46));
    EXPECT_NEAR(face.leftEye.center().x(), 38, 1e-9);
    EXPECT_NEAR(face.rightEye.center().x(), 62, 1e-9);
    EXPECT_NEAR(face.eyeLine, 52, 1e-9);
    // The stick's top end is hidden by nothing; its lower end runs under the head's top edge.
    EXPECT_NEAR(face.antennaStick->center().y(), 29, 1e-9);
    // Raised, the antenna travels 6 pixels up.
    EXPECT_NEAR(RobotFace::layout(100, 1).antennaBall->center().y(), face.antennaBall->center().y() - 6, 1e-9);
    const RobotFaceLayout small = RobotFace::layout(10, 0);
    EXPECT_NEAR(small.rightEye.center().x() - small.leftEye.center().x(), 2.6, 1e-9);
}

struct MotionRow {
    const char* name;
    double size;
    bool animated;
    bool online;
    bool reduceMotion;
    bool blinks;
    bool bobs;
};

void PrintTo(const MotionRow& row, std::ostream* out)
{
    *out << row.name;
}

class RobotMotion : public ::testing::TestWithParam<MotionRow> {};

TEST_P(RobotMotion, MovesOnlyWhenLargeAnimatedAndAllowed)
{
    const MotionRow& row = GetParam();
    RobotFace face(Theme::State::building, row.size, row.animated, row.online);
    face.setReduceMotion(row.reduceMotion);
    EXPECT_EQ(face.blinks(), row.blinks);
    EXPECT_EQ(face.bobs(), row.bobs);
    EXPECT_EQ(face.isBobbing(), row.bobs);
}

INSTANTIATE_TEST_SUITE_P(Rows, RobotMotion,
    ::testing::Values(MotionRow{"small face never moves", 15.9, true, true, false, false, false},
        MotionRow{"large online face blinks and bobs", 16, true, true, false, true, true},
        MotionRow{"offline face blinks only", 24, true, false, false, true, false},
        MotionRow{"reduced motion holds still", 24, true, true, true, false, false},
        MotionRow{"not animated holds still", 24, false, true, false, false, false}));

TEST(RobotFace, GoingOnlineStartsTheBobAndOfflineBringsItToRest)
{
    Motion::shared().setReduced(false);
    RobotFace face(Theme::State::building, 24, true, false);
    EXPECT_FALSE(face.isBobbing());
    face.setOnline(true);
    EXPECT_TRUE(face.isBobbing());
    face.setOnline(false);
    EXPECT_FALSE(face.isBobbing());
    face.setOnline(true);
    face.setHoldStill(true);
    EXPECT_FALSE(face.isBobbing());
    EXPECT_DOUBLE_EQ(face.eyeScale(), 1);
}

TEST(RobotFace, FollowsTheDesktopsWishForLessMotion)
{
    Motion::shared().setReduced(false);
    RobotFace moving(Theme::State::building, 24, true, true);
    ASSERT_TRUE(moving.isBobbing());
    Motion::shared().setReduced(true);
    EXPECT_FALSE(moving.isBobbing()) << "a bobbing antenna returns to rest";
    EXPECT_FALSE(moving.blinks());
    RobotFace still(Theme::State::building, 24, true, true);
    EXPECT_FALSE(still.blinks()) << "a face made while motion is reduced starts still";
    Motion::shared().setReduced(false);
    EXPECT_TRUE(moving.isBobbing());
    EXPECT_TRUE(still.isBobbing());
}

struct BlinkRow {
    double period;
    double offset;
    double t;
    long long counter;
    double next;
};

TEST(BlinkSchedule, BlinksWhereTimePlusOffsetIsAMultipleOfThePeriod)
{
    for (const BlinkRow row : {BlinkRow{4, 1, 0, 0, 3}, BlinkRow{4, 1, 3, 1, 7}, BlinkRow{4, 1, 6.9, 1, 7},
             BlinkRow{3, 0, 9, 3, 12}, BlinkRow{5, 2.5, 100, 20, 102.5}}) {
        const BlinkSchedule schedule{row.period, row.offset};
        EXPECT_EQ(schedule.counter(row.t), row.counter) << row.t;
        EXPECT_DOUBLE_EQ(schedule.nextAfter(row.t), row.next) << row.t;
    }
}

TEST(RobotFace, EachFaceDrawsItsOwnRhythm)
{
    RobotFace one(Theme::State::building, 24, true, false);
    RobotFace other(Theme::State::building, 24, true, false);
    for (const RobotFace* face : {&one, &other}) {
        EXPECT_GE(face->schedule().period, 3);
        EXPECT_LE(face->schedule().period, 6);
        EXPECT_GE(face->schedule().offset, 0);
        EXPECT_LT(face->schedule().offset, 6);
    }
    EXPECT_FALSE(one.schedule().period == other.schedule().period && one.schedule().offset == other.schedule().offset);
}

TEST(RobotFace, Renders)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("robot-faces"), [] {
        auto row = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(row.get());
        layout->setContentsMargins(16, 16, 16, 16);
        for (const double size : {12.0, 16.0, 24.0, 48.0, 96.0})
            layout->addWidget(new RobotFace(Theme::State::reviewing, size, false, false), 0, Qt::AlignBottom);
        return row;
    }));
}

} // namespace
