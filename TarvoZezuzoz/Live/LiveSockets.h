#pragma once

// The live connection's WebSockets, on a thread of their own. A snapshot of thousands of tasks is a
// message of tens of megabytes that arrives in many frames, each read, unmasked, checked as UTF-8
// and added to the message as it comes: on the window's thread that work held the window for as
// long as the message took to arrive. Here the window hears only of whole messages and of sockets
// opened and ended, each socket's events in the order the socket saw them.

#include <QAbstractSocket>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QThread>

#include <map>
#include <memory>

class QWebSocket;

// Lives on the sockets' thread. The calls may come from any thread: each is carried out there, in
// the order called. The signals reach a receiver on another thread through queued connections.
class LiveSockets final : public QObject {
    Q_OBJECT

public:
    using Id = quint64;

    // `maximumMessageSize` bounds both a message and one of its frames.
    explicit LiveSockets(qint64 maximumMessageSize);
    ~LiveSockets() override;

    void open(Id id, const QNetworkRequest& request);
    // Closes with `code` and lets the socket go: nothing more is heard of it.
    void close(Id id, quint16 code);
    void send(Id id, const QString& text);
    void ping(Id id);
    // Lets a socket that has ended go, without a closing handshake.
    void drop(Id id);

signals:
    void opened(quint64 id);
    void textReceived(quint64 id, const QString& text);
    void binaryReceived(quint64 id);
    void pongReceived(quint64 id);
    // `description` is the socket's own account of what failed.
    void failed(quint64 id, QAbstractSocket::SocketError error, const QString& description);
    void ended(quint64 id, int closeCode, const QString& description);

private:
    void openHere(Id id, const QNetworkRequest& request);
    // The socket taken out of the map and no longer heard, or null for an unknown id.
    QWebSocket* release(Id id);

    const qint64 m_maximumMessageSize;
    // Touched only on the sockets' thread.
    std::map<Id, std::unique_ptr<QWebSocket>> m_sockets;
};

// The sockets' thread: started when made; on destruction it ends, with every socket still on it.
class LiveSocketThread {
public:
    explicit LiveSocketThread(qint64 maximumMessageSize);
    ~LiveSocketThread();
    LiveSocketThread(const LiveSocketThread&) = delete;
    LiveSocketThread& operator=(const LiveSocketThread&) = delete;

    LiveSockets& sockets() { return *m_sockets; }

private:
    QThread m_thread;
    LiveSockets* m_sockets;
};
