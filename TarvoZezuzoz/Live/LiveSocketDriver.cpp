#include <TarvoZezuzoz/Live/LiveSocketDriver.h>

#include <TarvoZezuzoz/Live/WebSocketParts.h>
#include <TarvoZezuzoz/Models/BackgroundWork.h>

#include <TarvoKit/Wire/ServerToClient.h>

#include <QWebSocketProtocol>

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
    // Events of a socket the driver has let go of may still be on their way: each handler asks
    // whether its socket is still held.
    LiveSockets* sockets = &m_socketThread.sockets();
    connect(sockets, &LiveSockets::opened, this, &LiveSocketDriver::socketOpened);
    connect(sockets, &LiveSockets::textReceived, this, &LiveSocketDriver::textArrived);
    connect(sockets, &LiveSockets::binaryReceived, this, [this](quint64 id) {
        if (m_sockets.contains(id))
            m_connection.binaryReceived(id);
    });
    connect(sockets, &LiveSockets::pongReceived, this, [this](quint64 id) {
        if (m_sockets.contains(id))
            m_connection.pongReceived(id);
    });
    connect(sockets, &LiveSockets::failed, this, &LiveSocketDriver::socketFailed);
    connect(sockets, &LiveSockets::ended, this, &LiveSocketDriver::socketClosed);
}

LiveSocketDriver::~LiveSocketDriver()
{
    m_socketThread.sockets().disconnect(this);
    for (auto& [id, socket] : m_sockets)
        socket->probe.cancel();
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
    m_sockets[id] = std::move(entry);
    m_socketThread.sockets().open(id, upgradeRequest(request));
}

void LiveSocketDriver::closeSocket(LiveConnection::SocketId id, std::uint16_t code)
{
    auto found = m_sockets.find(id);
    if (found == m_sockets.end())
        return;
    found->second->probe.cancel();
    m_sockets.erase(found);
    std::erase_if(m_waiting, [id](const WaitingFrame& frame) { return frame.socket == id; });
    m_socketThread.sockets().close(id, code);
}

// A socket the connection saw open takes the frame; it is written on the sockets' thread, and a
// socket that ends before then is heard of as ended, as one that ends with the frame unsent is.
void LiveSocketDriver::sendText(LiveConnection::SocketId id, const std::string& text)
{
    auto found = m_sockets.find(id);
    if (found == m_sockets.end() || !found->second->opened)
        return;
    m_socketThread.sockets().send(id, QString::fromStdString(text));
    m_lastSendTaken = true;
}

void LiveSocketDriver::ping(LiveConnection::SocketId id)
{
    if (auto found = m_sockets.find(id); found != m_sockets.end() && found->second->opened)
        m_socketThread.sockets().ping(id);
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

void LiveSocketDriver::socketOpened(LiveConnection::SocketId id)
{
    auto found = m_sockets.find(id);
    if (found == m_sockets.end())
        return;
    found->second->opened = true;
    m_connection.socketOpened(id);
}

// A socket that never opened was refused or never reached the factory: the plain request says which.
void LiveSocketDriver::socketFailed(LiveConnection::SocketId id, QAbstractSocket::SocketError error, const QString& description)
{
    auto found = m_sockets.find(id);
    if (found == m_sockets.end() || found->second->ended)
        return;
    Socket& entry = *found->second;
    entry.ended = true;
    const TransportError failure = transportError(error, description);
    // Qt reports a refused upgrade as a refused connection, so every socket that never opened asks.
    if (!entry.opened)
        return askWhyRefused(id, failure);
    forget(id);
    m_connection.socketEnded(id, LiveConnection::SocketEnd{std::nullopt, std::nullopt, failure});
}

void LiveSocketDriver::socketClosed(LiveConnection::SocketId id, int code, const QString& description)
{
    auto found = m_sockets.find(id);
    if (found == m_sockets.end() || found->second->ended)
        return;
    Socket& entry = *found->second;
    entry.ended = true;
    if (!entry.opened)
        return askWhyRefused(id, TransportError{TransportError::Code::connectionLost, description.toStdString()});
    LiveConnection::SocketEnd end;
    if (code != QWebSocketProtocol::CloseCodeAbnormalDisconnection && code != QWebSocketProtocol::CloseCodeNormal)
        end.closeCode = static_cast<std::uint16_t>(code);
    end.error = TransportError{TransportError::Code::connectionLost, description.toStdString()};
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
    if (!m_sockets.contains(id) || !m_connection.textArrived(id))
        return;
    const bool large = text.size() >= readAsideCharacters;
    if (!large && m_waiting.empty())
        return m_connection.frameRead(id, Wire::readServerFrame(text.toStdString()));
    WaitingFrame frame{id, {}, nullptr};
    if (large) {
        frame.reading = std::make_unique<QFutureWatcher<ReadFrame>>();
        connect(frame.reading.get(), &QFutureWatcherBase::finished, this, &LiveSocketDriver::readInTurn);
        frame.reading->setFuture(runInBackground([text, prepare = m_listener.preparation()] {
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
    if (m_sockets.erase(id) > 0)
        m_socketThread.sockets().drop(id);
}
