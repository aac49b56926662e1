#include "GitHubStatusText.h"

namespace GitHubStatusText {

std::string detail(const Wire::GitHubStatus& status)
{
    if (!status.incidents.empty())
        return status.incidents.front().name;
    if (!status.components.empty()) {
        std::string joined;
        for (const std::string& component : status.components) {
            if (!joined.empty())
                joined += ", ";
            joined += component;
        }
        return joined;
    }
    return status.description;
}

bool isStatusPage(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty())
        return false;
    if (url.port() != -1 && url.port() != 443)
        return false;
    const QString host = url.host();
    return host == QLatin1String("www.githubstatus.com") || host == QLatin1String("githubstatus.com");
}

QUrl link(const Wire::GitHubStatus& status)
{
    if (!status.incidents.empty() && status.incidents.front().url) {
        const QUrl incident(QString::fromStdString(*status.incidents.front().url), QUrl::StrictMode);
        if (isStatusPage(incident))
            return incident;
    }
    return QUrl(QString::fromLatin1(publicStatusPage));
}

} // namespace GitHubStatusText
