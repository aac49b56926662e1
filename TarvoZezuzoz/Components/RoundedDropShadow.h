#pragma once

// The drop shadow of a rounded card that paints itself at a steady opacity, as a graphics effect:
// it looks as Qt's drop shadow of that card does, but draws the card straight onto the window and
// its shadow from a blurred piece kept per look and device pixel ratio. Qt's effect draws the card
// into a picture of its own and blurs it again on every paint of the card, a text cursor's blink
// among them. The piece is the shadow of the least card whose shadow has a flat middle each way:
// a larger card's shadow is its corners, and its edges and middle stretched from the piece's middle
// lines, so cards of every size above it share one piece, blurred once, and a page can have it
// blurred before it first paints (`prepare`). A smaller card's shadow is blurred at its own size.

#include <QColor>
#include <QGraphicsEffect>
#include <QPointF>
#include <QRectF>
#include <QSize>

class QWidget;

class RoundedDropShadow final : public QGraphicsEffect {
    Q_OBJECT

public:
    struct Look {
        // The card's corners and how much of what lies under it the card's own paint covers.
        double cornerRadius = 0;
        double cardOpacity = 1;
        QColor color;
        double blurRadius = 0;
        QPointF offset;
        friend bool operator==(const Look&, const Look&) = default;
    };

    // Becomes `card`'s effect, owned by it.
    RoundedDropShadow(const Look& look, QWidget& card);

    // Blurs the piece cards of `look` at `devicePixelRatio` draw their shadows from, as their first
    // paint would have.
    static void prepare(const Look& look, double devicePixelRatio);
    // Whether a card of `card`'s size draws its shadow from a piece blurred before.
    static bool drawsWithoutBlur(const Look& look, QSize card, double devicePixelRatio);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    Look m_look;
    double m_reach = 0;
};
