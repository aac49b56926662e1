#include <TarvoZezuzoz/Platform/DeepLinks.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 maximumLine = DeepLinks::maximumLinkLength + 1;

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

// A folder only this user may enter, made when missing; empty when one cannot be had.
QString privateFolder(const QString& path)
{
    QDir().mkpath(path);
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return {};
    if ((info.st_mode & 077) != 0 && chmod(QFile::encodeName(path).constData(), 0700) != 0)
        return {};
    return path;
}

void answer(QLocalSocket* socket, const QString& text)
{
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
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QDir::tempPath();
        folder += QStringLiteral("/tarvo-zezuzoz-");
        folder += QString::number(geteuid());
        folder = privateFolder(folder);
    }
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("tarvo-zezuzoz.links"));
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
        if (error)
            *error = QStringLiteral("another instance is running");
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
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    const int waitMs = int(deadline.count());
    if (!socket.waitForConnected(waitMs)) {
        if (error)
            *error = socket.errorString();
        return std::nullopt;
    }
    socket.write(link.left(maximumLinkLength).toUtf8() + '\n');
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        readFrom(socket);
    }
}

void DeepLinks::readFrom(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= maximumLine)
            answer(socket, QStringLiteral("the link is longer than 2048 characters"));
        return;
    }
    const QString text = QString::fromUtf8(socket->readLine(maximumLine)).trimmed();
    // A later launch without a link only asks for the window.
    const QString reply = text.isEmpty() ? QStringLiteral("ok") : open(text);
    if (reply == QLatin1String("ok"))
        emit launchedAgain();
    answer(socket, reply);
}
