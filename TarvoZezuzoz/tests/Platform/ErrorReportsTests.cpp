#include <TarvoZezuzoz/Platform/CrashRecord.h>
#include <TarvoZezuzoz/Platform/ErrorReports.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>

#include <TarvoKit/Client/SavedZezuzoz.h>

#include <testing/FakeFactory.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>

#include <boost/url/parse.hpp>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using tarvo::fake::FakeFactory;
using tarvo::fake::HttpRequest;
using tarvo::fake::Reply;

const ReportScrubber::Identity testIdentity{QStringLiteral("alice"), QStringLiteral("/home/alice"),
                                            QStringLiteral("alices-laptop")};

struct DsnRow {
    const char* name;
    const char* dsn;
    const char* endpoint;
    const char* key;
};

void PrintTo(const DsnRow& row, std::ostream* out)
{
    *out << row.name;
}

class ReportAddresses : public ::testing::TestWithParam<DsnRow> {};

TEST_P(ReportAddresses, OnlyHttpsAddressesWithAKeyAndAProjectRead)
{
    const DsnRow& row = GetParam();
    QString error;
    const auto address = ErrorReports::parseDSN(QString::fromLatin1(row.dsn), &error);
    if (!row.endpoint) {
        EXPECT_FALSE(address.has_value());
        EXPECT_FALSE(error.isEmpty());
        return;
    }
    ASSERT_TRUE(address.has_value()) << error.toStdString();
    EXPECT_EQ(address->endpoint.toString(), QString::fromLatin1(row.endpoint));
    EXPECT_EQ(address->publicKey, QString::fromLatin1(row.key));
}

INSTANTIATE_TEST_SUITE_P(Rows, ReportAddresses,
    ::testing::Values(DsnRow{"plain", "https://abc123@reports.example.com/42", "https://reports.example.com/api/42/envelope/", "abc123"},
        DsnRow{"port and path", "https://k@127.0.0.1:8443/tenant/7", "https://127.0.0.1:8443/tenant/api/7/envelope/", "k"},
        DsnRow{"clear text refused", "http://abc@reports.example.com/42", nullptr, nullptr},
        DsnRow{"no key", "https://reports.example.com/42", nullptr, nullptr},
        DsnRow{"no project", "https://abc@reports.example.com/", nullptr, nullptr},
        DsnRow{"empty", "", nullptr, nullptr}, DsnRow{"not an address", "reports", nullptr, nullptr}));

struct SwitchRow {
    const char* name;
    const char* environment;
    std::optional<std::string> stored;
    std::optional<std::string> dsn;
    bool enabled;
    bool forcedOff;
    bool runs;
};

void PrintTo(const SwitchRow& row, std::ostream* out)
{
    *out << row.name;
}

class ReportSwitches : public ::testing::TestWithParam<SwitchRow> {};

TEST_P(ReportSwitches, ReportingRunsOnlyWithAnAddressAndNothingSwitchedOff)
{
    const SwitchRow& row = GetParam();
    MemoryUserDefaults defaults;
    if (row.stored)
        defaults.setData(ErrorReports::telemetryKey, *row.stored);
    if (row.dsn)
        defaults.setData(ErrorReports::dsnKey, *row.dsn);
    ErrorReports reports({defaults, QStringLiteral("1.0"), std::nullopt, QString(),
                          [&row](const char*) { return QString::fromLatin1(row.environment); }});
    EXPECT_EQ(reports.enabled(), row.enabled);
    EXPECT_EQ(reports.forcedOff(), row.forcedOff);
    EXPECT_EQ(reports.address().has_value(), row.runs);
    reports.start();
    EXPECT_EQ(reports.isRunning(), row.runs);
}

const std::string someDsn = "https://key@reports.example.com/42";

