#pragma once

// The kit's live connection driven with Qt: one QWebSocket per socket the connection opens, its
// timers through LiveTimers, and, when an upgrade is refused, one plain HTTP request to the same
// address with the same token, since QWebSocket does not say which status refused it: that
// answer tells an expired sign-in (401) from a factory that is down or failing.

#include <TarvoZezuzoz/Live/LiveTimers.h>

#include <TarvoKit/Client/HTTPTransport.h>
#include <TarvoKit/Client/LiveConnection.h>

#include <QAbstractSocket>
#include <QObject>

#include <map>
#include <memory>

class QWebSocket;

class LiveSocketDriver final : public QObject, private LiveConnection::Driver {
    Q_OBJECT

public:
    // What the owner hears of the connection.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void connectionStatusChanged(const LiveConnection::Status& status) = 0;
        virtual void connectionMessage(Wire::ServerToClient& message) = 0;
        virtual void connectionUnreadableFrame(const std::string& description) = 0;
    };

    LiveSocketDriver(Listener& listener, LiveTimers& timers, HTTPTransport& transport, QObject* parent = nullptr);
    ~LiveSocketDriver() override;

    LiveConnection& connection() { return m_connection; }
    const LiveConnection& connection() const { return m_connection; }

    // `held`: kept until the factory answers again, on this socket or the next live one.
    enum class Sent { notLive, handedOver, held, failed };
    // Sends one text frame on the current socket, only while the connection is live.
    Sent sendText(const std::string& text);

private:
    struct Socket;

    void openSocket(LiveConnection::SocketId socket, const HTTPRequest& request) override;
    void closeSocket(LiveConnection::SocketId socket, std::uint16_t code) override;
    void sendText(LiveConnection::SocketId socket, const std::string& text) override;
    void ping(LiveConnection::SocketId socket) override;
    void startTimer(LiveConnection::Timer timer, std::chrono::milliseconds delay, std::uint64_t ticket) override;
    void statusChanged(const LiveConnection::Status& status) override;
    void messageArrived(Wire::ServerToClient& message) override;
    void frameUnreadable(const std::string& description) override;

    void socketFailed(LiveConnection::SocketId id, QAbstractSocket::SocketError error);
    void socketClosed(LiveConnection::SocketId id);
    void askWhyRefused(LiveConnection::SocketId id, TransportError error);
    void forget(LiveConnection::SocketId id);

    Listener& m_listener;
    LiveTimers& m_timers;
    HTTPTransport& m_transport;
    LiveConnection m_connection;
    std::map<LiveConnection::SocketId, std::unique_ptr<Socket>> m_sockets;
    bool m_lastSendTaken = false;
};
