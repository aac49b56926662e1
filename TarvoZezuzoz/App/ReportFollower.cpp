#include "ReportFollower.h"

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/ErrorReports.h>

namespace {

void describeFactory(const ZezuzozClient& client, ErrorReports& reports)
{
    if (const std::optional<std::string> token = client.token(); token && !token->empty())
        reports.addSecret(QString::fromStdString(*token));
    if (client.isSignedIn() && !client.org().empty())
        reports.tagOrganisation(QString::fromStdString(client.org()));
}

} // namespace

void followFactoryInReports(ZezuzozClient& client, ErrorReports& reports)
{
    describeFactory(client, reports);
    QObject::connect(&client, &ZezuzozClient::factoryChanged, &reports,
                     [&client, &reports] { describeFactory(client, reports); });
}
