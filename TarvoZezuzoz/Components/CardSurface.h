#pragma once

// The rounded card drawn under cards, lists, sheet groups and framed rows: filled, and
// bordered inside its edge when it has a border.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <optional>

class QWidget;

void paintCardSurface(QWidget& widget, double radius, ThemeColor fill, std::optional<ThemeColor> border);
