#include <TarvoZezuzoz/Views/HoverCards/PersonHoverTiming.h>

#include <QString>

#include <algorithm>

void PersonHoverTiming::enter()
{
    m_hovering = true;
    m_waits.push_back(m_clock.monotonicNow() + openDelay);
}

void PersonHoverTiming::leave()
{
    m_hovering = false;
    m_shown = false;
}

bool PersonHoverTiming::settle()
{
    const auto now = m_clock.monotonicNow();
    const auto ended = std::ranges::count_if(m_waits, [now](auto end) { return end <= now; });
    if (ended == 0)
        return false;
    std::erase_if(m_waits, [now](auto end) { return end <= now; });
    if (!m_hovering || m_shown)
        return false;
    m_shown = true;
    return true;
}

std::optional<Clock::Monotonic::time_point> PersonHoverTiming::due() const
{
    if (m_waits.empty())
        return std::nullopt;
    return *std::ranges::min_element(m_waits);
}

bool demoNamesPerson(std::optional<std::string_view> name, const Agent& person)
{
    if (!name)
        return false;
    const auto lowered = [](std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower(); };
    return lowered(*name) == lowered(person.firstName());
}
