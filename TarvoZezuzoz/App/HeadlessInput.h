#pragma once

// Synthetic input on a headless run's main window, for the demo script: a click that focuses, a
// double click, a context menu that stays open until a script picks from it, wheel scrolls, key
// strokes that reach the window's shortcuts first, and picks from the open menu. Each writes one
// line on the standard output saying what it did.

#include <QKeySequence>
#include <QMenu>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class HeadlessInput {
public:
    struct KeyStroke {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
        friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
    };
    // The menu that counts as open, and its top-left corner in the window.
    struct ShownMenu {
        QPointer<QMenu> menu;
        QPoint at;
    };

    explicit HeadlessInput(QWidget& window) : m_window(&window) {}

    // "cmd+shift+k", "ctrl+esc", "return": words before the last "+" are modifiers (cmd and command
    // are Ctrl, ctrl and control Meta, opt, option and alt Alt, shift Shift; others ignored), the last
    // the key. Empty pieces are dropped; an unknown key gives no key code.
    static KeyStroke keyStroke(const std::string& description);
    // A point as the log lines write it: "(120.0, 40.5)".
    static std::string pointText(QPointF point);

    void click(QPointF at);
    void doubleClick(QPointF at);
    void rightClick(QPointF at);
    void scroll(QPointF at, QPointF by, bool command);
    void press(const std::string& key);
    void pickMenuItem(const std::string& title);
    void showMenuBarMenu(const std::string& title);

    const std::optional<ShownMenu>& shownMenu() const { return m_shownMenu; }

private:
    QWidget* widgetAt(QPointF at) const;
    bool triggerShortcut(const QKeySequence& sequence) const;

    QPointer<QWidget> m_window;
    std::optional<ShownMenu> m_shownMenu;
};
