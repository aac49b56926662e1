#pragma once

// Asks before a change that reaches the whole factory and cannot be taken back from here (revoking
// a member's access, removing an admin or a repository, no longer taking in an account): a
// window-modal question whose confirming button is destructive. Tests put their own answer in.

#include <QString>
#include <QWidget>

#include <functional>

struct SettingsConfirm {
    using Ask = std::function<bool(QWidget& over, const QString& title, const QString& text, const QString& button)>;
    // The question's answer; the desktop's message box unless replaced.
    static Ask& ask();
    static bool confirm(QWidget& over, const QString& title, const QString& text, const QString& button);
};
