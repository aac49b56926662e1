#pragma once

// Many changes in one turn of the event loop bring one refresh of a sidebar part.

#include <QObject>

#include <functional>

class SidebarSchedule final : public QObject {
    Q_OBJECT

public:
    SidebarSchedule(std::function<void()> refresh, QObject* parent);

    void schedule();
    // Refreshes now when a refresh is pending.
    void flush();

private:
    std::function<void()> m_refresh;
    bool m_pending = false;
};
