#pragma once

// The goal menus every goal list shares: the context menu of a goal row (open, follow, the
// sidebar's moves, and signed in: edit, a new task in it, archive), the goal scope menu of the
// screens that list entries of followed goals, and the follow button of a goal row.

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class AppState;
class QMenu;
class QToolButton;
class TextButton;
struct Goal;

namespace GoalContextMenu {

// The menu for the goal as the person and the factory stand now; it deletes itself once closed.
// Every item acts through the app state on the goal's id, read again when it is chosen.
QMenu* build(AppState& state, const Goal& goal, QWidget* parent);

} // namespace GoalContextMenu

// "Goals I follow" or "All goals", and beside it "+12 in other goals" while entries are left out.
class GoalScopeMenu final : public QWidget {
    Q_OBJECT

public:
    explicit GoalScopeMenu(AppState& state, QWidget* parent = nullptr);

    // How many of the host's entries the followed-goals scope leaves out.
    void setHiddenCount(long long hidden);
    QToolButton& menuButton() const { return *m_menu; }
    QAbstractButton& link() const;

private:
    void present();

    AppState& m_state;
    QToolButton* m_menu;
    TextButton* m_link;
    long long m_hidden = 0;
};

// "Follow", "Following", and "Unfollow" under the pointer on a followed goal. The host decides what
// a click does and tells the button the new state.
class FollowButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit FollowButton(bool following, QWidget* parent = nullptr);

    void setFollowing(bool following);
    bool following() const { return m_following; }
    bool hovering() const { return m_hovering; }
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();

    bool m_following;
    bool m_hovering = false;
};
