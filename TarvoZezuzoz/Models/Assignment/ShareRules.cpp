#include <TarvoZezuzoz/Models/Assignment/ShareRules.h>

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace ShareRules {

std::vector<ShareRow> rows(const std::vector<Wire::Member>& members, const std::vector<Wire::Presence>& online, const PersonOf& personOf)
{
    std::vector<ShareRow> result;
    result.reserve(members.size());
    for (const Wire::Member& member : members) {
        const auto presence = std::ranges::find(online, member.login, &Wire::Presence::login);
        const bool here = presence != online.end();
        result.push_back({.person = personOf(member.login),
                          .login = member.login,
                          .role = member.role,
                          .online = here,
                          .viewing = here ? presence->viewing : std::nullopt,
                          .mobile = here && presence->mobile.value_or(false)});
    }
    std::ranges::stable_sort(result, [](const ShareRow& a, const ShareRow& b) {
        if (a.online != b.online)
            return a.online;
        return a.login < b.login;
    });
    return result;
}

std::vector<ShareRow> demoRows(const std::vector<Presence>& presence)
{
    std::vector<ShareRow> result;
    for (const Presence& entry : presence) {
        std::string login = entry.person.github.value_or(QString::fromStdString(entry.person.name).section(u' ', 0, 0, QString::SectionSkipEmpty).toLower().toStdString());
        result.push_back({.person = entry.person, .login = std::move(login), .role = "member", .online = true, .viewing = entry.viewing, .mobile = false});
    }
    return result;
}

std::string status(const ShareRow& row)
{
    if (row.viewing)
        return "Looking at " + *row.viewing + (row.mobile ? " \u00B7 on mobile" : "");
    if (row.online)
        return row.mobile ? "Online on mobile" : "Online";
    return "@" + row.login;
}

bool isMe(const ShareRow& row, const std::optional<std::string>& myLogin)
{
    return myLogin && row.login == *myLogin;
}

bool isAdmin(const ShareRow& row)
{
    return row.role == "admin";
}

std::string org(bool signedIn, const std::string& githubOrg, const std::string& workspace)
{
    if (!signedIn)
        return "acme";
    return githubOrg.empty() ? workspace : githubOrg;
}

std::string title(bool signedIn, const std::string& workspace)
{
    return "Share " + (signedIn ? workspace : std::string("Derir"));
}

std::string note(const std::string& org)
{
    return "Everyone in the " + org + " GitHub org can sign in; their teams and roles come from GitHub.";
}

std::string peoplePage(const std::string& host, const std::string& org)
{
    const QByteArray segment = QByteArray::fromStdString(org).toPercentEncoding();
    return "https://" + host + "/orgs/" + segment.toStdString() + "/people";
}

std::string signInCopied(const std::string& org)
{
    return "Copied the sign-in link: anyone in " + org + " can use it";
}

} // namespace ShareRules
