#include <TarvoZezuzoz/Platform/DeepLinks.h>

#include <TarvoKit/Client/PrivateFolder.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QUrl>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qint64 maximumLine = DeepLinks::maximumRequestLength + 1;

DeepLinkReading refused(QString reason)
{
    return {std::nullopt, std::move(reason)};
}

// The path parts after the leading "/", empty ones left out, each decoded on its own so that an
// encoded "/" stays inside its part (where the id check refuses it).
QStringList pathParts(const QUrl& url)
{
    QStringList parts;
    for (const QString& part : url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts.append(QUrl::fromPercentEncoding(part.toUtf8()));
    return parts;
}

QString idError(const QString& what, const QString& id)
{
    QString message = QStringLiteral("the ");
    message += what;
    message += QStringLiteral(" \"");
    message += id.left(40);
    message += QStringLiteral("\" is not an id (1 to 128 letters, digits, '.', '_', ':' or '-')");
    return message;
}

bool validId(const QString& id)
{
    return DeepLinks::isValidId(id.toStdString());
}

// Whether the peer of a local socket runs as this user.
bool sameUser(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

// Why the program at the other end of a connected socket may not be handed anything: it runs as
// another user. Empty when it runs as this one.
constexpr QLatin1StringView notThisUsers{" is not this user's: nothing was handed to it"};

QString otherUser(const QLocalSocket& socket, const QString& path)
{
    if (sameUser(socket))
        return {};
    QString reason = QStringLiteral("the program listening at ");
    reason += path;
    reason += notThisUsers;
    return reason;
}

// Once answered, a connection is closing and says nothing more.
void answer(QLocalSocket* socket, const QString& text)
{
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write(text.toUtf8() + '\n');
    socket->disconnectFromServer();
}

} // namespace

bool DeepLinks::isValidId(std::string_view id)
{
    if (id.empty() || id.size() > std::size_t(maximumIdLength) || id == "." || id == "..")
        return false;
    for (const char c : id) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                             || c == '_' || c == ':' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

DeepLinkReading DeepLinks::read(const QString& text)
{
    if (text.size() > maximumLinkLength)
        return refused(QStringLiteral("the link is longer than 2048 characters"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return refused(QStringLiteral("not a link: ") + url.errorString());
    if (url.scheme() != QLatin1String(scheme))
        return refused(QStringLiteral("not a tarvofactory:// link"));

    const QString host = url.host(QUrl::FullyEncoded);
    const QStringList parts = pathParts(url);
    if (host == QLatin1String("session") && parts.size() == 2) {
        if (!validId(parts[0]))
            return refused(idError(QStringLiteral("machine"), parts[0]));
        if (!validId(parts[1]))
            return refused(idError(QStringLiteral("session"), parts[1]));
        return {ZezuzozLink(ZezuzozLink::Session{parts[0].toStdString(), parts[1].toStdString()}), {}};
    }
    if (host == QLatin1String("task") && !parts.isEmpty()) {
        if (!validId(parts[0]))
            return refused(idError(QStringLiteral("task"), parts[0]));
        return {ZezuzozLink(ZezuzozLink::Task{parts[0].toStdString()}), {}};
    }
    if (host == QLatin1String("doc") && parts.size() == 1) {
        if (!validId(parts[0]))
            return refused(idError(QStringLiteral("doc"), parts[0]));
        return {ZezuzozLink(ZezuzozLink::Doc{parts[0].toStdString()}), {}};
    }
    return refused(QStringLiteral("not a task, session or doc link"));
}

TaskDestination DeepLinks::taskDestination(const std::string& id, const std::function<bool(const std::string&)>& known)
{
    return {id, known && known(id)};
}

QString DeepLinks::defaultSocketPath()
{
    QString folder = QFile::decodeName(QByteArray::fromStdString(PrivateFolder::runtimeFolder()));
    if (folder.isEmpty()) {
        QString fallback = QDir::tempPath();
        fallback += QStringLiteral("/tarvo-zezuzoz-");
        fallback += QString::number(geteuid());
        const PrivateFolder own = PrivateFolder::open(QFile::encodeName(fallback).toStdString());
        if (own.isOpen())
            folder = fallback;
    }
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("tarvo-zezuzoz.links"));
}

bool DeepLinks::isTaken(const QString& answer)
{
    return answer == QLatin1String("ok") || answer.startsWith(QLatin1String("ok: "));
}

DeepLinks::DeepLinks(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_server(new QLocalServer(this))
{
    // The socket file is made readable and writable by this user alone.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &DeepLinks::accept);
}

DeepLinks::~DeepLinks() = default;

bool DeepLinks::listen(QString* error)
{
    if (m_socketPath.isEmpty()) {
        if (error)
            *error = QStringLiteral("no private folder for the link socket");
        return false;
    }
    // Listening replaces any socket file at the path, so ask first whether an instance answers there.
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(1'000)) {
        if (error) {
            const QString other = otherUser(probe, m_socketPath);
            *error = other.isEmpty() ? QStringLiteral("another instance is running") : other;
        }
        return false;
    }
    // A socket file left by an instance that crashed answers nobody: take its place.
    QLocalServer::removeServer(m_socketPath);
    if (m_server->listen(m_socketPath))
        return true;
    if (error)
        *error = m_server->errorString();
    return false;
}

bool DeepLinks::isListening() const
{
    return m_server->isListening();
}

std::optional<QString> DeepLinks::handOff(const QString& socketPath, const QString& link, std::chrono::milliseconds deadline,
                                          QString* error)
{
    return handOff(socketPath, LaunchRequest{link, {}}, deadline, error);
}

QByteArray DeepLinks::requestLine(const LaunchRequest& request)
{
    if (request.settings.empty())
        return request.link.left(maximumLinkLength).toUtf8();
    QJsonObject settings;
    for (const auto& [key, value] : request.settings)
        settings.insert(QString::fromStdString(key), QString::fromStdString(value));
    const QJsonObject whole{{QStringLiteral("link"), request.link}, {QStringLiteral("settings"), settings}};
    return QJsonDocument(whole).toJson(QJsonDocument::Compact);
}

std::optional<LaunchRequest> DeepLinks::readRequest(const QByteArray& line, QString* error)
{
    const QByteArray text = line.trimmed();
    if (!text.startsWith('{'))
        return LaunchRequest{QString::fromUtf8(text), {}};
    const QJsonDocument document = QJsonDocument::fromJson(text);
    const QJsonValue link = document.object().value(QStringLiteral("link"));
    const QJsonValue settings = document.object().value(QStringLiteral("settings"));
    if (!document.isObject() || !link.isString() || !settings.isObject()) {
        *error = QStringLiteral("not a launch request");
        return std::nullopt;
    }
    LaunchRequest request{link.toString(), {}};
    const QJsonObject given = settings.toObject();
    for (auto entry = given.begin(); entry != given.end(); ++entry) {
        if (!entry.value().isString()) {
            *error = QStringLiteral("the launch setting -") + entry.key() + QStringLiteral(" is not a text");
            return std::nullopt;
        }
        request.settings.emplace_back(entry.key().toStdString(), entry.value().toString().toStdString());
    }
    return request;
}

bool DeepLinks::isAnotherUsersProgram(const QString& handOffError)
{
    return handOffError.endsWith(notThisUsers);
}

std::optional<QString> DeepLinks::handOff(const QString& socketPath, const LaunchRequest& request, std::chrono::milliseconds deadline,
                                          QString* error)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    const int waitMs = int(deadline.count());
    if (!socket.waitForConnected(waitMs)) {
        if (error)
            *error = socket.errorString();
        return std::nullopt;
    }
    // The link and the settings are the person's: no other user's program gets them, whatever
    // it put at the socket's path.
    if (const QString other = otherUser(socket, socketPath); !other.isEmpty()) {
        socket.abort();
        if (error)
            *error = other;
        return std::nullopt;
    }
    socket.write(requestLine(request) + '\n');
    if (!socket.waitForBytesWritten(waitMs)) {
        if (error)
            *error = socket.errorString();
        return std::nullopt;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(waitMs)) {
            if (error)
                *error = QStringLiteral("the running instance did not answer");
            return std::nullopt;
        }
    }
    return QString::fromUtf8(socket.readLine()).trimmed();
}

QString DeepLinks::open(const QString& text)
{
    const DeepLinkReading reading = read(text);
    if (!reading.link) {
        emit rejected(text, reading.error);
        return reading.error;
    }
    emit opened(*reading.link);
    return QStringLiteral("ok");
}

void DeepLinks::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(maximumLine);
        // A launch writes its line at once: a connection that keeps quiet is no launch's.
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] {
            answer(socket, QStringLiteral("no launch request came within 5 seconds"));
        });
        deadline->start(requestDeadline);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        readFrom(socket);
    }
}

void DeepLinks::readFrom(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= maximumLine)
            answer(socket, QStringLiteral("what the launch handed over is longer than 8192 characters"));
        return;
    }
    QString error;
    const std::optional<LaunchRequest> request = readRequest(socket->readLine(maximumLine), &error);
    const QString said = request ? reply(*request) : error;
    if (isTaken(said))
        emit launchedAgain();
    answer(socket, said);
}

// The link is read before any setting is acted on, so that a refused request changes nothing.
// A later launch without a link only asks for the window, and for what its settings say.
QString DeepLinks::reply(const LaunchRequest& request)
{
    std::optional<DeepLinkReading> reading;
    if (!request.link.isEmpty()) {
        reading = read(request.link);
        if (!reading->link) {
            emit rejected(request.link, reading->error);
            return reading->error;
        }
    }
    QString said = QStringLiteral("ok");
    if (!request.settings.empty()) {
        said = m_settingsHandler ? m_settingsHandler(request.settings) : QStringLiteral("this instance takes no launch settings");
        if (!isTaken(said))
            return said;
    }
    if (reading)
        emit opened(*reading->link);
    return said;
}
