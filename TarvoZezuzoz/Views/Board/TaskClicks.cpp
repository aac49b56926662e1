#include "TaskClicks.h"

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>

#include <QGuiApplication>
#include <QStyleHints>

TaskClicks::TaskClicks(AppState& state, QObject* parent) : QObject(parent), m_state(state) {}

void TaskClicks::clicked(const std::string& id)
{
    cancelPending();
    if (m_state.navigation().taskOpening() == Navigation::TaskOpening::fullView)
        return toggle(id);
    m_pending = new QObject(this);
    const std::chrono::milliseconds interval{QGuiApplication::styleHints()->mouseDoubleClickInterval()};
    m_state.clock().after(interval, m_pending, [this, id] {
        m_pending->deleteLater();
        m_pending.clear();
        toggle(id);
    });
}

void TaskClicks::doubleClicked(const std::string& id)
{
    if (m_state.navigation().taskOpening() != Navigation::TaskOpening::panel)
        return;
    cancelPending();
    m_state.navigation().setKeyboardCursor(id);
    m_state.openFocus(id);
}

void TaskClicks::toggle(const std::string& id)
{
    m_state.navigation().setKeyboardCursor(id);
    m_state.toggleTask(id);
}

void TaskClicks::cancelPending()
{
    delete m_pending.data();
}
