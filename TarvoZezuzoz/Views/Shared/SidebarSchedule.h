#pragma once

// Many changes in one turn of the event loop bring one refresh of a sidebar part.

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class AppState;
class ZezuzozClient;

class SidebarSchedule final : public QObject {
    Q_OBJECT

public:
    SidebarSchedule(std::function<void()> refresh, QObject* parent);

    void schedule();
    // Refreshes now when a refresh is pending.
    void flush();

    using ClientSignal = void (ZezuzozClient::*)();
    // Schedules a refresh on each of the `changes` signals of the app state's client, following the client as the
    // app state replaces it (which schedules one too).
    void followClient(AppState& state, std::vector<ClientSignal> changes);

private:
    void watch(ZezuzozClient* client);

    std::function<void()> m_refresh;
    bool m_pending = false;
    std::vector<ClientSignal> m_signals;
    QPointer<ZezuzozClient> m_watched;
    std::vector<QMetaObject::Connection> m_connections;
};
