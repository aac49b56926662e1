#pragma once

// The rounded card drawn under cards, lists, sheet groups and framed rows: filled, and
// bordered inside its edge when it has a border.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <optional>

class QPainter;
class QRect;
class QRectF;
class QWidget;

void paintCardSurface(QWidget& widget, double radius, ThemeColor fill, std::optional<ThemeColor> border);
// The same card where `exposed` asks it painted: a card many screens tall is filled as the band in
// view, with its rounded ends drawn only when they are in it, where filling it whole took
// milliseconds a paint.
void paintCardSurface(QWidget& widget, const QRect& exposed, double radius, ThemeColor fill, std::optional<ThemeColor> border);
// The same card over `box` with `painter`, in the colours of `widget`'s scheme.
void paintCardSurface(QPainter& painter, const QRectF& box, const QWidget& widget, double radius, ThemeColor fill,
                      std::optional<ThemeColor> border);
