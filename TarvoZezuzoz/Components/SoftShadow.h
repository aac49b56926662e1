#pragma once

// The soft shadow a raised card casts on what lies under it, painted by that surface before the card
// draws itself: black, a share `opacity` dark under the card, `drop` points down, fading out over
// `blur` points. Painting it below, rather than as an effect on the card, leaves the card's own
// children (a web page among them) drawing as they always do.

class QPainter;
class QRectF;

struct SoftShadow {
    double opacity = 0.1;
    double blur = 12;
    double drop = 4;

    void paint(QPainter& painter, const QRectF& card, double radius) const;
};
