#pragma once

// Many changes in one turn of the event loop bring one refresh of a sidebar part.

#include <QObject>

#include <functional>
#include <vector>

class AppState;
class FactoryReader;

class SidebarSchedule final : public QObject {
    Q_OBJECT

public:
    SidebarSchedule(std::function<void()> refresh, QObject* parent);

    void schedule();
    // Refreshes now when a refresh is pending.
    void flush();

    using ClientSignal = void (FactoryReader::*)();
    // Schedules a refresh on each of the `changes` signals of the app state's factory reader.
    void followClient(AppState& state, const std::vector<ClientSignal>& changes);

private:
    std::function<void()> m_refresh;
    bool m_pending = false;
};
