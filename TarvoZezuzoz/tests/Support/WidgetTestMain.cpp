// One widget application for the whole program, in the app's own style: widgets, timers, sockets
// and the session bus all need its event loop. Tests run it offscreen (CTest sets QT_QPA_PLATFORM),
// and avatars never fetch their photos from the internet. Every test starts with motion reduced, so
// views come and go at once and a test checks where they end without waiting; a test of an
// animation asks for motion itself.

#include <TarvoZezuzoz/Platform/AppStyle.h>
#include <TarvoZezuzoz/Platform/AvatarPhotos.h>
#include <TarvoZezuzoz/Platform/Motion.h>

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class StillUntilAsked final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Motion::shared().setReduced(true); }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QApplication::setStyle(new AppStyle);
    AvatarPhotos::shared().setFetching(false);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StillUntilAsked);
    return RUN_ALL_TESTS();
}
