#pragma once

// The keyboard cursor's ring around a row or card: a 2-point accent line stroked inside a rounded
// rectangle, the row's box padded by an inset (a negative inset draws it outside the row, as on
// board cards). It is only paint, so the row beneath keeps every click and hover.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QRectF>

class QPainter;

struct CursorRing {
    double cornerRadius = 4;
    double inset = 2;

    static constexpr double lineWidth = 2;

    // The ring's outer edge for a row drawn in the box.
    QRectF outline(const QRectF& row) const { return row.adjusted(inset, inset, -inset, -inset); }
    void paint(QPainter& painter, const QRectF& row, Scheme scheme) const;
};
