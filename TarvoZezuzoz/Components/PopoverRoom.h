#pragma once

// Where a popover may open: inside the window it belongs to, so that none runs past the window's
// edge; on the anchor's screen when the window is too small to hold it or it has none.

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

inline QRect popoverRoom(const QWidget& popover, const QRect& anchor)
{
    if (const QWidget* owner = popover.parentWidget()) {
        const QRect window = owner->window()->geometry();
        if (window.width() >= popover.width() && window.height() >= popover.height())
            return window;
    }
    if (const QScreen* screen = QGuiApplication::screenAt(anchor.center()))
        return screen->availableGeometry();
    return {};
}
