#include <TarvoZezuzoz/Platform/ErrorReports.h>

#include <TarvoZezuzoz/Platform/CrashRecord.h>

#include <TarvoKit/Client/SavedZezuzoz.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <cstdio>

namespace {

constexpr const char* clientName = "tarvo-zezuzoz";
constexpr const char* releasePrefix = "tarvo-linux@";

QString lowered(const std::optional<std::string>& text)
{
    return text ? QString::fromStdString(*text).toLower() : QString();
}

QString newEventId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

double nowSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000;
}

QString feedbackLabel(ErrorReports::FeedbackKind kind)
{
    switch (kind) {
    case ErrorReports::FeedbackKind::idea:
        return QStringLiteral("Idea");
    case ErrorReports::FeedbackKind::other:
        return QStringLiteral("Other");
    case ErrorReports::FeedbackKind::bug:
        break;
    }
    return QStringLiteral("Bug");
}

QString feedbackRaw(ErrorReports::FeedbackKind kind)
{
    return feedbackLabel(kind).toLower();
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

ErrorReports::ErrorReports(Options options, QObject* parent)
    : QObject(parent), m_defaults(options.defaults), m_version(std::move(options.version)), m_build(std::move(options.build)),
      m_crashRecordPath(std::move(options.crashRecordPath)), m_environment(std::move(options.environment)),
      m_tls(std::move(options.tls)), m_screenshot(std::move(options.screenshot)), m_scrubber(std::move(options.identity)),
      m_network(new QNetworkAccessManager(this))
{
    if (!m_environment)
        m_environment = [](const char* name) { return qEnvironmentVariable(name); };
}

ErrorReports::~ErrorReports() = default;

std::optional<ErrorReports::Address> ErrorReports::parseDSN(const QString& dsn, QString* error)
{
    const auto refuse = [error](const char* reason) -> std::optional<Address> {
        if (error)
            *error = QString::fromLatin1(reason);
        return std::nullopt;
    };
    const QUrl url(dsn.trimmed(), QUrl::StrictMode);
    if (dsn.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty())
        return refuse("the crash-report address is not an address");
    // Reports carry what the person was doing: they never travel in clear text.
    if (url.scheme() != QLatin1String("https"))
        return refuse("the crash-report address must be an https address");
    if (url.userName().isEmpty())
        return refuse("the crash-report address has no public key");
    QStringList path = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (path.isEmpty())
        return refuse("the crash-report address names no project");
    const QString project = path.takeLast();

    QUrl endpoint;
    endpoint.setScheme(QStringLiteral("https"));
    endpoint.setHost(url.host());
    endpoint.setPort(url.port());
    QString endpointPath;
    for (const QString& part : path)
        endpointPath += QLatin1Char('/') + part;
    endpointPath += QStringLiteral("/api/");
    endpointPath += project;
    endpointPath += QStringLiteral("/envelope/");
    endpoint.setPath(endpointPath);
    return Address{endpoint, url.userName()};
}

QString ErrorReports::environment(const char* name) const
{
    return m_environment(name);
}

bool ErrorReports::enabled() const
{
    return lowered(m_defaults.data(telemetryKey)) != QLatin1String("off");
}

void ErrorReports::setEnabled(bool enabled)
{
    if (enabled) {
        m_defaults.removeObject(telemetryKey);
        start();
        return;
    }
    m_defaults.setData(telemetryKey, "off");
    shutDown();
}

bool ErrorReports::forcedOff() const
{
    return environment("TARVO_TELEMETRY").toLower() == QLatin1String("off");
}

std::optional<ErrorReports::Address> ErrorReports::address() const
{
    if (forcedOff() || !enabled())
        return std::nullopt;
    const std::optional<std::string> dsn = m_defaults.data(dsnKey);
    if (!dsn)
        return std::nullopt;
    return parseDSN(QString::fromStdString(*dsn));
}

void ErrorReports::start()
{
    const std::optional<Address> where = address();
    if (!where || m_running)
        return;
    m_running = true;
    sendCrashRecord(*where);
    if (!m_crashRecordPath.isEmpty()) {
        QString release = QString::fromLatin1(releasePrefix);
        release += m_version;
        CrashRecord::install(m_crashRecordPath, release);
        CrashRecord::setScreen(m_lastScreen.value_or(QString()));
    }
    tagLastUsedOrganisation();
    runTestSwitches();
}

void ErrorReports::shutDown()
{
    m_running = false;
}

void ErrorReports::tagLastUsedOrganisation()
{
    const std::optional<std::vector<SavedZezuzoz>> saved = SavedFactories::load(m_defaults);
    if (!saved)
        return;
    const std::optional<SavedZezuzoz> last = SavedFactories::fallback(*saved);
    if (last && !last->org.empty())
        tagOrganisation(QString::fromStdString(last->org));
}

void ErrorReports::runTestSwitches()
{
    if (m_defaults.data(testErrorKey) == std::optional<std::string>("true")) {
        QString message = QCoreApplication::applicationName();
        message += QStringLiteral(": a test error from the error report switch (code 1)");
        captureError(QStringLiteral("TestError"), message);
        if (m_defaults.data(testHangKey) == std::optional<std::string>("true"))
            QTimer::singleShot(testDelay, this, &ErrorReports::stallForTest);
    }
    const std::optional<std::string> feedbackText = m_defaults.data(feedbackTestKey);
    if (feedbackText && !feedbackText->empty()) {
        QTimer::singleShot(testDelay, this, [this, text = QString::fromStdString(*feedbackText)] {
            const std::optional<QByteArray> shot = m_screenshot ? m_screenshot() : std::nullopt;
            const bool sent = sendFeedback({FeedbackKind::bug, text, QString()}, shot);
            std::fprintf(stderr, "feedbackTest: sent=%s screenshot=%lld bytes\n", sent ? "true" : "false",
                         static_cast<long long>(shot ? shot->size() : 0));
        });
    }
}

void ErrorReports::sendCrashRecord(const Address& address)
{
    if (m_crashRecordPath.isEmpty())
        return;
    const std::optional<CrashRecord::Contents> record = CrashRecord::read(m_crashRecordPath);
    if (!record) {
        QFile::remove(m_crashRecordPath);
        return;
    }
    QJsonObject event = newEvent(QStringLiteral("fatal"));
    if (!record->release.isEmpty())
        event.insert(QStringLiteral("release"), record->release);
    QJsonObject tags = event.value(QStringLiteral("tags")).toObject();
    if (!record->screen.isEmpty())
        tags.insert(QStringLiteral("screen"), record->screen);
    event.insert(QStringLiteral("tags"), tags);
    QString value = QStringLiteral("The app ended with ");
    value += CrashRecord::signalName(record->signal);
    event.insert(QStringLiteral("exception"),
        QJsonObject{{QStringLiteral("values"),
            QJsonArray{QJsonObject{{QStringLiteral("type"), CrashRecord::signalName(record->signal)},
                {QStringLiteral("value"), value}, {QStringLiteral("mechanism"),
                    QJsonObject{{QStringLiteral("type"), QStringLiteral("signalhandler")},
                        {QStringLiteral("handled"), false}}}}}}});
    // The record stays until the service has it, so a failed send is tried at the next start.
    post(address, eventEnvelope(event), [path = m_crashRecordPath](bool accepted) {
        if (accepted)
            QFile::remove(path);
    });
}

void ErrorReports::screen(const QString& name)
{
    if (m_lastScreen && *m_lastScreen == name)
        return;
    if (name == QLatin1String("settings"))
        m_screenUnder = m_lastScreen;
    const QString from = m_lastScreen.value_or(QStringLiteral("launch"));
    m_lastScreen = name;
    if (!address())
        return;
    CrashRecord::setScreen(name);
    QJsonObject crumb{{QStringLiteral("timestamp"), nowSeconds()}, {QStringLiteral("level"), QStringLiteral("info")},
        {QStringLiteral("category"), QStringLiteral("navigation")}, {QStringLiteral("type"), QStringLiteral("navigation")},
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), name}}}};
    m_breadcrumbs.push_back(crumb);
    while (m_breadcrumbs.size() > breadcrumbsKept)
        m_breadcrumbs.pop_front();
    tag(QStringLiteral("screen"), name);
}

