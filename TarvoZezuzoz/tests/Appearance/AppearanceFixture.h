#pragma once

// The demo app as a launch builds it: the app state, the theme following the stored appearance,
// the main window and the windows beside it, offscreen. A test builds it, opens one screen, and may
// build it again from a fresh state in another appearance, so that one screen is seen opened in a
// scheme and switched to it.

#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/tests/Appearance/Screens.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/SettledWindow.h>

#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/ThemeSwitcher.h>
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>
#include <TarvoZezuzoz/Views/Shell/AppWindows.h>
#include <TarvoZezuzoz/Views/Shell/MainWindow.h>

#include <QApplication>
#include <QImage>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace appearancetest {

using namespace std::chrono_literals;

class AppearanceFixture : public statetest::StateFixture, public ScreenHost {
protected:
    AppearanceFixture() { Motion::shared().setReduced(true); }
    ~AppearanceFixture() override
    {
        closeApp();
        Motion::shared().setReduced(false);
    }

    // A fresh demo launch in `appearance`, its window at `size`, with more launch arguments if given.
    void openApp(Appearance appearance, QSize size, std::vector<std::string> arguments = {})
    {
        closeApp();
        arguments.insert(arguments.begin(), {"app", "-mock", "YES"});
        launch(std::move(arguments));
        state().preferences().appearanceSetting().set(appearance);
        m_theme = std::make_unique<ThemeSwitcher>(state().preferences().appearanceSetting(), nullptr);
        m_commands = std::make_unique<ShellCommands>(state());
        m_commands->openUrl = [](const QUrl&) {};
        m_window = std::make_unique<MainWindow>(*m_commands, state().preferences().appearanceSetting(), appDefaults(), [this] { return wallClock; });
        m_window->resize(size);
        m_window->show();
        m_window->flush();
        m_windows = std::make_unique<AppWindows>(*m_commands);
        settleApp();
    }

    void closeApp()
    {
        m_own.clear();
        m_windows.reset();
        m_window.reset();
        m_commands.reset();
        m_theme.reset();
    }

    void switchTo(Appearance appearance)
    {
        state().preferences().appearanceSetting().set(appearance);
        settleApp();
    }

    // ScreenHost
    AppState& app() override { return state(); }
    MainWindow& window() override { return *m_window; }
    AppWindows& windows() override { return *m_windows; }
    void settleApp() override
    {
        if (m_window)
            EXPECT_TRUE(tarvotest::settleWindow(*m_window)) << "the window comes to rest";
    }
    QWidget& keep(std::unique_ptr<QWidget> widget) override
    {
        m_own.push_back(std::move(widget));
        return *m_own.back();
    }
    void bringLive(Wire::ServerToClientSnapshot first) override
    {
        if (client().status().phase != ZezuzozClient::Phase::live)
            goLive(std::move(first));
        settleApp();
    }

    // The picture of `widget` once two pictures in a row agree: late layouts and queued repaints
    // have landed. Empty when it never holds still.
    QImage stillPicture(QWidget& widget)
    {
        QImage last;
        QImage picture;
        const bool still = ::waitUntil(
            [&] {
                settleApp();
                last = std::exchange(picture, widget.grab().toImage());
                return !picture.isNull() && picture == last;
            },
            5s);
        return still ? picture : QImage();
    }

private:
    std::unique_ptr<ThemeSwitcher> m_theme;
    std::unique_ptr<ShellCommands> m_commands;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<AppWindows> m_windows;
    std::vector<std::unique_ptr<QWidget>> m_own;
};

} // namespace appearancetest
