#include <TarvoZezuzoz/Live/LiveSocketDriver.h>

#include <TarvoZezuzoz/Live/WebSocketParts.h>
#include <TarvoZezuzoz/Models/BackgroundWork.h>

#include <TarvoKit/Wire/ServerToClient.h>

#include <QWebSocket>
#include <QtConcurrent/QtConcurrentRun>

namespace {

std::string timerName(LiveConnection::Timer timer)
{
    switch (timer) {
    case LiveConnection::Timer::reconnect: return "live.reconnect";
    case LiveConnection::Timer::keepAlive: return "live.keepAlive";
    case LiveConnection::Timer::pongDeadline: return "live.pongDeadline";
    }
    return "live.timer";
}

} // namespace

struct LiveSocketDriver::Socket {
    std::unique_ptr<QWebSocket> socket;
    HTTPRequest request;
    bool opened = false;
    // Set once the socket's end is being reported, so it is reported once.
    bool ended = false;
    HTTPCall probe;
};

LiveSocketDriver::LiveSocketDriver(Listener& listener, LiveTimers& timers, HTTPTransport& transport, QObject* parent)
    : QObject(parent), m_listener(listener), m_timers(timers), m_transport(transport),
      m_connection(*this, [&timers] { return timers.now(); })
{
}

LiveSocketDriver::~LiveSocketDriver()
{
    for (auto& [id, socket] : m_sockets) {
        socket->probe.cancel();
        socket->socket->disconnect(this);
    }
    m_sockets.clear();
    m_timers.stop(timerName(LiveConnection::Timer::reconnect));
    m_timers.stop(timerName(LiveConnection::Timer::keepAlive));
    m_timers.stop(timerName(LiveConnection::Timer::pongDeadline));
}

LiveSocketDriver::Sent LiveSocketDriver::sendText(const std::string& text)
{
    m_lastSendTaken = false;
    switch (m_connection.send(text)) {
    case LiveConnection::Sending::refused: return Sent::notLive;
    case LiveConnection::Sending::held: return Sent::held;
    case LiveConnection::Sending::written: break;
    }
    return m_lastSendTaken ? Sent::handedOver : Sent::failed;
}

void LiveSocketDriver::openSocket(LiveConnection::SocketId id, const HTTPRequest& request)
{
    auto entry = std::make_unique<Socket>();
    entry->request = request;
    entry->socket = std::make_unique<QWebSocket>();
    QWebSocket* socket = entry->socket.get();
    socket->setMaxAllowedIncomingMessageSize(LiveConnection::maximumMessageSize);
    socket->setMaxAllowedIncomingFrameSize(LiveConnection::maximumMessageSize);
    connect(socket, &QWebSocket::connected, this, [this, id] {
        if (auto found = m_sockets.find(id); found != m_sockets.end())
            found->second->opened = true;
        m_connection.socketOpened(id);
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) { textArrived(id, text); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, id] { m_connection.binaryReceived(id); });
    connect(socket, &QWebSocket::pong, this, [this, id] { m_connection.pongReceived(id); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, id](QAbstractSocket::SocketError error) { socketFailed(id, error); });
    connect(socket, &QWebSocket::disconnected, this, [this, id] { socketClosed(id); });

    m_sockets[id] = std::move(entry);
    socket->open(upgradeRequest(request));
}

void LiveSocketDriver::closeSocket(LiveConnection::SocketId id, std::uint16_t code)
{
    auto found = m_sockets.find(id);
    if (found == m_sockets.end())
        return;
    std::unique_ptr<Socket> entry = std::move(found->second);
    m_sockets.erase(found);
    std::erase_if(m_waiting, [id](const WaitingFrame& frame) { return frame.socket == id; });
    entry->probe.cancel();
    QWebSocket* socket = entry->socket.release();
    socket->disconnect(this);
    socket->close(static_cast<QWebSocketProtocol::CloseCode>(code));
    socket->deleteLater();
}

void LiveSocketDriver::sendText(LiveConnection::SocketId id, const std::string& text)
{
    auto found = m_sockets.find(id);
    if (found == m_sockets.end() || !found->second->opened)
        return;
    const QString frame = QString::fromStdString(text);
    m_lastSendTaken = found->second->socket->sendTextMessage(frame) > 0 || frame.isEmpty();
}

void LiveSocketDriver::ping(LiveConnection::SocketId id)
{
    if (auto found = m_sockets.find(id); found != m_sockets.end() && found->second->opened)
        found->second->socket->ping();
}

void LiveSocketDriver::startTimer(LiveConnection::Timer timer, std::chrono::milliseconds delay, std::uint64_t ticket)
{
    m_timers.start(timerName(timer), delay, [this, timer, ticket] { m_connection.timerFired(timer, ticket); });
}

void LiveSocketDriver::statusChanged(const LiveConnection::Status& status)
{
    m_listener.connectionStatusChanged(status);
}

