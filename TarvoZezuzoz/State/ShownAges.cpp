#include "ShownAges.h"

#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

ShownAges::ShownAges(const Clock& clock, ZezuzozRecords& factory, std::function<void()> redraw, QObject* parent)
    : QObject(parent), m_clock(clock), m_factory(factory), m_redraw(std::move(redraw)), m_ages(clock.wallNow())
{
    connect(&factory, &ZezuzozRecords::agesTicked, this, &ShownAges::looked);
}

const LiveAdapter::Ages& ShownAges::fresh()
{
    m_ages = LiveAdapter::Ages(m_clock.wallNow());
    m_factory.followShownAges();
    return m_ages;
}

// A round without ages needs no further look.
void ShownAges::looked()
{
    if (m_ages.trueUntil() == LiveAdapter::TimePoint::max())
        return;
    m_factory.followShownAges();
    if (m_ages.trueUntil() <= m_clock.wallNow())
        m_redraw();
}
