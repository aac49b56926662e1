#pragma once

// How a widget comes and goes: from a smaller scale about its centre or its top edge, from a slide
// off one of its edges, fading, along a spring. Coming, the widget itself is in place and takes input
// from the first moment; only its drawing moves. Going, the widget may go at once: a picture of it
// is what leaves, over the widget's parent, letting the pointer through. So a transition never holds
// back the state it shows, and a second change while one runs ends in the newest state.

#include <TarvoZezuzoz/Platform/Spring.h>

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

class QPixmap;
class QWidget;

struct Transition {
    enum class Anchor { centre, top };

    // The scale it starts at (1: none), about `anchor`.
    double fromScale = 1;
    Anchor anchor = Anchor::centre;
    // Where it starts, as a share of its own width and height: (0, 1) is one height below its place.
    QPointF slide;
    Spring in = Springs::quick;
    Spring out = Springs::quick;
    // Whether it fades as it moves; a card inside a fading backdrop moves without.
    bool fades = true;

    // A fade from `scale` about the centre, or the top edge.
    static Transition scaleFade(double scale, Anchor anchor, const Spring& in, const Spring& out);
    // A fade while sliding in from below its bottom edge.
    static Transition riseFromBottom(const Spring& spring);
    // A fade alone.
    static Transition fade(const Spring& spring);
    // A fade while moving in from beyond its leading edge, one width to the left.
    static Transition fromLeadingEdge(const Spring& spring);

    // The drawing of a widget occupying `box` when the spring is at `position` (0 gone, 1 in place).
    QTransform transformAt(double position, const QRectF& box) const;
    // Its opacity then: the position kept within 0 and 1, or 1 for a transition that does not fade.
    double opacityAt(double position) const;
};

namespace Transitions {

// Brings `widget` in, where it already is; any picture of it still leaving its parent (or `over`,
// where its pictures leave over an ancestor) goes first. Nothing while motion is reduced or the
// widget is hidden. Pictures go by `name`, the widget's own name unless one is given (one per item
// where a list's items share a name).
void enter(QWidget& widget, const Transition& transition, const QString& name = {}, QWidget* over = nullptr);
// A picture of `widget` leaves over its parent, or over `over` (an ancestor) where the parent itself
// may go or hide, named after it with ".leaving"; the caller may hide or delete the widget right
// after. Nothing while motion is reduced or the widget is hidden.
void leave(QWidget& widget, const Transition& transition, const QString& name = {}, QWidget* over = nullptr);
// Shows or hides `widget`, coming or going by `transition` only when that changes whether it shows.
void setShown(QWidget& widget, bool shows, const Transition& transition, const QString& name = {});
// An overlay over the whole of its parent: its backdrop, `layer`, fades while `card`, a child of it,
// comes from the transition's scale. Going, a picture of both leaves the same way.
void enterOverlay(QWidget& layer, QWidget& card, const Transition& transition);
void leaveOverlay(QWidget& layer, QWidget& card, const Transition& transition);
// The same with the card pictured by the caller, for a card whose content already went.
void leaveOverlay(QWidget& layer, QWidget& card, const QPixmap& cardPicture, const Transition& transition);
// Whether a picture named after `name` is still leaving `parent`.
bool leaving(const QWidget& parent, const QString& name);

} // namespace Transitions
