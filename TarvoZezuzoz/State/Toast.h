#pragma once

#include <TarvoZezuzoz/Models/ColorPair.h>

#include <QUuid>

#include <functional>
#include <string>

// The one message shown at a time. Toasts are told apart by id: the same text twice is two toasts.
struct Toast {
    QUuid id;
    // A symbol name of the app's icon set.
    std::string icon;
    std::string text;
    ColorPair color;

    friend bool operator==(const Toast& a, const Toast& b) { return a.id == b.id; }
};

// Shows a toast: the move a family that tells the person something is handed, not the whole state.
using ShowToast = std::function<void(std::string text, std::string icon, ColorPair color)>;
