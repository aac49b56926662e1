#include <TarvoZezuzoz/Models/Sessions/SessionShareEdits.h>

#include <QByteArray>
#include <QUrl>

#include <algorithm>

namespace SessionShareEdits {

std::vector<Wire::ShareGrant> grantsOf(const std::optional<std::vector<Wire::SessionShare>>& shares)
{
    std::vector<Wire::ShareGrant> grants;
    for (const Wire::SessionShare& share : shares.value_or(std::vector<Wire::SessionShare>{}))
        grants.push_back(Wire::ShareGrant{share.login, share.canType});
    return grants;
}

std::vector<Wire::ShareGrant> applied(std::vector<Wire::ShareGrant> grants, const Edit& edit)
{
    const auto found = std::ranges::find_if(grants, [&](const Wire::ShareGrant& grant) { return grant.login == edit.login; });
    if (!edit.canType) {
        std::erase_if(grants, [&](const Wire::ShareGrant& grant) { return grant.login == edit.login; });
        return grants;
    }
    if (found != grants.end())
        found->canType = *edit.canType;
    else
        grants.push_back(Wire::ShareGrant{edit.login, *edit.canType});
    return grants;
}

bool sameGrants(const std::vector<Wire::ShareGrant>& a, const std::vector<Wire::ShareGrant>& b)
{
    return std::ranges::equal(a, b, [](const Wire::ShareGrant& x, const Wire::ShareGrant& y) {
        return x.login == y.login && x.canType == y.canType;
    });
}

std::vector<Wire::Member> addable(const std::vector<Wire::Member>& members, std::string_view owner,
                                  const std::optional<std::vector<Wire::SessionShare>>& shares)
{
    const std::vector<Wire::ShareGrant> granted = grantsOf(shares);
    std::vector<Wire::Member> result;
    for (const Wire::Member& member : members) {
        const bool has = std::ranges::any_of(granted, [&](const Wire::ShareGrant& grant) { return grant.login == member.login; });
        if (member.login != owner && !has)
            result.push_back(member);
    }
    return result;
}

bool anyoneMayType(const std::optional<std::vector<Wire::SessionShare>>& shares)
{
    return shares && std::ranges::any_of(*shares, [](const Wire::SessionShare& share) { return share.canType; });
}

std::string ownerName(const std::optional<Wire::Member>& me, std::string_view owner)
{
    return me && me->login == owner ? std::string("You") : std::string(owner);
}

std::string displayName(std::string_view login, const std::vector<Wire::Member>& members)
{
    const auto found = std::ranges::find_if(members, [&](const Wire::Member& member) { return member.login == login; });
    if (found == members.end() || !found->name || found->name->empty())
        return std::string(login);
    return *found->name;
}

std::string grantLine(const Wire::SessionShare& share, const std::optional<Wire::Member>& me)
{
    const std::string by = me && me->login == share.by ? std::string("you") : "@" + share.by;
    return "@" + share.login + " \u00B7 by " + by;
}

std::string addTitle(const Wire::Member& member)
{
    const std::string name = member.name && !member.name->empty() ? *member.name : member.login;
    return name + " (@" + member.login + ")";
}

std::string removeHelp(std::string_view login)
{
    return "Remove " + std::string(login) + ": their terminal closes";
}

std::string warning(std::string_view machineName)
{
    return "\u201CCan type\u201D gives a shell on " + std::string(machineName) + ", with this repo's secrets in its environment.";
}

std::string sessionLink(std::string_view machine, std::string_view session)
{
    const auto encoded = [](std::string_view part) {
        return QUrl::toPercentEncoding(QString::fromUtf8(part.data(), qsizetype(part.size()))).toStdString();
    };
    return "tarvofactory://session/" + encoded(machine) + "/" + encoded(session);
}

} // namespace SessionShareEdits