INSTANTIATE_TEST_SUITE_P(Rows, ReportSwitches,
    ::testing::Values(SwitchRow{"all on", "", std::nullopt, someDsn, true, false, true},
        SwitchRow{"environment off in capitals", "OFF", std::nullopt, someDsn, true, true, false},
        SwitchRow{"another environment value leaves it to the setting", "on", std::nullopt, someDsn, true, false, true},
        SwitchRow{"stored Off with a capital", "", "Off", someDsn, false, false, false},
        SwitchRow{"no address", "", std::nullopt, std::nullopt, true, false, false},
        SwitchRow{"an empty address", "", std::nullopt, "", true, false, false},
        SwitchRow{"a clear-text address", "", std::nullopt, "http://key@reports.example.com/42", true, false, false}));

TEST(ErrorReports, SwitchingOnRemovesTheStoredChoiceAndOffStoresIt)
{
    MemoryUserDefaults defaults;
    defaults.setData(ErrorReports::dsnKey, someDsn);
    ErrorReports reports({defaults, QStringLiteral("1.0"), std::nullopt, QString(), [](const char*) { return QString(); }});
    reports.setEnabled(false);
    EXPECT_EQ(defaults.data(ErrorReports::telemetryKey), std::optional<std::string>("off"));
    EXPECT_FALSE(reports.isRunning());
    reports.setEnabled(true);
    EXPECT_FALSE(defaults.data(ErrorReports::telemetryKey).has_value());
    EXPECT_TRUE(reports.isRunning());
}

TEST(ErrorReports, ScreensAreRememberedEvenWithReportingOff)
{
    MemoryUserDefaults defaults;
    ErrorReports reports({defaults, QStringLiteral("1.0"), std::nullopt, QString(), [](const char*) { return QString(); }});
    reports.screen(QStringLiteral("inbox"));
    EXPECT_EQ(reports.lastScreen(), QStringLiteral("inbox"));
    EXPECT_TRUE(reports.tags().empty());
    EXPECT_FALSE(reports.captureError(QStringLiteral("E"), QStringLiteral("nothing leaves")));
    EXPECT_FALSE(reports.sendFeedback({ErrorReports::FeedbackKind::bug, QStringLiteral("hello"), QString()}, std::nullopt));
}

TEST(ErrorReports, LeavingSettingsFirstShownLeavesNothingToReturnTo)
{
    MemoryUserDefaults defaults;
    ErrorReports reports({defaults, QStringLiteral("1.0"), std::nullopt, QString(), [](const char*) { return QString(); }});
    reports.screen(QStringLiteral("settings"));
    reports.settingsDidClose();
    EXPECT_EQ(reports.lastScreen(), QStringLiteral("settings"));
    EXPECT_FALSE(reports.screenUnder().has_value());
}

struct ScrubRow {
    const char* name;
    const char* text;
    const char* expected;
};

void PrintTo(const ScrubRow& row, std::ostream* out)
{
    *out << row.name;
}

class Scrubbing : public ::testing::TestWithParam<ScrubRow> {};

