#include "BadgeFollower.h"

#include <TarvoZezuzoz/Platform/LauncherBadge.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QTimer>

BadgeFollower::BadgeFollower(AppState& state, LauncherBadge& badge, std::function<Waiting()> waiting, std::function<bool()> enabled,
                             QObject* parent)
    : QObject(parent), m_state(state), m_badge(badge), m_waiting(std::move(waiting)), m_enabled(std::move(enabled))
{
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, &BadgeFollower::schedule);
    connect(&state.factory(), &ZezuzozRecords::factoryChanged, this, &BadgeFollower::schedule);
    connect(&state.factory(), &ZezuzozRecords::feedTasksChanged, this, &BadgeFollower::schedule);
    apply();
}

int BadgeFollower::count() const
{
    // The lists are read whatever the outcome, as the count depends on all of them.
    const Waiting waiting = m_waiting();
    return LauncherBadge::count(waiting.myInboxItems, waiting.myHandRaises, m_state.factory().isSignedIn(), m_enabled());
}

void BadgeFollower::apply()
{
    m_pending = false;
    m_badge.apply(count());
}

void BadgeFollower::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_pending)
            apply();
    });
}
