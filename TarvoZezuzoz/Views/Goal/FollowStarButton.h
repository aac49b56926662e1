#pragma once

// The star beside a goal's name: filled in the goal's colour while the person follows the goal
// (which lists it in their sidebar), hollow otherwise. Under the pointer a followed star offers to
// unfollow and a hollow one brightens. A click asks for the opposite; the button keeps only whether
// the pointer is over it.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>

class FollowStarButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 22;
    static constexpr double glyphSize = 15;

    FollowStarButton(bool following, ThemeColor color, QWidget* parent = nullptr);

    bool following() const { return m_following; }
    void setFollowing(bool following);
    void setColor(ThemeColor color);
    bool hovering() const { return m_hovering; }
    // What the button draws now.
    Symbol shownSymbol() const;
    ThemeColor shownColor() const;
    // "On" while followed, "Off" otherwise.
    QString accessibleValue() const;
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();

    bool m_following;
    ThemeColor m_color;
    bool m_hovering = false;
};
