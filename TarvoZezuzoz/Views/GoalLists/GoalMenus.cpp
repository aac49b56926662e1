#include "GoalMenus.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Models/GoalLists/GoalMenuRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

using namespace SymbolLiterals;

namespace GoalContextMenu {
namespace {

// The goal as the state knows it when an item is chosen; none once it is gone.
std::optional<Goal> goalNow(const AppState& state, const std::string& id)
{
    const LiveData& live = state.liveData();
    const std::vector<Goal>& goals = live.goals() ? *live.goals() : ZezuzozData::seedGoals();
    const auto found = std::ranges::find(goals, id, &Goal::id);
    return found == goals.end() ? std::nullopt : std::optional<Goal>(*found);
}

void perform(AppState& state, const std::string& id, const GoalMenuRules::Item& item, bool following, bool archived)
{
    using Kind = GoalMenuRules::Item::Kind;
    const std::optional<Goal> goal = goalNow(state, id);
    switch (item.kind) {
    case Kind::open: state.setDestination(Destination::goal(id)); return;
    case Kind::follow:
        if (goal)
            state.goals().setFollowing(*goal, !following);
        return;
    case Kind::move:
        if (goal && item.move)
            state.goals().moveGoal(*goal, *item.move);
        return;
    case Kind::edit:
        if (const Wire::Goal* record = state.taskSource().factoryGoal(id))
            state.sheets().setGoalSheet(MachineSheet::edit(record->id));
        return;
    case Kind::newTask: state.composer().startCompose(id, {}, {}, std::nullopt); return;
    case Kind::archive:
        if (goal)
            state.goals().archive(*goal, !archived);
        return;
    case Kind::separator: return;
    }
}

} // namespace

QMenu* build(AppState& state, const Goal& goal, QWidget* parent)
{
    const bool following = state.goals().isFollowing(goal);
    const std::vector<Goal> sidebar = state.goals().sidebarGoals();
    GoalMenuRules::Facts facts;
    facts.goalName = goal.name;
    facts.following = following;
    facts.archived = goal.archived;
    facts.inSidebar = std::ranges::find(sidebar, goal.id, &Goal::id) != sidebar.end();
    facts.manageable = state.factory().isSignedIn() && state.taskSource().factoryGoal(goal.id);
    facts.canMove = [&state, &goal](const GoalOrder::Move& move) { return state.goals().canMoveGoal(goal, move); };
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("goal.contextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const GoalMenuRules::Item& item : GoalMenuRules::contextMenu(facts)) {
        if (item.kind == GoalMenuRules::Item::Kind::separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdString(item.title));
        action->setEnabled(item.enabled);
        QObject::connect(action, &QAction::triggered, menu, [&state, id = goal.id, item, following, archived = goal.archived] {
            perform(state, id, item, following, archived);
        });
    }
    return menu;
}

} // namespace GoalContextMenu

// GoalScopeMenu --------------------------------------------------------------------------------------

GoalScopeMenu::GoalScopeMenu(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_menu(new QToolButton(this)), m_link(new TextButton({}, this))
{
    setObjectName(QStringLiteral("goal.scopeMenu"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_menu->setObjectName(QStringLiteral("goal.scopeMenu.button"));
    m_menu->setPopupMode(QToolButton::InstantPopup);
    m_menu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_menu->setAutoRaise(true);
    m_menu->setToolTip(QStringLiteral("Which goals this shows. Your own tasks, mentions of you and hands raised to you always show."));
    auto* choices = new QMenu(m_menu);
    for (const bool all : {false, true}) {
        QAction* choice = choices->addAction(QString::fromStdString(GoalMenuRules::scopeLabel(all)));
        choice->setCheckable(true);
        connect(choice, &QAction::triggered, this,
                [this, all] { m_state.preferences().setGoalScope(all ? Preferences::GoalScope::all : Preferences::GoalScope::following); });
    }
    m_menu->setMenu(choices);
    m_link->setObjectName(QStringLiteral("goal.scopeMenu.link"));
    connect(m_link, &QAbstractButton::clicked, this, [this] { m_state.preferences().setGoalScope(Preferences::GoalScope::all); });
    row->addWidget(m_menu);
    row->addWidget(m_link);
    row->addStretch(1);
    connect(&state.preferences(), &Preferences::changed, this, &GoalScopeMenu::present);
    present();
}

void GoalScopeMenu::setHiddenCount(long long hidden)
{
    m_hidden = hidden;
    present();
}

QAbstractButton& GoalScopeMenu::link() const
{
    return *m_link;
}

void GoalScopeMenu::present()
{
    const bool all = m_state.preferences().goalScope() == Preferences::GoalScope::all;
    m_menu->setText(QString::fromStdString(GoalMenuRules::scopeLabel(all)));
    m_menu->setIcon(Icons::icon("scope"_symbol, Theme::textMuted, 12));
    const QList<QAction*> choices = m_menu->menu()->actions();
    choices[0]->setChecked(!all);
    choices[1]->setChecked(all);
    const std::optional<std::string> link = GoalMenuRules::hiddenLink(all, m_hidden);
    m_link->setText(link ? QString::fromStdString(*link) : QString());
    m_link->setVisible(link.has_value());
}

// FollowButton ---------------------------------------------------------------------------------------

FollowButton::FollowButton(bool following, QWidget* parent) : QAbstractButton(parent), m_following(following)
{
    setObjectName(QStringLiteral("goal.followButton"));
    setCursor(Qt::PointingHandCursor);
    describe();
}

void FollowButton::setFollowing(bool following)
{
    if (m_following == following)
        return;
    m_following = following;
    describe();
    updateGeometry();
    update();
}

void FollowButton::describe()
{
    const GoalMenuRules::FollowLook look = GoalMenuRules::followLook(m_following, m_hovering);
    setText(QString::fromStdString(look.text));
    setToolTip(QString::fromStdString(look.help));
}

QSize FollowButton::sizeHint() const
{
    const QFontMetrics metrics(Theme::font(12, QFont::Medium));
    int widest = 0;
    for (const char* word : {"Follow", "Following", "Unfollow"})
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(word)));
    return {10 + 10 + 5 + widest + 10, 26};
}

void FollowButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    describe();
    update();
    QAbstractButton::enterEvent(event);
}

void FollowButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    describe();
    update();
    QAbstractButton::leaveEvent(event);
}

void FollowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, 7, 7);
    if (!m_following)
        painter.fillPath(path, Theme::fill.in(*this));
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.drawPath(path);
    const GoalMenuRules::FollowLook look = GoalMenuRules::followLook(m_following, m_hovering);
    const QColor ink = (m_following ? Theme::textMuted : Theme::text).in(*this);
    const QFont font = Theme::font(12, QFont::Medium);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    const double left = (width() - (10 + 5 + textWidth)) / 2.0;
    const Symbol symbol = Icons::find(look.symbol).value_or("plus"_symbol);
    painter.drawPixmap(QPointF(left, (height() - 10) / 2.0), TaskPaint::symbol(symbol, ink, 10, TaskPaint::pixelRatio(painter)));
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(left + 15, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
