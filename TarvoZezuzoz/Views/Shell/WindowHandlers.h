#pragma once

// What the main window does when the app state or the connection changes: it tells the factory which
// task the person is looking at, keeps a task of the page selected, closes the floating sidebar once
// a page is picked in a narrow window, shows the factory's short messages, its refusals and an
// update check that found nothing newer as toasts, puts back the page the person left on a factory
// once that factory's goals are known, and opens the task of a clicked notification.

#include <QObject>
#include <QPointer>

#include <optional>
#include <string>
#include <vector>

class AppState;
class DefaultsStore;
class HeadlessNotifier;
struct NotificationOpening;

class WindowHandlers final : public QObject {
    Q_OBJECT

public:
    // Runs the handlers once at once, then after every change they follow. The remembered pages are
    // read from `appDefaults`, where the state keeps them.
    WindowHandlers(AppState& state, DefaultsStore& appDefaults, QObject* parent = nullptr);

    // The task the person looks at, for the factory's presence list: the task open in full, else
    // the selected task of a goal's page while the task panel is on; none while signed out.
    static std::optional<std::string> viewing(const AppState& state);

    // Opens the task of each notification the person clicks, from now on.
    void followNotifications(HeadlessNotifier& notifier);
    // The task of a clicked banner shows: from the needs-a-hand page for a raised hand, else from
    // the inbox, opened on its own page when the notification asks for that.
    void open(const NotificationOpening& opening);

private:
    void stateChanged();
    // Follows the factory's toasts, notices and goal names once, for the state's life.
    void followFactory();
    void showClientToast();
    void showNotice();
    void updatePhaseChanged();
    // The factory's goal names once its snapshot is in, none before.
    std::optional<std::vector<std::string>> knownGoals() const;
    void scheduleGoals();
    void goalsMaybeChanged();
    void restorePage();
    void openNotification();

    AppState& m_state;
    DefaultsStore& m_appDefaults;
    QPointer<HeadlessNotifier> m_notifier;
    std::optional<std::string> m_destination;
    std::size_t m_taskCount = 0;
    // The goal names last handled; none before the first run.
    std::optional<std::optional<std::vector<std::string>>> m_goals;
    bool m_goalsScheduled = false;
};