void ErrorReports::settingsDidClose()
{
    if (m_lastScreen == QStringLiteral("settings") && m_screenUnder)
        screen(*m_screenUnder);
}

void ErrorReports::tag(const QString& key, const QString& value)
{
    if (address())
        m_tags[key] = value;
}

void ErrorReports::tagOrganisation(const QString& org)
{
    if (org.isEmpty())
        m_tags.erase(QStringLiteral("org"));
    else
        tag(QStringLiteral("org"), org);
}

void ErrorReports::addSecret(const QString& secret)
{
    m_scrubber.addSecret(secret);
}

QJsonObject ErrorReports::newEvent(const QString& level) const
{
    QJsonObject tags;
    for (const auto& [key, value] : m_tags)
        tags.insert(key, value);
    QJsonArray crumbs;
    for (const QJsonObject& crumb : m_breadcrumbs)
        crumbs.append(crumb);
    QJsonObject event{{QStringLiteral("event_id"), newEventId()}, {QStringLiteral("timestamp"), nowSeconds()},
        {QStringLiteral("platform"), QStringLiteral("native")}, {QStringLiteral("level"), level},
        {QStringLiteral("release"), QString::fromLatin1(releasePrefix) + m_version},
        {QStringLiteral("environment"), QStringLiteral("production")}, {QStringLiteral("tags"), tags},
        {QStringLiteral("breadcrumbs"), QJsonObject{{QStringLiteral("values"), crumbs}}}};
    if (m_build)
        event.insert(QStringLiteral("dist"), *m_build);
    return event;
}

