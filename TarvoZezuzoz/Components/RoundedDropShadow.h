#pragma once

// The drop shadow of a rounded card that paints itself at a steady opacity, as a graphics effect:
// it looks as Qt's drop shadow of that card does, but draws the card straight onto the window and
// its shadow from a blurred strip kept per height and device pixel ratio. Qt's effect draws the
// card into a picture of its own and blurs it again on every paint of the card, a text cursor's
// blink among them; the strip is blurred in its first paint at a size, kept for every card of the
// same look, and the flat middle of a wide card's shadow is its one middle column stretched.

#include <QColor>
#include <QGraphicsEffect>
#include <QPixmap>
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

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    struct Strip {
        Look look;
        QSize card;
        double devicePixelRatio = 1;
        QPixmap shadow;
    };
    const Strip& strip(QSize card, double devicePixelRatio) const;

    Look m_look;
    double m_reach = 0;
};
