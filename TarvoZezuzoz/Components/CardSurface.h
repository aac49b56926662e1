#pragma once

// The rounded card drawn under cards, lists, sheet groups and framed rows: filled, and
// bordered inside its edge when it has a border.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <optional>

class QPainter;
class QRectF;
class QWidget;

void paintCardSurface(QWidget& widget, double radius, ThemeColor fill, std::optional<ThemeColor> border);
// The same card over `box` with `painter`, in the colours of `widget`'s scheme.
void paintCardSurface(QPainter& painter, const QRectF& box, const QWidget& widget, double radius, ThemeColor fill,
                      std::optional<ThemeColor> border);