TEST_P(Scrubbing, SecretsAndIdentityNeverLeave)
{
    ReportScrubber scrubber(testIdentity);
    scrubber.addSecret(QStringLiteral("member-token-123456"));
    EXPECT_EQ(scrubber.scrub(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Rows, Scrubbing,
    ::testing::Values(ScrubRow{"registered secret", "sent member-token-123456 twice", "sent [redacted] twice"},
        ScrubRow{"bearer header", "Authorization: Bearer abcdefgh12345678", "Authorization: [redacted] [redacted]"},
        ScrubRow{"key value", "failed with token=xyz987&x=1 and password: hunter22", "failed with token=[redacted]&x=1 and password: [redacted]"},
        ScrubRow{"address password", "https://bob:pa55@git.example.com/r.git", "https://[redacted]@git.example.com/r.git"},
        ScrubRow{"web token", "jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.SflKxwRJSMeKKF2QT4fwpM",
            "jwt [redacted]"},
        ScrubRow{"github token", "clone with ghp_0123456789abcdefghijABCDEFGHIJ", "clone with [redacted]"},
        ScrubRow{"home folder and user", "cannot open /home/alice/work/notes.md for alice", "cannot open ~/work/notes.md for [user]"},
        ScrubRow{"computer name", "on alices-laptop the socket closed", "on [computer] the socket closed"},
        ScrubRow{"ordinary text", "The socket closed after 3 tries", "The socket closed after 3 tries"}));

TEST(ReportScrubber, SecretKeysOfADocumentAreBlankedWhateverTheirValue)
{
    ReportScrubber scrubber(testIdentity);
    const QJsonObject scrubbed = scrubber.scrub(QJsonObject{{QStringLiteral("apiKey"), QStringLiteral("short")},
        {QStringLiteral("nested"), QJsonObject{{QStringLiteral("path"), QStringLiteral("/home/alice/x")}}}}).toObject();
    EXPECT_EQ(scrubbed.value(QStringLiteral("apiKey")).toString(), QStringLiteral("[redacted]"));
    EXPECT_EQ(scrubbed.value(QStringLiteral("nested")).toObject().value(QStringLiteral("path")).toString(), QStringLiteral("~/x"));
}

// A reporting service on loopback over TLS, and a reporter pointed at it.
class ReportsToService : public ::testing::Test {
protected:
    void SetUp() override
    {
        factory.route("POST", endpointPath, Reply::json(200, "{}"));
        // Under a folder of its own: the factory keeps /api/ for its members.
        dsn = "https://publickey@127.0.0.1:";
        dsn += std::to_string(factory.port());
        dsn += "/reports/42";
        defaults.setData(ErrorReports::dsnKey, dsn);
        tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(factory.caCertificateFile())));
    }

    std::unique_ptr<ErrorReports> reporter(QString crashRecordPath = {}, QString environment = {})
    {
        return std::make_unique<ErrorReports>(ErrorReports::Options{defaults, QStringLiteral("2.3"), QStringLiteral("77"),
            std::move(crashRecordPath), [environment](const char*) { return environment; }, tls, testIdentity});
    }

    std::vector<HttpRequest> reports() const
    {
        std::vector<HttpRequest> found;
        for (const HttpRequest& request : factory.requests())
            if (request.path == endpointPath)
                found.push_back(request);
        return found;
    }

    bool waitForReports(std::size_t count)
    {
        return waitUntil([&] { return reports().size() >= count; });
    }

    // The JSON items of an envelope, after its header line.
    static std::vector<QJsonObject> items(const std::string& body)
    {
        std::vector<QJsonObject> result;
        const QList<QByteArray> lines = QByteArray::fromStdString(body).split('\n');
        for (qsizetype index = 1; index + 1 < lines.size(); index += 2) {
            const QJsonObject header = QJsonDocument::fromJson(lines[index]).object();
            if (header.value(QStringLiteral("type")).toString() != QLatin1String("attachment"))
                result.push_back(QJsonDocument::fromJson(lines[index + 1]).object());
            else
                result.push_back(header);
        }
        return result;
    }

    const std::string endpointPath = "/reports/api/42/envelope/";
    FakeFactory factory{{.tls = true}};
    MemoryUserDefaults defaults;
    std::string dsn;
    QSslConfiguration tls;
};

