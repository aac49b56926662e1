// The About and Settings windows are windows of their own: closing the main window leaves them open
// and the app running, and the app quits when the last of its windows closes. The app's event loop
// runs for real here, because only a running loop quits.

#include "ShellFixture.h"
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

namespace {

using namespace shelltest;

class AppWindowsTest : public ShellFixture {
protected:
    AppWindowsTest() { launch({"app", "-mock", "YES"}); }

    enum class Beside { about, settings };

    QWidget* opened(Beside which)
    {
        return which == Beside::about ? static_cast<QWidget*>(appWindows().about()) : appWindows().settings();
    }

    void open(Beside which)
    {
        if (which == Beside::about)
            emit commands().aboutRequested();
        else
            emit commands().settingsRequested();
    }

    // Takes the step from inside the app's event loop, as a person would, and tells whether the
    // app quit by itself. Qt decides during the step: when the step closed the app's last window it
    // says so at once, and the test then waits for the quit it has asked for; otherwise the test
    // stops the loop itself on the next round. A loop still running at the deadline fails the test.
    bool quitsAfter(const std::function<void()>& step)
    {
        constexpr int stoppedByTest = 1;
        constexpr int deadlinePassed = 2;
        bool stopping = false;
        bool quit = false;
        bool lastWindowClosed = false;
        QObject context;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &context, [&] { quit = !stopping; });
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &context, [&] { lastWindowClosed = true; });
        const auto stop = [&](int code) {
            if (quit)
                return;
            stopping = true;
            QCoreApplication::exit(code);
        };
        QTimer::singleShot(0, &context, [&] {
            step();
            if (!lastWindowClosed)
                QTimer::singleShot(0, &context, [&] { stop(stoppedByTest); });
        });
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &context, [&] { stop(deadlinePassed); });
        deadline.start(20s);
        EXPECT_NE(QApplication::exec(), deadlinePassed) << "the app's last window closed but it did not quit";
        return quit;
    }
};

TEST_F(AppWindowsTest, TheAppRunsUntilItsLastWindowCloses)
{
    struct Row {
        const char* name;
        std::vector<Beside> beside;
    };
    const Row rows[] = {
        {"main window alone", {}},
        {"Settings open", {Beside::settings}},
        {"About open", {Beside::about}},
        {"About and Settings open", {Beside::about, Beside::settings}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window().show();
        for (Beside which : row.beside)
            open(which);
        settle();
        std::vector<QPointer<QWidget>> closing{&window()};
        for (Beside which : row.beside) {
            ASSERT_NE(opened(which), nullptr);
            ASSERT_TRUE(opened(which)->isVisible());
            closing.push_back(opened(which));
        }
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        for (std::size_t index = 0; index < closing.size(); ++index) {
            const bool last = index + 1 == closing.size();
            SCOPED_TRACE(index);
            ASSERT_FALSE(closing[index].isNull()) << "the window is still open";
            EXPECT_EQ(quitsAfter([target = closing[index]] { target->close(); }), last);
            EXPECT_EQ(lastClosed.size(), last ? 1 : 0);
            for (std::size_t later = index + 1; later < closing.size(); ++later)
                EXPECT_TRUE(closing[later] && closing[later]->isVisible()) << "a window still open stays open";
        }
        EXPECT_FALSE(window().isVisible());
        EXPECT_EQ(appWindows().about(), nullptr) << "a closed window is gone";
        EXPECT_EQ(appWindows().settings(), nullptr);
    }
}

TEST_F(AppWindowsTest, QuitClosesEveryWindow)
{
    open(Beside::about);
    open(Beside::settings);
    settle();
    QPointer<QWidget> about = opened(Beside::about);
    QPointer<QWidget> settings = opened(Beside::settings);
    EXPECT_TRUE(quitsAfter([&] { menu("menu.quit").trigger(); }));
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(about.isNull());
    EXPECT_TRUE(settings.isNull());
}

TEST_F(AppWindowsTest, EachWindowOpensOnceAndComesBackAfterClosing)
{
    QSignalSpy settingsOpened(&appWindows(), &AppWindows::settingsOpened);
    QSignalSpy settingsClosed(&appWindows(), &AppWindows::settingsClosed);
    for (Beside which : {Beside::about, Beside::settings}) {
        SCOPED_TRACE(which == Beside::about ? "About" : "Settings");
        const QString name = which == Beside::about ? QStringLiteral("AboutWindow") : QStringLiteral("OrgSettingsView");
        open(which);
        QPointer<QWidget> first = opened(which);
        open(which);
        settle();
        ASSERT_SOON(first != nullptr);
        EXPECT_EQ_SOON(opened(which), first) << "asking again raises the open window";
        EXPECT_EQ_SOON(topLevel<QDialog>(name).size(), 1);
        EXPECT_EQ_SOON(first->parentWidget(), nullptr);
        first->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 10000)) << "a closed window is deleted";
        EXPECT_EQ(opened(which), nullptr);
        open(which);
        ASSERT_NE(opened(which), nullptr);
        EXPECT_TRUE(opened(which)->isVisible());
        EXPECT_EQ(topLevel<QDialog>(name).size(), 1);
    }
    EXPECT_EQ(settingsOpened.size(), 2) << "once per opening, not per request";
    EXPECT_EQ(settingsClosed.size(), 1);
}

} // namespace
