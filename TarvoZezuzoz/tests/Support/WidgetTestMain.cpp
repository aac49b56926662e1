// One widget application for the whole program, in the app's own style: widgets, timers, sockets
// and the session bus all need its event loop. Tests run it offscreen (CTest sets QT_QPA_PLATFORM),
// and avatars never fetch their photos from the internet.

#include <TarvoZezuzoz/Platform/AppStyle.h>
#include <TarvoZezuzoz/Platform/AvatarPhotos.h>

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QApplication::setStyle(new AppStyle);
    AvatarPhotos::shared().setFetching(false);
    return RUN_ALL_TESTS();
}
