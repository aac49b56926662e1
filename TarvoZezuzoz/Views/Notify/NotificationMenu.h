#pragma once

// The small control through which a person pauses the app's banners on this computer: the menu of
// four snoozes and the off or resume switch, and the bell that opens it. Both read the state's
// switch and snooze and the signed-in member's quiet hours, and hold nothing of their own.

#include <QToolButton>

#include <functional>
#include <optional>
#include <string>

#include <TarvoKit/Wire/Members.h>

class AppState;
class QMenu;

namespace NotificationMenu {

// The member's quiet hours while signed in; none in demo mode.
std::optional<Wire::QuietHours> quietHours(const AppState& state);
// Banners may show now: switched on, not snoozed, not in quiet hours.
bool isOn(const AppState& state);
std::string statusText(const AppState& state);
// Fills the menu with its entries, each acting on the state when chosen.
void fill(QMenu& menu, AppState& state);
// Quiet hours begin and end by the clock: while the member keeps some, `look` runs half a second
// after the next minute on the state's clock, unless `context` is gone by then. `watch` numbers one
// watcher's calls, so that only its newest watch runs.
void watchQuietHours(AppState& state, QObject& context, int& watch, std::function<void()> look);

} // namespace NotificationMenu

class NotificationBell final : public QToolButton {
    Q_OBJECT

public:
    explicit NotificationBell(AppState& state, QWidget* parent = nullptr);

    bool showsOn() const { return m_on; }
    void refresh();

private:
    AppState& m_state;
    bool m_on = true;
    int m_watch = 0;
};
