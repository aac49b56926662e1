#pragma once

// What a demo script reaches beyond the app state: synthetic input on the headless window and the
// snapshot run's shots. Only a headless run provides one; without it those steps do nothing.

#include <QPointF>

#include <functional>
#include <string>

class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // Points are in the main window's content, from its top-left corner.
    // Focuses the first widget under the point that takes the keyboard focus.
    virtual void click(QPointF at) = 0;
    virtual void doubleClick(QPointF at) = 0;
    // Opens the context menu a widget under the point offers, as the open menu.
    virtual void rightClick(QPointF at) = 0;
    virtual void scroll(QPointF at, QPointF by, bool command) = 0;
    // A key stroke such as "cmd+shift+k", "esc" or "return".
    virtual void press(const std::string& key) = 0;
    // Chooses the item of the open menu with this title.
    virtual void pickMenuItem(const std::string& title) = 0;
    // Opens the menu of the window's menu bar with this title as the open menu.
    virtual void showMenuBarMenu(const std::string& title) = 0;
    // Waits for in-flight actions to land, takes a shot under `name`, then calls `done`.
    virtual void settleThenShoot(const std::string& name, std::function<void()> done) = 0;
    // A step found nothing to act on: the run records why and ends as one that went wrong.
    virtual void stepFailed(const std::string& reason) = 0;
};
