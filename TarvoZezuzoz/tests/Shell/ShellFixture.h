#pragma once

// The main window over an app state, drawn offscreen: in demo mode on the sample organisation, or
// with a client signed in to the fake factory. Views are found by object name.

#include <TarvoZezuzoz/Platform/Appearance.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/ThemeSwitcher.h>
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>
#include <TarvoZezuzoz/Views/Shell/AppMenus.h>
#include <TarvoZezuzoz/Views/Shell/AppWindows.h>
#include <TarvoZezuzoz/Views/Shell/DestinationRouter.h>
#include <TarvoZezuzoz/Views/Shell/MainWindow.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/SettledWindow.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/tests/Support/TextPrinting.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

namespace shelltest {

using namespace std::chrono_literals;

class ShellFixture : public statetest::StateFixture {
protected:
    // Layers come in at once, so what a test checks or renders is what a person sees once the
    // window has settled; MotionTest checks the animations themselves.
    ShellFixture() { Motion::shared().setReduced(true); }
    ~ShellFixture() override { Motion::shared().setReduced(false); }

    ShellCommands& commands()
    {
        if (!m_commands) {
            m_commands = std::make_unique<ShellCommands>(state());
            m_commands->openUrl = [this](const QUrl& url) { opened.push_back(url); };
        }
        return *m_commands;
    }

    MainWindow& window(QSize size = {1400, 900})
    {
        if (!m_window) {
            m_appearance = std::make_unique<AppearanceSetting>(appDefaults());
            // As the app does: what draws in the application's palette draws in the scheme's.
            m_theme = std::make_unique<ThemeSwitcher>(*m_appearance, nullptr);
            m_window = std::make_unique<MainWindow>(commands(), *m_appearance, appDefaults(), [this] { return wallClock; });
            m_window->resize(size);
            m_window->show();
            m_window->flush();
            m_appWindows = std::make_unique<AppWindows>(commands());
        }
        return *m_window;
    }

    // The About and Settings windows, which the app keeps beside the main window.
    AppWindows& appWindows()
    {
        window();
        return *m_appWindows;
    }

    // What a test then reads or renders is what a person sees.
    void settle() { EXPECT_TRUE(tarvotest::settleWindow(window())) << "the window comes to rest"; }

    template <class T = QWidget>
    T* find(const QString& name)
    {
        return window().findChild<T*>(name);
    }

    bool shows(const QString& name)
    {
        QWidget* widget = find(name);
        return widget && widget->isVisibleTo(&window());
    }

    // The app's top-level windows of that name, wherever they belong.
    template <class T = QWidget>
    QList<T*> topLevel(const QString& name)
    {
        QList<T*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* typed = qobject_cast<T*>(widget); typed && widget->objectName() == name)
                found.append(typed);
        return found;
    }

    QString pageName() { return window().router().page() ? window().router().page()->objectName() : QString(); }

    QString labelText(const QString& name)
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QString();
    }

    QAction& menu(const char* name)
    {
        window().menus().refresh();
        QAction* item = window().menus().action(QString::fromLatin1(name));
        if (!item)
            throw std::runtime_error(std::string("no menu item ") + name);
        return *item;
    }

    void TearDown() override
    {
        m_appWindows.reset();
        m_window.reset();
        m_theme.reset();
        QApplication::setPalette(QPalette());
        m_appearance.reset();
        m_commands.reset();
    }

    std::vector<QUrl> opened;

private:
    std::unique_ptr<ShellCommands> m_commands;
    std::unique_ptr<AppearanceSetting> m_appearance;
    std::unique_ptr<ThemeSwitcher> m_theme;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<AppWindows> m_appWindows;
};

} // namespace shelltest
