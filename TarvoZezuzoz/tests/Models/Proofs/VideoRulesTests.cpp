#include <TarvoZezuzoz/Models/Proofs/VideoRules.h>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace videorulestest {

using VideoRules::Size;

struct ClockCase {
    double seconds;
    const char* shown;
};

class VideoClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(VideoClock, RoundsToWholeSecondsWithMinutesPastAnHour)
{
    EXPECT_EQ(VideoRules::clock(GetParam().seconds), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(VideoRules, VideoClock,
                         ::testing::Values(ClockCase{0.4, "0:00"}, ClockCase{59.5, "1:00"}, ClockCase{61, "1:01"}, ClockCase{-3, "0:00"},
                                           ClockCase{3605, "60:05"}, ClockCase{std::numeric_limits<double>::quiet_NaN(), "0:00"},
                                           ClockCase{std::numeric_limits<double>::infinity(), "0:00"}));

TEST(VideoRules, ShapeAndWidthFollowTheVideoThenItsPoster)
{
    EXPECT_DOUBLE_EQ(VideoRules::aspect(Size{1280, 720}, Size{100, 100}), 1280.0 / 720);
    EXPECT_DOUBLE_EQ(VideoRules::aspect(std::nullopt, Size{360, 640}), 360.0 / 640);
    EXPECT_DOUBLE_EQ(VideoRules::aspect(Size{0, 720}, Size{100, 100}), 1.6);
    EXPECT_DOUBLE_EQ(VideoRules::aspect(std::nullopt, std::nullopt), 1.6);
    EXPECT_DOUBLE_EQ(VideoRules::displayWidth(Size{480, 270}), 480);
    EXPECT_DOUBLE_EQ(VideoRules::displayWidth(Size{1920, 1080}), 720);
    EXPECT_DOUBLE_EQ(VideoRules::displayWidth(std::nullopt), 720);
    EXPECT_EQ(VideoRules::posterBox(Size{2880, 1800}), (Size{1440, 900}));
    EXPECT_EQ(VideoRules::posterBox(Size{640, 360}), (Size{640, 360}));
    EXPECT_EQ(VideoRules::posterBox(std::nullopt), (Size{1440, 1440}));
}

TEST(VideoRules, TheLightboxFrameFitsAndEnlargesAtMostTwice)
{
    const Size room{1000, 600};
    EXPECT_EQ(VideoRules::lightboxFrame(std::nullopt, std::nullopt, room), (Size{32, 20}));
    EXPECT_EQ(VideoRules::lightboxFrame(Size{640, 360}, std::nullopt, room), (Size{1000, 563}));
    EXPECT_EQ(VideoRules::lightboxFrame(Size{320, 180}, std::nullopt, room), (Size{640, 360}));
    EXPECT_EQ(VideoRules::lightboxFrame(std::nullopt, Size{300, 600}, room), (Size{300, 600}));
    EXPECT_EQ(VideoRules::lightboxFrame(Size{640, 360}, std::nullopt, Size{0, 600}), (Size{}));
}

struct NameCase {
    const char* name;
    const char* kept;
};

class KeptRecording : public ::testing::TestWithParam<NameCase> {};

// A name the factory chose never makes the copy a program or a launcher.
TEST_P(KeptRecording, IsNamedAsAVideo)
{
    EXPECT_EQ(VideoRules::keptName(GetParam().name), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(VideoRules, KeptRecording,
                         ::testing::Values(NameCase{"demo.mp4", "demo.mp4"}, NameCase{"Demo.MOV", "Demo.MOV"}, NameCase{"clip.webm", "clip.webm"},
                                           NameCase{"clip.avi", "clip.avi"}, NameCase{"run.sh", "run.sh.video"},
                                           NameCase{"app.desktop", "app.desktop.video"}, NameCase{"recording", "recording.video"}));

} // namespace videorulestest
