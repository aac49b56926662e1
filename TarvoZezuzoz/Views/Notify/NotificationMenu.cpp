#include "NotificationMenu.h"

#include <TarvoZezuzoz/Models/Notify/NotifierRules.h>
#include <TarvoZezuzoz/Platform/AppStyle.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Preferences.h>

#include <QMenu>

#include <chrono>

using namespace SymbolLiterals;

namespace NotificationMenu {

std::optional<Wire::QuietHours> quietHours(const AppState& state)
{
    const ZezuzozRecords& client = state.factory();
    return client.isSignedIn() ? client.quietHours() : std::nullopt;
}

bool isOn(const AppState& state)
{
    const auto now = state.clock().wallNow();
    return NotifierRules::isOn(state.preferences().notificationSnooze(), quietHours(state), now, now);
}

std::string statusText(const AppState& state)
{
    return NotifierRules::statusText(state.preferences().notificationSnooze(), quietHours(state), state.clock().wallNow());
}

void fill(QMenu& menu, AppState& state)
{
    const std::vector<NotifierRules::MenuEntry> entries = NotifierRules::menu(isOn(state));
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const NotifierRules::MenuEntry& entry = entries[index];
        if (index + 1 == entries.size())
            menu.addSeparator();
        QAction* action = menu.addAction(QString::fromStdString(entry.title));
        QObject::connect(action, &QAction::triggered, &menu, [&state, entry] {
            const auto now = state.clock().wallNow();
            switch (entry.action) {
            case NotifierRules::MenuEntry::Action::snooze:
                state.preferences().snoozeNotifications(entry.seconds ? now + std::chrono::seconds(*entry.seconds) : NotificationSnooze::tomorrowMorning(now));
                return;
            case NotifierRules::MenuEntry::Action::turnOff:
                state.preferences().setNotificationSnooze(NotificationSnooze{false, std::nullopt});
                return;
            case NotifierRules::MenuEntry::Action::resume:
                state.preferences().setNotificationSnooze(NotificationSnooze{true, std::nullopt});
                return;
            }
        });
    }
}

void watchQuietHours(AppState& state, QObject& context, int& watch, std::function<void()> look)
{
    if (!quietHours(state))
        return;
    const int mine = ++watch;
    const auto now = state.clock().wallNow();
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    const auto next = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration_cast<std::chrono::minutes>(since) + std::chrono::minutes(1));
    state.clock().after(next - since + std::chrono::milliseconds(500), &context, [&watch, mine, look = std::move(look)] {
        if (mine == watch)
            look();
    });
}

} // namespace NotificationMenu

NotificationBell::NotificationBell(AppState& state, QWidget* parent) : QToolButton(parent), m_state(state)
{
    setObjectName(QStringLiteral("NotificationBell"));
    setAutoRaise(true);
    setFixedSize(28, 44);
    setPopupMode(QToolButton::InstantPopup);
    setProperty(AppStyle::hidesMenuArrow, true);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("NotificationMenu"));
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        NotificationMenu::fill(*menu, m_state);
    });
    setMenu(menu);
    connect(&state.preferences(), &Preferences::notificationsChanged, this, &NotificationBell::refresh);
    // The bell's icon is tinted for a scheme, so a new scheme tints it again.
    Theme::follow(*this, [this](QWidget&, Scheme) { refresh(); });
    refresh();
}

void NotificationBell::refresh()
{
    m_on = NotificationMenu::isOn(m_state);
    setIcon(m_on ? Icons::icon("bell"_symbol, Theme::textMuted, 13) : Icons::icon("bell.slash"_symbol, Theme::State::awaitingApproval, 13));
    setToolTip(QString::fromStdString(NotificationMenu::statusText(m_state)));
    NotificationMenu::watchQuietHours(m_state, *this, m_watch, [this] { refresh(); });
}

