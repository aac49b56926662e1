#pragma once

// The rounded card the Machines area draws under its cards, lists and sheet groups: filled, and
// bordered inside its edge when it has a border.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <optional>

class QWidget;

void paintCardSurface(QWidget& widget, double radius, ThemeColor fill, std::optional<ThemeColor> border);
