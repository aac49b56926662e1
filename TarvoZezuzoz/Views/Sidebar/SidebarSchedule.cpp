#include "SidebarSchedule.h"

#include <QTimer>

SidebarSchedule::SidebarSchedule(std::function<void()> refresh, QObject* parent) : QObject(parent), m_refresh(std::move(refresh)) {}

void SidebarSchedule::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, &SidebarSchedule::flush);
}

void SidebarSchedule::flush()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_refresh();
}
