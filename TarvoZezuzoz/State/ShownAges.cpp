#include "ShownAges.h"

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/FactoryReader.h>

ShownAges::ShownAges(AppState& state, std::function<void()> redraw, QObject* parent)
    : QObject(parent), m_state(state), m_redraw(std::move(redraw)), m_ages(state.clock().wallNow())
{
    connect(&state.factory(), &FactoryReader::agesTicked, this, &ShownAges::looked);
}

const LiveAdapter::Ages& ShownAges::fresh()
{
    m_ages = LiveAdapter::Ages(m_state.clock().wallNow());
    m_state.factory().followShownAges();
    return m_ages;
}

// A round without ages needs no further look.
void ShownAges::looked()
{
    if (m_ages.trueUntil() == LiveAdapter::TimePoint::max())
        return;
    m_state.factory().followShownAges();
    if (m_ages.trueUntil() <= m_state.clock().wallNow())
        m_redraw();
}
