#include <TarvoZezuzoz/Platform/Transition.h>

#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>

#include <QGraphicsEffect>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

Transition Transition::scaleFade(double scale, Anchor anchor, const Spring& in, const Spring& out)
{
    return Transition{scale, anchor, {}, in, out};
}

Transition Transition::riseFromBottom(const Spring& spring)
{
    return Transition{1, Anchor::centre, {0, 1}, spring, spring};
}

Transition Transition::fade(const Spring& spring)
{
    return Transition{1, Anchor::centre, {}, spring, spring};
}

Transition Transition::fromLeadingEdge(const Spring& spring)
{
    return Transition{1, Anchor::centre, {-1, 0}, spring, spring};
}

QTransform Transition::transformAt(double position, const QRectF& box) const
{
    const double scale = fromScale + (1 - fromScale) * position;
    const QPointF pivot = anchor == Anchor::top ? QPointF(box.center().x(), box.top()) : box.center();
    const QPointF shift((1 - position) * slide.x() * box.width(), (1 - position) * slide.y() * box.height());
    QTransform transform;
    transform.translate(pivot.x() + shift.x(), pivot.y() + shift.y());
    transform.scale(scale, scale);
    transform.translate(-pivot.x(), -pivot.y());
    return transform;
}

double Transition::opacityAt(double position) const
{
    return fades ? std::clamp(position, 0.0, 1.0) : 1.0;
}

namespace {

QString leavingName(const QString& name)
{
    return name + QStringLiteral(".leaving");
}

// Draws the widget it sits on as the transition has it at the spring's position.
class TransitionEffect final : public QGraphicsEffect {
public:
    TransitionEffect(const Transition& transition, QObject* parent) : QGraphicsEffect(parent), m_transition(transition) {}

    void setPosition(double position)
    {
        m_position = position;
        updateBoundingRect();
        update();
    }

    QRectF boundingRectFor(const QRectF& rect) const override
    {
        return rect.united(m_transition.transformAt(m_position, rect).mapRect(rect));
    }

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QRectF box(offset, picture.deviceIndependentSize());
        painter->save();
        painter->setOpacity(painter->opacity() * m_transition.opacityAt(m_position));
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setTransform(m_transition.transformAt(m_position, box), true);
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

private:
    Transition m_transition;
    double m_position = 0;
};

// One picture in a leaving widget's place, and how it goes.
struct LeavingPart {
    QPixmap picture;
    QRect place;
    Transition transition;
};

// Pictures of what went, drawn as their transitions have them, letting the pointer through.
class LeavingPicture final : public QWidget {
public:
    LeavingPicture(std::vector<LeavingPart> parts, QWidget* parent) : QWidget(parent), m_parts(std::move(parts))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    void setPosition(double position)
    {
        m_position = position;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const LeavingPart& part : m_parts) {
            painter.setOpacity(part.transition.opacityAt(m_position));
            painter.setTransform(part.transition.transformAt(m_position, part.place));
            painter.drawPixmap(part.place.topLeft(), part.picture);
        }
    }

private:
    std::vector<LeavingPart> m_parts;
    double m_position = 1;
};

void dropLeavingPicture(QWidget& parent, const QString& name)
{
    if (!name.isEmpty())
        delete parent.findChild<LeavingPicture*>(leavingName(name), Qt::FindDirectChildrenOnly);
}

QString pictureName(const QWidget& widget, const QString& name)
{
    return name.isEmpty() ? widget.objectName() : name;
}

bool moves(const QWidget& widget)
{
    return !Motion::shared().reduced() && widget.isVisible() && widget.parentWidget();
}

// Only a widget with no effect of its own, or one still coming, takes a transition's effect.
bool takesEffect(const QWidget& widget)
{
    return !widget.graphicsEffect() || dynamic_cast<TransitionEffect*>(widget.graphicsEffect());
}

enum class Pictured { withChildren, alone };

