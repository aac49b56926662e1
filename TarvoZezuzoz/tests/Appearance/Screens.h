#pragma once

// Every screen of the demo app a person can look at, by name: the main pages, the task page and the
// inspector, the window's sheets, the popovers, each pane of the settings window and the windows of
// their own. Each row opens its screen in an app a test has built and gives the widget that shows it.

#include <TarvoKit/Wire/ServerToClientSnapshot.h>

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppState;
class AppWindows;
class MainWindow;
class QWidget;

namespace appearancetest {

// What a screen is opened in.
class ScreenHost {
public:
    virtual ~ScreenHost() = default;
    virtual AppState& app() = 0;
    virtual MainWindow& window() = 0;
    virtual AppWindows& windows() = 0;
    // Lets queued work and rebuilds land.
    virtual void settleApp() = 0;
    // Keeps a widget the screen made until the app is closed.
    virtual QWidget& keep(std::unique_ptr<QWidget> widget) = 0;
    // Signs the app in to the fake factory, live with `first` as its organisation. An app built
    // again in the same test finds the factory live already, with the organisation it first had.
    virtual void bringLive(Wire::ServerToClientSnapshot first) = 0;
};

struct Screen {
    std::string name;
    // Opens the screen; gives the widget that shows it (the main window, a popover or a window of
    // its own), or none when it did not open.
    std::function<QWidget*(ScreenHost&)> open;
};

const std::vector<Screen>& screens();

// The row's name as a test name takes it.
std::string testName(const Screen& screen);

} // namespace appearancetest
