#include <TarvoZezuzoz/Models/Sidebar/GitHubStatusNotice.h>

#include <QString>
#include <QUrl>

#include <array>

namespace GitHubStatusNotice {

std::string detail(const Wire::GitHubStatus& status)
{
    if (!status.incidents.empty())
        return status.incidents.front().name;
    if (status.components.empty())
        return status.description;
    std::string joined;
    for (const std::string& component : status.components) {
        if (!joined.empty())
            joined += ", ";
        joined += component;
    }
    return joined;
}

bool isStatusAddress(std::string_view address)
{
    static constexpr std::array<std::string_view, 2> hosts{statusHost, "githubstatus.com"};
    const QUrl url(QString::fromUtf8(address.data(), qsizetype(address.size())), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty())
        return false;
    if (url.port() != -1 && url.port() != 443)
        return false;
    const std::string host = url.host().toLower().toStdString();
    for (std::string_view allowed : hosts)
        if (host == allowed)
            return true;
    return false;
}

std::string link(const Wire::GitHubStatus& status)
{
    if (!status.incidents.empty()) {
        const std::optional<std::string>& address = status.incidents.front().url;
        if (address && isStatusAddress(*address))
            return *address;
    }
    return std::string(statusPage);
}

std::string helpText(const Wire::GitHubStatus& status)
{
    return status.description + " \u2014 open " + std::string(statusHost);
}

} // namespace GitHubStatusNotice