void LiveSocketDriver::messageArrived(Wire::ServerToClient& message)
{
    m_listener.connectionMessage(message);
}

void LiveSocketDriver::frameUnreadable(const std::string& description)
{
    m_listener.connectionUnreadableFrame(description);
}

void LiveSocketDriver::heldUnsent(const std::vector<std::string>& texts)
{
    m_listener.connectionHeldUnsent(texts);
}

// A socket that never opened was refused or never reached the factory: the plain request says which.
void LiveSocketDriver::socketFailed(LiveConnection::SocketId id, QAbstractSocket::SocketError error)
{
    auto found = m_sockets.find(id);
    if (found == m_sockets.end() || found->second->ended)
        return;
    Socket& entry = *found->second;
    entry.ended = true;
    const TransportError failure = transportError(error, entry.socket->errorString());
    // Qt reports a refused upgrade as a refused connection, so every socket that never opened asks.
    if (!entry.opened)
        return askWhyRefused(id, failure);
    forget(id);
    m_connection.socketEnded(id, LiveConnection::SocketEnd{std::nullopt, std::nullopt, failure});
}

void LiveSocketDriver::socketClosed(LiveConnection::SocketId id)
{
    auto found = m_sockets.find(id);
    if (found == m_sockets.end() || found->second->ended)
        return;
    Socket& entry = *found->second;
    entry.ended = true;
    if (!entry.opened)
        return askWhyRefused(id, TransportError{TransportError::Code::connectionLost, entry.socket->errorString().toStdString()});
    LiveConnection::SocketEnd end;
    // The factory's own codes (4000 and up) lie outside Qt's enumeration: read as a number, never
    // held in the enumeration's type.
    const int code = static_cast<int>(entry.socket->closeCode());
    if (code != QWebSocketProtocol::CloseCodeAbnormalDisconnection && code != QWebSocketProtocol::CloseCodeNormal)
        end.closeCode = static_cast<std::uint16_t>(code);
    end.error = TransportError{TransportError::Code::connectionLost, entry.socket->errorString().toStdString()};
    forget(id);
    m_connection.socketEnded(id, end);
}

// An answer other than a refusal (an upgrade the factory would accept, 426 for a request without
// one) says nothing about the socket, whose own failure is reported instead.
void LiveSocketDriver::askWhyRefused(LiveConnection::SocketId id, TransportError error)
{
    Socket& entry = *m_sockets.at(id);
    HTTPRequest probe = entry.request;
    probe.url = httpAddress(entry.request.url).value_or(entry.request.url);
    entry.probe = m_transport.send(probe, [this, id, error](HTTPTransport::Answer answer) {
        if (!m_sockets.contains(id))
            return;
        forget(id);
        LiveConnection::SocketEnd end;
        if (!answer)
            end.error = answer.error();
        else if (answer->status >= 400 && answer->status != 426)
            end.upgradeStatus = answer->status;
        else
            end.error = error;
        m_connection.socketEnded(id, end);
    });
}

void LiveSocketDriver::textArrived(LiveConnection::SocketId id, const QString& text)
{
    if (!m_connection.textArrived(id))
        return;
    const bool large = text.size() >= readAsideCharacters;
    if (!large && m_waiting.empty())
        return m_connection.frameRead(id, Wire::readServerFrame(text.toStdString()));
    WaitingFrame frame{id, {}, nullptr};
    if (large) {
        frame.reading = std::make_unique<QFutureWatcher<ReadFrame>>();
        connect(frame.reading.get(), &QFutureWatcherBase::finished, this, &LiveSocketDriver::readInTurn);
        frame.reading->setFuture(QtConcurrent::run(&backgroundWork(), [text, prepare = m_listener.preparation()] {
            ReadFrame read{Wire::readServerFrame(text.toStdString()), {}};
            if (prepare && read.frame.message)
                read.prepared = prepare(*read.frame.message);
            return read;
        }));
    } else {
        frame.text = text;
    }
    m_waiting.push_back(std::move(frame));
}

void LiveSocketDriver::readInTurn()
{
    while (!m_waiting.empty()) {
        if (m_waiting.front().reading && !m_waiting.front().reading->isFinished())
            return;
        WaitingFrame frame = std::move(m_waiting.front());
        m_waiting.pop_front();
        ReadFrame read = frame.reading ? frame.reading->future().takeResult()
                                       : ReadFrame{Wire::readServerFrame(frame.text.toStdString()), {}};
        m_prepared = std::move(read.prepared);
        m_connection.frameRead(frame.socket, std::move(read.frame));
        m_prepared.reset();
    }
}

void LiveSocketDriver::forget(LiveConnection::SocketId id)
{
    std::erase_if(m_waiting, [id](const WaitingFrame& frame) { return frame.socket == id; });
    auto found = m_sockets.find(id);
    if (found == m_sockets.end())
        return;
    QWebSocket* socket = found->second->socket.release();
    socket->disconnect(this);
    socket->deleteLater();
    m_sockets.erase(found);
}
