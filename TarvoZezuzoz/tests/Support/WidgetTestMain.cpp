// One widget application for the whole program, in the app's own style: widgets, timers, sockets
// and the session bus all need its event loop. Tests run it offscreen (CTest sets QT_QPA_PLATFORM),
// and avatars never fetch their photos from the internet. Every test starts with motion reduced, so
// views come and go at once and a test checks where they end without waiting; a test of an
// animation asks for motion itself. Every test also starts with the pointer far from any window: one
// an earlier test left over a spot of the screen would hover whatever the next test shows there.

#include <TarvoZezuzoz/Platform/AppStyle.h>
#include <TarvoZezuzoz/Platform/AvatarPhotos.h>
#include <TarvoZezuzoz/Platform/Motion.h>

#include <QApplication>
#include <QCursor>
#include <QPoint>

#include <gtest/gtest.h>

namespace {

// Beyond every screen and every window a test makes: the offscreen screen is small, and windows
// open near its origin.
constexpr QPoint pointerAway(-30000, -30000);

class StillUntilAsked final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        Motion::shared().setReduced(true);
        // The leave events the move sends reach any window still open before the test begins.
        QCursor::setPos(pointerAway);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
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
