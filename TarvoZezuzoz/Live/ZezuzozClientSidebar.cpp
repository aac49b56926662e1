#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>

namespace {

constexpr std::string_view picksKey = "sidebarPeople.";
constexpr std::string_view goalOrderKey = "sidebarGoalOrder.";

bool sharesTeam(const Wire::Member& member, const Wire::Member& me)
{
    return std::any_of(member.teams.begin(), member.teams.end(), [&](const std::string& team) {
        return std::find(me.teams.begin(), me.teams.end(), team) != me.teams.end();
    });
}

} // namespace

std::vector<Wire::Member> ZezuzozClient::sidebarMembers() const
{
    const auto& members = m_feed.members();
    const auto& person = signedInMember();
    if (!person)
        return members;
    const auto picks = sidebarPicks();
    std::vector<Wire::Member> listed;
    const auto self = std::find_if(members.begin(), members.end(), [&](const Wire::Member& m) { return m.login == person->login; });
    listed.push_back(self == members.end() ? *person : *self);
    for (const Wire::Member& member : members) {
        if (member.login == person->login)
            continue;
        const bool shown = picks ? std::find(picks->begin(), picks->end(), member.login) != picks->end()
                                 : person->teams.empty() || sharesTeam(member, *person);
        if (shown)
            listed.push_back(member);
    }
    return listed;
}

std::vector<Wire::Machine> ZezuzozClient::sidebarMachines(const std::vector<Wire::Machine>& machines,
                                                          const std::optional<std::string>& me)
{
    if (!me)
        return machines;
    std::vector<Wire::Machine> listed;
    std::copy_if(machines.begin(), machines.end(), std::back_inserter(listed), [&](const Wire::Machine& m) { return m.owner == *me; });
    std::copy_if(machines.begin(), machines.end(), std::back_inserter(listed), [&](const Wire::Machine& m) {
        return m.owner != *me && m.settings && (m.settings->teamSlots != 0 || m.settings->lendIdle);
    });
    return listed;
}

std::vector<Wire::Machine> ZezuzozClient::sidebarMachines() const
{
    const auto& person = signedInMember();
    return sidebarMachines(m_feed.machines(), person ? std::optional(person->login) : std::nullopt);
}

std::optional<std::vector<std::string>> ZezuzozClient::sidebarPicks() const
{
    return storedList(std::string(picksKey) + serverKey());
}

void ZezuzozClient::setSidebarPicks(std::optional<std::vector<std::string>> picks)
{
    storeList(std::string(picksKey) + serverKey(), picks);
    emit m_records.sidebarPicksChanged();
}

std::optional<std::vector<std::string>> ZezuzozClient::goalOrder() const
{
    return storedList(std::string(goalOrderKey) + serverKey());
}

void ZezuzozClient::setGoalOrder(std::optional<std::vector<std::string>> order)
{
    storeList(std::string(goalOrderKey) + serverKey(), order);
    emit m_records.goalOrderChanged();
}

// Lists are kept as JSON arrays of text; anything else stored there reads as no list.
std::optional<std::vector<std::string>> ZezuzozClient::storedList(const std::string& key) const
{
    const auto data = m_defaults.data(key);
    if (!data)
        return std::nullopt;
    boost::system::error_code error;
    const boost::json::value json = boost::json::parse(*data, error);
    if (error || !json.is_array())
        return std::nullopt;
    std::vector<std::string> list;
    for (const boost::json::value& item : json.as_array()) {
        if (!item.is_string())
            return std::nullopt;
        list.emplace_back(item.as_string());
    }
    return list;
}

void ZezuzozClient::storeList(const std::string& key, const std::optional<std::vector<std::string>>& list)
{
    if (!list)
        return m_defaults.removeObject(key);
    boost::json::array json;
    for (const std::string& item : *list)
        json.emplace_back(item);
    m_defaults.setData(key, boost::json::serialize(json));
}
