// The incident address of a GitHub status comes from the factory: reading it must never crash, and
// the page opened is either GitHub's public status page or an https address on the status host.

#include <TarvoZezuzoz/Models/Sidebar/GitHubStatusNotice.h>

#include <QString>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Wire::GitHubStatus status;
    status.incidents.push_back({"Outage", "investigating", std::string(reinterpret_cast<const char*>(data), size)});
    const std::string opened = GitHubStatusNotice::link(status);
    if (opened == GitHubStatusNotice::statusPage)
        return 0;
    const QUrl url(QString::fromStdString(opened));
    const QString host = url.host().toLower();
    if (url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty() ||
        (host != QLatin1String("www.githubstatus.com") && host != QLatin1String("githubstatus.com")))
        std::abort();
    return 0;
}
