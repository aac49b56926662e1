#include <TarvoZezuzoz/Models/Banners/ActivityIdentity.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <algorithm>

namespace ZezuzozData {

namespace {

std::optional<Agent> byName(const std::vector<Agent>& list, const std::string& name)
{
    const auto found = std::ranges::find_if(list, [&](const Agent& each) { return each.name == name; });
    return found == list.end() ? std::nullopt : std::optional<Agent>(*found);
}

} // namespace

std::optional<Agent> identity(const ActivityItem& entry, const std::vector<Agent>& people)
{
    if (entry.login) {
        const auto found = std::ranges::find_if(people, [&](const Agent& person) { return person.github == entry.login; });
        if (found != people.end())
            return *found;
    }
    if (std::optional<Agent> agent = byName(agents(), entry.who))
        return agent;
    if (entry.who == reviewer().name)
        return reviewer();
    return std::nullopt;
}

} // namespace ZezuzozData