TEST_F(ReportsToService, AnErrorArrivesScrubbedWithItsTrail)
{
    const auto reports = reporter();
    reports->start();
    reports->addSecret(QStringLiteral("member-token-123456"));
    reports->screen(QStringLiteral("inbox"));
    reports->screen(QStringLiteral("inbox"));
    reports->screen(QStringLiteral("settings"));
    reports->settingsDidClose();
    reports->tagOrganisation(QStringLiteral("Acme"));
    ASSERT_TRUE(reports->captureError(QStringLiteral("SocketError"),
        QStringLiteral("alice on alices-laptop: Bearer member-token-123456 refused for /home/alice/.config")));
    ASSERT_TRUE(waitForReports(1)) << "no report reached the service";

    const HttpRequest request = this->reports().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.status, 200u);
    EXPECT_NE(request.header("X-Sentry-Auth").value_or("").find("sentry_key=publickey"), std::string::npos);
    for (const char* secret : {"member-token-123456", "alice", "/home/"})
        EXPECT_EQ(request.body.find(secret), std::string::npos) << secret << " left in " << request.body;
    const QJsonObject event = items(request.body).at(0);
    EXPECT_FALSE(event.contains(QStringLiteral("user")));
    EXPECT_FALSE(event.contains(QStringLiteral("server_name")));
    EXPECT_EQ(event.value(QStringLiteral("release")).toString(), QStringLiteral("tarvo-linux@2.3"));
    EXPECT_EQ(event.value(QStringLiteral("dist")).toString(), QStringLiteral("77"));
    const QJsonObject tags = event.value(QStringLiteral("tags")).toObject();
    EXPECT_EQ(tags.value(QStringLiteral("screen")).toString(), QStringLiteral("inbox"));
    EXPECT_EQ(tags.value(QStringLiteral("org")).toString(), QStringLiteral("Acme"));
    // One crumb per change: launch to inbox, inbox to settings, back to inbox.
    const QJsonArray crumbs = event.value(QStringLiteral("breadcrumbs")).toObject().value(QStringLiteral("values")).toArray();
    ASSERT_EQ(crumbs.size(), 3);
    const std::vector<std::pair<const char*, const char*>> moves{{"launch", "inbox"}, {"inbox", "settings"}, {"settings", "inbox"}};
    for (qsizetype index = 0; index < crumbs.size(); ++index) {
        const QJsonObject data = crumbs[index].toObject().value(QStringLiteral("data")).toObject();
        EXPECT_EQ(data.value(QStringLiteral("from")).toString(), QLatin1String(moves[std::size_t(index)].first));
        EXPECT_EQ(data.value(QStringLiteral("to")).toString(), QLatin1String(moves[std::size_t(index)].second));
    }
}

TEST_F(ReportsToService, WithTelemetryOffNothingIsSent)
{
    const auto silent = reporter(QString(), QStringLiteral("off"));
    silent->start();
    EXPECT_FALSE(silent->captureError(QStringLiteral("E"), QStringLiteral("must not leave")));
    EXPECT_FALSE(silent->sendFeedback({ErrorReports::FeedbackKind::bug, QStringLiteral("nor this"), QString()}, std::nullopt));
    // A report sent after them is the only one the service sees.
    const auto reports = reporter();
    reports->start();
    ASSERT_TRUE(reports->captureError(QStringLiteral("E"), QStringLiteral("the one report")));
    ASSERT_TRUE(waitForReports(1));
    ASSERT_TRUE(reports->flush(std::chrono::seconds(10)));
    ASSERT_EQ(this->reports().size(), 1u);
    EXPECT_NE(this->reports().front().body.find("the one report"), std::string::npos);
}

TEST_F(ReportsToService, FeedbackIsTrimmedLabelledAndCarriesItsScreenshot)
{
    const auto reports = reporter();
    reports->start();
    ASSERT_TRUE(reports->sendFeedback(
        {ErrorReports::FeedbackKind::idea, QStringLiteral("\n\n  Board columns could fold.\n  \n"), QStringLiteral("   ")},
        QByteArray("\x89PNG-bytes", 10)));
    EXPECT_FALSE(reports->sendFeedback({ErrorReports::FeedbackKind::bug, QStringLiteral("  \n "), QString()}, std::nullopt));
    ASSERT_TRUE(waitForReports(1));
    const std::vector<QJsonObject> parts = items(this->reports().front().body);
    ASSERT_EQ(parts.size(), 2u);
    const QJsonObject form = parts[0].value(QStringLiteral("contexts")).toObject().value(QStringLiteral("feedback")).toObject();
    EXPECT_EQ(form.value(QStringLiteral("message")).toString(), QStringLiteral("[Idea] Board columns could fold."));
    EXPECT_FALSE(form.contains(QStringLiteral("contact_email")));
    EXPECT_EQ(parts[0].value(QStringLiteral("tags")).toObject().value(QStringLiteral("feedback_kind")).toString(),
              QStringLiteral("idea"));
    EXPECT_EQ(parts[1].value(QStringLiteral("filename")).toString(), QStringLiteral("screenshot.png"));
    EXPECT_EQ(parts[1].value(QStringLiteral("content_type")).toString(), QStringLiteral("image/png"));
    EXPECT_FALSE(reports->tags().count(QStringLiteral("feedback_kind")));
}

