#include <TarvoZezuzoz/State/AppState.h>

SessionViewMode AppState::sessionViewMode() const
{
    return SessionViewModes::fromStored(m_appDefaults.string(SessionViewModes::key));
}

void AppState::setSessionViewMode(SessionViewMode mode)
{
    if (mode == sessionViewMode() && m_appDefaults.contains(SessionViewModes::key))
        return;
    m_appDefaults.setString(SessionViewModes::key, SessionViewModes::rawValue(mode));
    emit sessionViewModeChanged(mode);
}
