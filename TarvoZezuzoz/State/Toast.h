#pragma once

#include <TarvoZezuzoz/Models/ColorPair.h>

#include <QUuid>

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
