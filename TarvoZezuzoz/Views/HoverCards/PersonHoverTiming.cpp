#include <TarvoZezuzoz/Views/HoverCards/PersonHoverTiming.h>

#include <algorithm>
#include <cctype>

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

bool demoNamesPerson(std::optional<std::string_view> login, const Agent& person)
{
    if (!login || !person.github || login->empty())
        return false;
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    return std::ranges::equal(*login, *person.github, {}, lower, lower);
}
