#include <TarvoZezuzoz/Live/LiveSockets.h>

#include <QWebSocket>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Receiving a snapshot of tens of megabytes keeps this thread busy for as long as it arrives; on a
// busy machine it took turns with the window's thread as an equal and held the window still for a
// frame at a time. A smaller share lets the window go first whenever both wait for the processor:
// the message arrives later only while the processor is short. Linux lets a thread lower its share
// but not raise it again, which suits a thread that does nothing else. The step is from the share
// the thread was started with, the window's own.
constexpr int nicenessStep = 5;
constexpr int highestNiceness = 19;

void giveWayToTheWindow()
{
    const auto self = static_cast<id_t>(gettid());
    setpriority(PRIO_PROCESS, self, std::min(getpriority(PRIO_PROCESS, self) + nicenessStep, highestNiceness));
}

} // namespace

LiveSockets::LiveSockets(qint64 maximumMessageSize) : m_maximumMessageSize(maximumMessageSize) {}

// Runs on the sockets' thread as it ends. A socket going away can still signal; nobody hears it.
LiveSockets::~LiveSockets()
{
    for (auto& [id, socket] : m_sockets)
        socket->disconnect(this);
    m_sockets.clear();
}

void LiveSockets::open(Id id, const QNetworkRequest& request)
{
    QMetaObject::invokeMethod(this, [this, id, request] { openHere(id, request); });
}

void LiveSockets::close(Id id, quint16 code)
{
    QMetaObject::invokeMethod(this, [this, id, code] {
        if (QWebSocket* socket = release(id)) {
            socket->close(static_cast<QWebSocketProtocol::CloseCode>(code));
            socket->deleteLater();
        }
    });
}

void LiveSockets::send(Id id, const QString& text)
{
    QMetaObject::invokeMethod(this, [this, id, text] {
        if (auto found = m_sockets.find(id); found != m_sockets.end())
            found->second->sendTextMessage(text);
    });
}

void LiveSockets::ping(Id id)
{
    QMetaObject::invokeMethod(this, [this, id] {
        if (auto found = m_sockets.find(id); found != m_sockets.end())
            found->second->ping();
    });
}

void LiveSockets::drop(Id id)
{
    QMetaObject::invokeMethod(this, [this, id] {
        if (QWebSocket* socket = release(id))
            socket->deleteLater();
    });
}

void LiveSockets::openHere(Id id, const QNetworkRequest& request)
{
    auto entry = std::make_unique<QWebSocket>();
    QWebSocket* socket = entry.get();
    socket->setMaxAllowedIncomingMessageSize(static_cast<quint64>(m_maximumMessageSize));
    socket->setMaxAllowedIncomingFrameSize(static_cast<quint64>(m_maximumMessageSize));
    connect(socket, &QWebSocket::connected, this, [this, id] { emit opened(id); });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) { emit textReceived(id, text); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, id] { emit binaryReceived(id); });
    connect(socket, &QWebSocket::pong, this, [this, id] { emit pongReceived(id); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, id, socket](QAbstractSocket::SocketError error) { emit failed(id, error, socket->errorString()); });
    // The factory's own close codes (4000 and up) lie outside Qt's enumeration: carried as a number.
    connect(socket, &QWebSocket::disconnected, this,
            [this, id, socket] { emit ended(id, static_cast<int>(socket->closeCode()), socket->errorString()); });
    m_sockets[id] = std::move(entry);
    socket->open(request);
}

QWebSocket* LiveSockets::release(Id id)
{
    auto found = m_sockets.find(id);
    if (found == m_sockets.end())
        return nullptr;
    QWebSocket* socket = found->second.release();
    m_sockets.erase(found);
    socket->disconnect(this);
    return socket;
}

LiveSocketThread::LiveSocketThread(qint64 maximumMessageSize) : m_sockets(new LiveSockets(maximumMessageSize))
{
    m_thread.setObjectName(QStringLiteral("live sockets"));
    m_sockets->moveToThread(&m_thread);
    // A thread that ends deletes what was left for deletion on it, its sockets among them.
    QObject::connect(&m_thread, &QThread::finished, m_sockets, &QObject::deleteLater);
    // Told on the new thread itself, before its first event.
    QObject::connect(&m_thread, &QThread::started, [] { giveWayToTheWindow(); });
    m_thread.start();
}

LiveSocketThread::~LiveSocketThread()
{
    m_thread.quit();
    m_thread.wait();
}
