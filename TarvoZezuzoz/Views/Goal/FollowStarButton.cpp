#include "FollowStarButton.h"

#include <TarvoZezuzoz/Models/Goal/GoalButtons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>

using namespace SymbolLiterals;

FollowStarButton::FollowStarButton(bool following, ThemeColor color, QWidget* parent)
    : QAbstractButton(parent), m_following(following), m_color(color)
{
    setObjectName(QStringLiteral("FollowStarButton"));
    setAccessibleName(QStringLiteral("Follow goal"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(side, side);
    describe();
}

void FollowStarButton::setFollowing(bool following)
{
    if (following == m_following)
        return;
    m_following = following;
    describe();
    update();
}

void FollowStarButton::setColor(ThemeColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

Symbol FollowStarButton::shownSymbol() const
{
    if (!m_following)
        return "star"_symbol;
    return m_hovering ? "star.slash"_symbol : "star.fill"_symbol;
}

ThemeColor FollowStarButton::shownColor() const
{
    if (m_following)
        return m_color;
    return m_hovering ? Theme::text : Theme::textMuted;
}

QString FollowStarButton::accessibleValue() const
{
    return m_following ? QStringLiteral("On") : QStringLiteral("Off");
}

QSize FollowStarButton::sizeHint() const
{
    return {side, side};
}

void FollowStarButton::describe()
{
    setToolTip(QString::fromStdString(GoalButtons::followHelp(m_following)));
    setAccessibleDescription(accessibleValue());
}

void FollowStarButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FollowStarButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FollowStarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap glyph = Icons::pixmap(shownSymbol(), shownColor().in(*this), glyphSize, devicePixelRatioF());
    painter.drawPixmap(QPointF((width() - glyphSize) / 2, (height() - glyphSize) / 2), glyph);
}
