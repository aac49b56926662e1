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

// Reports sent after a sign-out no longer speak for the organisation that was left; the tag of the
// last-used factory set at start stays until the first change, for a crash while the token is read.
void followChange(const ZezuzozClient& client, ErrorReports& reports)
{
    if (!client.isSignedIn())
        reports.tagOrganisation(QString());
    describeFactory(client, reports);
}

} // namespace

void followFactoryInReports(ZezuzozClient& client, ErrorReports& reports)
{
    describeFactory(client, reports);
    QObject::connect(&client.records(), &ZezuzozRecords::factoryChanged, &reports,
        [&client, &reports] { followChange(client, reports); });
}
