#include <TarvoZezuzoz/Views/HoverCards/HoverPopover.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

HoverPopover::HoverPopover(QWidget& anchor, QWidget* content)
    : QWidget(&anchor, Qt::ToolTip | Qt::FramelessWindowHint), m_anchor(anchor), m_content(content)
{
    setObjectName(QStringLiteral("hoverPopover"));
    // A window takes the application's palette unless told to follow its parent's scheme.
    setAttribute(Qt::WA_WindowPropagation);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(1, 1, 1, 1);
    frame->addWidget(content);
    content->setParent(this);
}

void HoverPopover::present(const QRect& target, Side side)
{
    adjustSize();
    move(placement(target, side));
    show();
    if (m_closesOnOutsideClick)
        qApp->installEventFilter(this);
}

void HoverPopover::setClosesOnOutsideClick(bool closes)
{
    m_closesOnOutsideClick = closes;
}

QPoint HoverPopover::placement(const QRect& target, Side side) const
{
    QPoint place = side == Side::below ? m_anchor.mapToGlobal(target.bottomLeft() + QPoint(0, gap + 1))
                                       : m_anchor.mapToGlobal(QPoint(target.right() + gap + 1, target.top()));
    // Kept on the anchor's screen, so a card near an edge stays whole.
    if (const QScreen* screen = m_anchor.screen()) {
        const QRect room = screen->availableGeometry();
        place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() - sizeHint().width())));
        place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() - sizeHint().height())));
    }
    return place;
}

bool HoverPopover::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        emit pointerOnCard(true);
        break;
    case QEvent::Leave:
        emit pointerOnCard(false);
        break;
    case QEvent::MouseButtonRelease: {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton && rect().contains(release->position().toPoint()))
            emit clicked();
        return true;
    }
    case QEvent::Hide:
        qApp->removeEventFilter(this);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool HoverPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != this && isVisible()) {
            qApp->removeEventFilter(this);
            emit closedFromOutside();
        }
    }
    return false;
}

void HoverPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::cardBG.in(*this));
    painter.setPen(Theme::stroke.in(*this));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
