#include <TarvoZezuzoz/Models/Statistics/StatsScreenRules.h>

#include <charconv>

namespace StatsScreenRules {

std::uint32_t storedDays(const std::optional<std::string>& stored)
{
    if (!stored)
        return defaultDays;
    std::uint32_t days = 0;
    const char* end = stored->data() + stored->size();
    const auto [stop, error] = std::from_chars(stored->data(), end, days);
    if (error != std::errc() || stop != end)
        return defaultDays;
    return days;
}

bool narrow(double windowWidth, double sidebarSpace, bool taskPanelVisible)
{
    const double panel = taskPanelVisible && windowWidth >= 1180 ? 380 : 0;
    return windowWidth - sidebarSpace - panel < 920;
}

bool isAdmin(bool signedIn, const std::optional<Wire::Member>& me)
{
    if (!signedIn)
        return true;
    return me && me->role == "admin";
}

void Answers::keep(const Wire::StatsSummary& summary)
{
    m_byDays.insert_or_assign(summary.days, summary);
}

const Wire::StatsSummary* Answers::forRange(std::uint32_t days) const
{
    const auto found = m_byDays.find(days);
    return found == m_byDays.end() ? nullptr : &found->second;
}

} // namespace StatsScreenRules
