#pragma once

// The kit's live connection driven with Qt: one QWebSocket per socket the connection opens, on the
// sockets' own thread (LiveSockets), its timers through LiveTimers, and, when an upgrade is
// refused, one plain HTTP request to the same address with the same token, since QWebSocket does
// not say which status refused it: that answer tells an expired sign-in (401) from a factory that
// is down or failing.
//
// A large frame (a snapshot of thousands of tasks is tens of megabytes) is read on a worker
// thread, so that the window does not freeze while it is read. The frames that arrive behind it
// wait for it, so that the connection hears every frame in the order sent; a frame read for a
// socket that has since closed (a reconnect, a switch of factory, a sign-out) is dropped.

#include <TarvoZezuzoz/Live/LiveSockets.h>
#include <TarvoZezuzoz/Live/LiveTimers.h>

#include <TarvoKit/Client/HTTPTransport.h>
#include <TarvoKit/Client/LiveConnection.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <QAbstractSocket>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
        // Messages held for sending that will not go out: the link needs a new sign-in first.
        virtual void connectionHeldUnsent(const std::vector<std::string>& texts) = 0;
        // Work on a message read on a worker thread that can be done there too, so that less is
        // left for the listener's thread: asked on the listener's thread when the frame arrives,
        // run on the worker once the frame is read. What it makes is handed over with the message
        // through `preparedForMessage`. It may take parts out of the message that it hands over
        // instead.
        using Preparation = std::function<std::any(Wire::ServerToClient& message)>;
        virtual Preparation preparation() { return {}; }
    };

    // While `connectionMessage` runs: what the listener's preparation made for this message; empty
    // for a message read on the listener's thread.
    std::any& preparedForMessage() { return m_prepared; }

    LiveSocketDriver(Listener& listener, LiveTimers& timers, HTTPTransport& transport, QObject* parent = nullptr);
    ~LiveSocketDriver() override;

    LiveConnection& connection() { return m_connection; }
    const LiveConnection& connection() const { return m_connection; }

    // Frames of at least this many characters are read on a worker thread.
    static constexpr qsizetype readAsideCharacters = 256 * 1024;

    // `held`: kept until the factory answers again, on this socket or the next live one.
    enum class Sent { notLive, handedOver, held, failed };
    // Sends one text frame on the current socket, only while the connection is live.
    Sent sendText(const std::string& text);

private:
    struct Socket;
    struct ReadFrame {
        Wire::ServerFrame frame;
        std::any prepared;
    };
    // A frame waiting for its turn: read on a worker, or read here when the frames before it are done.
    struct WaitingFrame {
        LiveConnection::SocketId socket = 0;
        QString text;
        std::unique_ptr<QFutureWatcher<ReadFrame>> reading;
    };

    void openSocket(LiveConnection::SocketId socket, const HTTPRequest& request) override;
    void closeSocket(LiveConnection::SocketId socket, std::uint16_t code) override;
    void sendText(LiveConnection::SocketId socket, const std::string& text) override;
    void ping(LiveConnection::SocketId socket) override;
    void startTimer(LiveConnection::Timer timer, std::chrono::milliseconds delay, std::uint64_t ticket) override;
    void statusChanged(const LiveConnection::Status& status) override;
    void messageArrived(Wire::ServerToClient& message) override;
    void frameUnreadable(const std::string& description) override;
    void heldUnsent(const std::vector<std::string>& texts) override;

    void socketOpened(LiveConnection::SocketId id);
    void socketFailed(LiveConnection::SocketId id, QAbstractSocket::SocketError error, const QString& description);
    void socketClosed(LiveConnection::SocketId id, int closeCode, const QString& description);
    void askWhyRefused(LiveConnection::SocketId id, TransportError error);
    void forget(LiveConnection::SocketId id);
    void textArrived(LiveConnection::SocketId id, const QString& text);
    // Hands the frames at the front that are read to the connection, in order.
    void readInTurn();

    Listener& m_listener;
    LiveTimers& m_timers;
    HTTPTransport& m_transport;
    LiveConnection m_connection;
    std::map<LiveConnection::SocketId, std::unique_ptr<Socket>> m_sockets;
    bool m_lastSendTaken = false;
    std::deque<WaitingFrame> m_waiting;
    std::any m_prepared;
    // Declared last, so it goes first: the sockets' thread has ended before the rest of the driver goes.
    LiveSocketThread m_socketThread{static_cast<qint64>(LiveConnection::maximumMessageSize)};
};
