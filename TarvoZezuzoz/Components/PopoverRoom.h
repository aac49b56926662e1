#pragma once

// Where a popover may open: inside the window it belongs to, so that none runs past the window's
// edge; a popover of no window keeps to the screen of its anchor.

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

inline QRect popoverRoom(const QWidget& popover, const QRect& anchor)
{
    if (const QWidget* owner = popover.parentWidget())
        return owner->window()->geometry();
    if (const QScreen* screen = QGuiApplication::screenAt(anchor.center()))
        return screen->availableGeometry();
    return {};
}
