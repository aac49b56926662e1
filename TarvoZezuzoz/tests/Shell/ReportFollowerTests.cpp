// Error reports follow the factory: the organisation tag moves with each snapshot and switch, leaves
// with the sign-out, and the live token never leaves in a report.

#include "ShellFixture.h"

#include <TarvoZezuzoz/App/ReportFollower.h>
#include <TarvoZezuzoz/Platform/ErrorReports.h>

#include <QSslCertificate>
#include <QSslConfiguration>

namespace {

using namespace shelltest;

class ReportFollowerTest : public ShellFixture {
protected:
    ReportFollowerTest()
    {
        service.route("POST", endpoint, tarvo::fake::Reply::json(200, "{}"));
        reportDefaults.setData(ErrorReports::dsnKey, "https://publickey@127.0.0.1:" + std::to_string(service.port()) + "/reports/42");
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(service.caCertificateFile())));
        reports = std::make_unique<ErrorReports>(ErrorReports::Options{
            reportDefaults, QStringLiteral("2.3"), std::nullopt, {}, [](const char*) { return QString(); }, tls});
    }

    QString orgTag() const
    {
        const auto found = reports->tags().find(QStringLiteral("org"));
        return found == reports->tags().end() ? QString() : found->second;
    }

    const std::string endpoint = "/reports/api/42/envelope/";
    tarvo::fake::FakeFactory service{{.tls = true}};
    MemoryUserDefaults reportDefaults;
    std::unique_ptr<ErrorReports> reports;
};

TEST_F(ReportFollowerTest, TheOrganisationTagFollowsTheSnapshotAndTheTokenNeverLeaves)
{
    reports->start();
    followFactoryInReports(client(), *reports);
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.org = "first-org";
    livetest::FakeSocket socket = live(first);
    EXPECT_EQ(orgTag(), QStringLiteral("first-org"));

    Wire::ServerToClientSnapshot renamed = livetest::snapshot();
    renamed.org = "renamed-org";
    deliver(socket, Wire::ServerToClient(renamed), [&] { return client().org() == "renamed-org"; });
    EXPECT_EQ(orgTag(), QStringLiteral("renamed-org"));

    ASSERT_TRUE(reports->captureError(QStringLiteral("SocketError"),
                                      QStringLiteral("the factory refused ") + QString::fromLatin1(memberToken.data())));
    ASSERT_TRUE(livetest::waitUntil([&] {
        for (const auto& request : service.requests())
            if (request.path == endpoint)
                return true;
        return false;
    }));
    for (const auto& request : service.requests())
        if (request.path == endpoint) {
            EXPECT_EQ(request.body.find(memberToken), std::string::npos) << request.body;
            EXPECT_NE(request.body.find("renamed-org"), std::string::npos) << request.body;
        }

    client().signOut();
    ASSERT_TRUE(livetest::waitUntil([&] { return !client().isSignedIn(); }));
    EXPECT_EQ(orgTag(), QString()) << "a report after signing out names no organisation";
}

} // namespace
