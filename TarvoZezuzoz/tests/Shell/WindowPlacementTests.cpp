// The main window's place: the first one fits a share of the screen's room, centred, so its frame
// and its bottom stay on the screen; a later start puts it back where it closed, maximised if it was.

#include <TarvoZezuzoz/App/TarvoZezuzozApp.h>
#include <TarvoZezuzoz/App/WindowPlacement.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Views/Shell/MainWindow.h>
#include <TarvoZezuzoz/tests/Support/PrivateDesktop.h>
#include <TarvoZezuzoz/tests/Support/ScopedEnvironment.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, TheFirstWindowTakesAShareOfTheRoomCentredWithItsFrame)
{
    struct Row {
        const char* name;
        QSize wanted;
        QRect available;
        QSize minimum;
        QMargins frame;
        QRect expected;
    };
    const Row rows[] = {
        {"a screen as tall as the launch size", {1600, 1000}, {0, 0, 1600, 1000}, {720, 620}, {}, {80, 50, 1440, 900}},
        {"a frame is made room for", {1600, 1000}, {0, 0, 1600, 1000}, {720, 620}, {2, 30, 2, 2}, {82, 78, 1436, 871}},
        {"a panel above the room", {1600, 1000}, {0, 40, 1920, 1040}, {720, 620}, {}, {160, 92, 1600, 936}},
        {"a large screen keeps the wanted size", {1600, 1000}, {0, 0, 2560, 1440}, {720, 620}, {}, {480, 220, 1600, 1000}},
        {"the minimum gives way to a small screen", {1600, 1000}, {0, 0, 800, 600}, {720, 620}, {}, {40, 30, 720, 540}},
        {"no screen known", {1600, 1000}, {}, {720, 620}, {}, {0, 0, 1600, 1000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QRect place = WindowPlacement::firstPlacement(row.wanted, row.available, row.minimum, row.frame);
        EXPECT_EQ(place, row.expected);
        if (!row.available.isEmpty()) {
            EXPECT_TRUE(row.available.contains(place.marginsAdded(row.frame))) << "the framed window stays inside the room";
            EXPECT_LT(place.height(), row.available.height());
        }
    }
}

TEST(WindowPlacement, AKeptPlaceThatCannotBeReadIsNotUsed)
{
    QTemporaryDir folder;
    DefaultsStore defaults(QDir(folder.path()).filePath(QStringLiteral("settings.ini")));
    QWidget window;
    for (const char* kept : {"", "not base64 !", "aGVsbG8="}) {
        SCOPED_TRACE(kept);
        defaults.setString(WindowPlacement::geometryKey, kept);
        EXPECT_FALSE(WindowPlacement::restore(window, defaults));
    }
}

class AppWindowPlacement : public ::testing::Test {
protected:
    AppWindowPlacement() { desktop.enter(environment); }

    PrivateDesktop desktop;
    ScopedEnvironment environment;
};

TEST_F(AppWindowPlacement, TheFirstWindowFitsTheScreenAndAMaximisedOneIsKeptAcrossARestart)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    {
        TarvoZezuzozApp app({"TarvoZezuzoz"});
        app.start({});
        MainWindow& window = app.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_LT(window.frameGeometry().height(), room.height()) << "not as tall as the screen";
        EXPECT_TRUE(room.contains(window.frameGeometry())) << "its bottom stays on the screen";
        window.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }));
        window.close();
    }
    TarvoZezuzozApp again({"TarvoZezuzoz"});
    again.start({});
    MainWindow& window = again.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized) << "kept maximised across the restart";
    window.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isMaximized(); }));
    window.close();
}

} // namespace