// How `widget` looks settled, with its children or only what it paints itself: an effect of a
// transition still under way is left out.
QPixmap settledPicture(QWidget& widget, Pictured what = Pictured::withChildren)
{
    auto* coming = dynamic_cast<TransitionEffect*>(widget.graphicsEffect());
    if (coming)
        coming->setEnabled(false);
    QPixmap picture;
    if (what == Pictured::withChildren) {
        picture = widget.grab();
    } else {
        const qreal ratio = widget.devicePixelRatioF();
        picture = QPixmap(widget.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        widget.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    if (coming)
        coming->setEnabled(true);
    return picture;
}

void startLeaving(QWidget& parent, const QString& name, const QRect& place, std::vector<LeavingPart> parts, const Spring& spring)
{
    dropLeavingPicture(parent, name);
    auto* leaving = new LeavingPicture(std::move(parts), &parent);
    leaving->setObjectName(leavingName(name));
    leaving->setGeometry(place);
    leaving->show();
    leaving->raise();
    SpringAnimation::run(
        *leaving, spring, [leaving](double position) { leaving->setPosition(1 - position); },
        [leaving] {
            leaving->hide();
            leaving->setObjectName(QString());
            leaving->deleteLater();
        });
}

} // namespace

namespace Transitions {

void enter(QWidget& widget, const Transition& transition, const QString& name, QWidget* over)
{
    QWidget* parent = widget.parentWidget();
    if (QWidget* host = over ? over : parent)
        dropLeavingPicture(*host, pictureName(widget, name));
    // A widget just put in a layout of a shown parent shows on the next pass of the event loop; it
    // comes in from its first frame.
    if (parent && parent->isVisible() && !widget.isVisible() && !widget.testAttribute(Qt::WA_WState_ExplicitShowHide))
        widget.show();
    if (!moves(widget) || !takesEffect(widget))
        return;
    auto* effect = new TransitionEffect(transition, &widget);
    widget.setGraphicsEffect(effect);
    // The effect goes once the widget is in place: a settled widget draws without an offscreen pass.
    SpringAnimation::run(
        *effect, transition.in, [effect](double position) { effect->setPosition(position); },
        [target = QPointer<QWidget>(&widget), effect] {
            if (target && target->graphicsEffect() == effect)
                target->setGraphicsEffect(nullptr);
        });
}

void leave(QWidget& widget, const Transition& transition, const QString& name, QWidget* over)
{
    if (!moves(widget))
        return;
    QWidget& host = over ? *over : *widget.parentWidget();
    const QRect place(widget.mapTo(&host, QPoint(0, 0)), widget.size());
    startLeaving(host, pictureName(widget, name), place, {{settledPicture(widget), QRect({0, 0}, place.size()), transition}},
                 transition.out);
}

void setShown(QWidget& widget, bool shows, const Transition& transition, const QString& name)
{
    if (shows == !widget.isHidden())
        return;
    if (!shows)
        leave(widget, transition, name);
    widget.setVisible(shows);
    if (shows)
        enter(widget, transition, name);
}

void enterOverlay(QWidget& layer, QWidget& card, const Transition& transition)
{
    Transition backdrop = Transition::fade(transition.in);
    enter(layer, backdrop);
    Transition cardAlone = transition;
    // The backdrop's fade carries the card with it.
    cardAlone.fades = false;
    enter(card, cardAlone);
}

void leaveOverlay(QWidget& layer, QWidget& card, const Transition& transition)
{
    if (moves(layer))
        leaveOverlay(layer, card, settledPicture(card), transition);
}

void leaveOverlay(QWidget& layer, QWidget& card, const QPixmap& cardPicture, const Transition& transition)
{
    if (!moves(layer))
        return;
    // The backdrop is pictured without its card, which leaves on its own.
    const QPixmap backdrop = settledPicture(layer, Pictured::alone);
    const QRect cardPlace(card.mapTo(&layer, QPoint(0, 0)), card.size());
    startLeaving(*layer.parentWidget(), layer.objectName(), layer.geometry(),
                 {{backdrop, QRect({0, 0}, layer.size()), Transition::fade(transition.out)}, {cardPicture, cardPlace, transition}},
                 transition.out);
}

bool leaving(const QWidget& parent, const QString& name)
{
    return parent.findChild<QWidget*>(leavingName(name), Qt::FindDirectChildrenOnly) != nullptr;
}

} // namespace Transitions
