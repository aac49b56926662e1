#pragma once

// Keeps the launcher badge on the number of things waiting on the person: it counts again after
// every change of what the count reads (the tasks, the client, the connection) and shows the result;
// many changes in one turn of the event loop give one count. Only changes of the label reach the
// launcher (LauncherBadge).

#include <QObject>

#include <functional>

class AppState;
class LauncherBadge;

class BadgeFollower final : public QObject {
    Q_OBJECT

public:
    // The person's inbox items and the raised hands addressed to them.
    struct Waiting {
        int myInboxItems = 0;
        int myHandRaises = 0;
    };

    // Counts and applies at once, then after every change.
    BadgeFollower(AppState& state, LauncherBadge& badge, std::function<Waiting()> waiting, std::function<bool()> enabled,
                  QObject* parent = nullptr);

    // The number shown: nothing while signed out or with the badge switched off.
    int count() const;
    // Counts and applies now.
    void apply();

private:
    void schedule();

    AppState& m_state;
    LauncherBadge& m_badge;
    std::function<Waiting()> m_waiting;
    std::function<bool()> m_enabled;
    bool m_pending = false;
};