TEST_F(ReportsToService, TheMostRecentlyUsedFactoryNamesTheOrganisation)
{
    const auto now = std::chrono::system_clock::now();
    SavedFactories::store({SavedZezuzoz(*boost::urls::parse_absolute_uri("https://a.example.com"), "Older Org", "A",
                                        now - std::chrono::hours(1)),
                              SavedZezuzoz(*boost::urls::parse_absolute_uri("https://b.example.com"), "", "B", now)},
                          defaults);
    const auto reports = reporter();
    reports->start();
    EXPECT_FALSE(reports->tags().count(QStringLiteral("org")));
}

// Runs a copy of the app that crashes and leaves its record.
bool crashLeavingRecord(const QString& recordPath)
{
    QProcess crashing;
    crashing.start(QStringLiteral(TARVO_CRASHING_PROGRAM), {recordPath});
    if (!crashing.waitForFinished(30'000))
        return false;
    return crashing.exitStatus() == QProcess::CrashExit;
}

TEST_F(ReportsToService, ACrashIsRecordedAndReportedAtTheNextStart)
{
    QTemporaryDir folder;
    const QString recordPath = folder.filePath(QStringLiteral("crash.record"));
    ASSERT_TRUE(crashLeavingRecord(recordPath));
    const std::optional<CrashRecord::Contents> record = CrashRecord::read(recordPath);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(*record, (CrashRecord::Contents{SIGABRT, QStringLiteral("tarvo-linux@9.9"), QStringLiteral("inbox")}));

    const auto reports = reporter(recordPath);
    reports->start();
    ASSERT_TRUE(waitForReports(1));
    const QJsonObject event = items(this->reports().front().body).at(0);
    EXPECT_EQ(event.value(QStringLiteral("level")).toString(), QStringLiteral("fatal"));
    EXPECT_EQ(event.value(QStringLiteral("release")).toString(), QStringLiteral("tarvo-linux@9.9"));
    EXPECT_EQ(event.value(QStringLiteral("tags")).toObject().value(QStringLiteral("screen")).toString(), QStringLiteral("inbox"));
    const QJsonObject exception =
        event.value(QStringLiteral("exception")).toObject().value(QStringLiteral("values")).toArray().at(0).toObject();
    EXPECT_EQ(exception.value(QStringLiteral("type")).toString(), QStringLiteral("SIGABRT"));
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(recordPath); })) << "the delivered record was kept";
}

TEST_F(ReportsToService, ARecordTheServiceRefusedIsKeptForTheNextStart)
{
    factory.route("POST", endpointPath, Reply::json(503, "{}"));
    QTemporaryDir folder;
    const QString recordPath = folder.filePath(QStringLiteral("crash.record"));
    ASSERT_TRUE(crashLeavingRecord(recordPath));
    const auto reports = reporter(recordPath);
    std::vector<int> answers;
    QObject::connect(reports.get(), &ErrorReports::delivered, reports.get(), [&answers](int status) { answers.push_back(status); });
    reports->start();
    ASSERT_TRUE(waitUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers.front(), 0);
    EXPECT_TRUE(QFile::exists(recordPath));
}

TEST(CrashRecord, AnUnreadableRecordIsNone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("crash.record"));
    EXPECT_FALSE(CrashRecord::read(path).has_value());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("release=x\nscreen=y\n");
    file.close();
    EXPECT_FALSE(CrashRecord::read(path).has_value());
    EXPECT_EQ(CrashRecord::signalName(SIGSEGV), QStringLiteral("SIGSEGV"));
    EXPECT_EQ(CrashRecord::signalName(42), QStringLiteral("signal 42"));
}

} // namespace