bool ErrorReports::captureError(const QString& type, const QString& message)
{
    const std::optional<Address> where = address();
    if (!where || !m_running)
        return false;
    QJsonObject event = newEvent(QStringLiteral("error"));
    event.insert(QStringLiteral("exception"),
        QJsonObject{{QStringLiteral("values"),
            QJsonArray{QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("value"), message}}}}});
    post(*where, eventEnvelope(event));
    return true;
}

bool ErrorReports::sendFeedback(const Feedback& feedback, const std::optional<QByteArray>& screenshot)
{
    const std::optional<Address> where = address();
    const QString message = feedback.message.trimmed();
    if (!where || !m_running || message.isEmpty())
        return false;
    QString text = QStringLiteral("[");
    text += feedbackLabel(feedback.kind);
    text += QStringLiteral("] ");
    text += message;
    QJsonObject form{{QStringLiteral("message"), text}, {QStringLiteral("source"), QStringLiteral("tarvo-feedback-form")}};
    const QString email = feedback.email.trimmed();
    if (!email.isEmpty())
        form.insert(QStringLiteral("contact_email"), email);

    // The kind is a tag of this one report only.
    m_tags[QStringLiteral("feedback_kind")] = feedbackRaw(feedback.kind);
    QJsonObject event = newEvent(QStringLiteral("info"));
    m_tags.erase(QStringLiteral("feedback_kind"));
    event.insert(QStringLiteral("contexts"), QJsonObject{{QStringLiteral("feedback"), form}});
    event = m_scrubber.scrub(event).toObject();
    const QString eventId = event.value(QStringLiteral("event_id")).toString();

    std::vector<std::pair<QJsonObject, QByteArray>> items{{QJsonObject{{QStringLiteral("type"), QStringLiteral("feedback")}},
                                                           compact(event)}};
    if (screenshot)
        items.emplace_back(QJsonObject{{QStringLiteral("type"), QStringLiteral("attachment")},
                               {QStringLiteral("filename"), QStringLiteral("screenshot.png")},
                               {QStringLiteral("content_type"), QStringLiteral("image/png")}},
            *screenshot);
    post(*where, envelope(eventId, items));
    return true;
}

QByteArray ErrorReports::eventEnvelope(QJsonObject event) const
{
    event = m_scrubber.scrub(event).toObject();
    const QString eventId = event.value(QStringLiteral("event_id")).toString();
    return envelope(eventId, {{QJsonObject{{QStringLiteral("type"), QStringLiteral("event")}}, compact(event)}});
}

QByteArray ErrorReports::envelope(const QString& eventId, const std::vector<std::pair<QJsonObject, QByteArray>>& items) const
{
    QByteArray body = compact(QJsonObject{{QStringLiteral("event_id"), eventId},
        {QStringLiteral("sent_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}});
    body += '\n';
    for (const auto& [header, payload] : items) {
        QJsonObject itemHeader = header;
        itemHeader.insert(QStringLiteral("length"), qint64(payload.size()));
        body += compact(itemHeader);
        body += '\n';
        body += payload;
        body += '\n';
    }
    return body;
}

void ErrorReports::post(const Address& address, const QByteArray& envelope, std::function<void(bool)> answered)
{
    QNetworkRequest request(address.endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-sentry-envelope"));
    QString auth = QStringLiteral("Sentry sentry_version=7, sentry_client=");
    auth += QLatin1String(clientName);
    auth += QLatin1Char('/');
    auth += m_version;
    auth += QStringLiteral(", sentry_key=");
    auth += address.publicKey;
    request.setRawHeader("X-Sentry-Auth", auth.toUtf8());
    request.setTransferTimeout(30'000);
    if (m_tls)
        request.setSslConfiguration(*m_tls);
    ++m_inFlight;
    QNetworkReply* reply = m_network->post(request, envelope);
    connect(reply, &QNetworkReply::finished, this, [this, reply, answered = std::move(answered)] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool accepted = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        --m_inFlight;
        reply->deleteLater();
        if (answered)
            answered(accepted);
        emit delivered(accepted ? status : 0);
    });
}

bool ErrorReports::flush(std::chrono::milliseconds deadline)
{
    const QDeadlineTimer timer(deadline);
    while (m_inFlight > 0 && !timer.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return m_inFlight == 0;
}

void ErrorReports::stallForTest()
{
    QThread::sleep(std::chrono::duration_cast<std::chrono::seconds>(stallTime).count());
}
