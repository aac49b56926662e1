#pragma once

// Crash and error reports for the maker's reporting service: whether reporting may run, a small HTTPS
// sender of our own, the crash record left by a crash and sent at the next start, breadcrumbs of the
// screens the person moves through, tags, and feedback from the feedback form. Reporting is off
// without an address, when the person switched it off, or when TARVO_TELEMETRY is "off"; and nothing
// leaves unscrubbed (ReportScrubber). GUI thread only: sending never blocks it.

#include <TarvoZezuzoz/Platform/ReportScrubber.h>

#include <TarvoKit/Client/UserDefaults.h>

#include <QJsonObject>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

class ErrorReports final : public QObject {
    Q_OBJECT

public:
    static constexpr std::string_view telemetryKey = "TarvoTelemetry";
    static constexpr std::string_view dsnKey = "TarvoCrashReportDSN";
    static constexpr std::string_view testErrorKey = "errorReportTest";
    static constexpr std::string_view testHangKey = "errorReportTestHang";
    static constexpr std::string_view feedbackTestKey = "feedbackTest";
    static constexpr std::size_t breadcrumbsKept = 100;
    static constexpr std::chrono::seconds testDelay{8};
    static constexpr std::chrono::seconds stallTime{3};

    // Where reports go, read from a DSN "https://<public key>@<host>[:port][/<path>]/<project>".
    struct Address {
        QUrl endpoint;
        QString publicKey;
        friend bool operator==(const Address&, const Address&) = default;
    };

    struct Options {
        UserDefaults& defaults;
        // The app's version and build number.
        QString version = QStringLiteral("0");
        std::optional<QString> build;
        // Where the crash record is kept; empty keeps none.
        QString crashRecordPath;
        // The process environment; none reads the real one.
        std::function<QString(const char*)> environment;
        // Extra trust for the sender (tests trust their own authority); none uses the system's.
        std::optional<QSslConfiguration> tls;
        ReportScrubber::Identity identity = ReportScrubber::currentIdentity();
        // The main window's picture for the test feedback; none sends none.
        std::function<std::optional<QByteArray>()> screenshot;
    };

    enum class FeedbackKind { bug, idea, other };
    struct Feedback {
        FeedbackKind kind = FeedbackKind::bug;
        QString message;
        QString email;
    };

    explicit ErrorReports(Options options, QObject* parent = nullptr);
    ~ErrorReports() override;

    // Reads a DSN; none, with the reason, when it is not one or not an https address.
    static std::optional<Address> parseDSN(const QString& dsn, QString* error = nullptr);

    // The person's choice: on unless "TarvoTelemetry" says "off" in any letter case.
    bool enabled() const;
    // Switching on removes the stored choice and starts; switching off stores "off" and shuts down.
    void setEnabled(bool enabled);
    // TARVO_TELEMETRY is "off" in any letter case.
    bool forcedOff() const;
    // The address to report to; none whenever reporting must not run.
    std::optional<Address> address() const;

    // Starts reporting once, when it may run: sends a crash record left by the last run, installs
    // the crash handler, tags the organisation of the most recently used factory, and runs the test
    // switches. Safe to call again.
    void start();
    bool isRunning() const { return m_running; }
    void shutDown();

    // Records a change of screen; leaves a breadcrumb and tags the screen while reporting runs.
    void screen(const QString& name);
    void settingsDidClose();
    void tag(const QString& key, const QString& value);
    // An empty organisation removes the tag.
    void tagOrganisation(const QString& org);
    const std::optional<QString>& lastScreen() const { return m_lastScreen; }
    const std::optional<QString>& screenUnder() const { return m_screenUnder; }
    const std::map<QString, QString>& tags() const { return m_tags; }

    // A value that must never leave in a report, such as the factory token.
    void addSecret(const QString& secret);

    // Reports an error; false when reporting does not run.
    bool captureError(const QString& type, const QString& message);
    // Sends feedback with an optional screenshot; false when reporting does not run or the message
    // is empty.
    bool sendFeedback(const Feedback& feedback, const std::optional<QByteArray>& screenshot);
    // Waits, turning the event loop, until every report has been answered or the deadline passed.
    bool flush(std::chrono::milliseconds deadline);

    // Blocks the calling thread for three seconds (the test switch that stalls the app).
    static void stallForTest();

signals:
    // A report was answered by the service (an HTTP status) or failed (0).
    void delivered(int status);

private:
    QString environment(const char* name) const;
    QJsonObject newEvent(const QString& level) const;
    void sendCrashRecord(const Address& address);
    void runTestSwitches();
    void tagLastUsedOrganisation();
    void post(const Address& address, const QByteArray& envelope, std::function<void(bool)> answered = {});
    QByteArray envelope(const QString& eventId, const std::vector<std::pair<QJsonObject, QByteArray>>& items) const;
    QByteArray eventEnvelope(QJsonObject event) const;

    UserDefaults& m_defaults;
    QString m_version;
    std::optional<QString> m_build;
    QString m_crashRecordPath;
    std::function<QString(const char*)> m_environment;
    std::optional<QSslConfiguration> m_tls;
    std::function<std::optional<QByteArray>()> m_screenshot;
    ReportScrubber m_scrubber;
    QNetworkAccessManager* m_network;
    bool m_running = false;
    int m_inFlight = 0;
    std::optional<QString> m_lastScreen;
    std::optional<QString> m_screenUnder;
    std::map<QString, QString> m_tags;
    std::deque<QJsonObject> m_breadcrumbs;
};
