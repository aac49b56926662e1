#pragma once

// The signals of the app state's client that a view redraws on, connected again whenever the
// state's client changes (a sign-in after the view opened is followed too). Each signal, and each
// change of client, calls `changed`; nothing is called once `context` is gone.

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <vector>

class AppState;
class QObject;
class ZezuzozClient;

class ClientFollow final {
public:
    using Signal = void (ZezuzozClient::*)();

    ClientFollow(AppState& state, QObject& context, std::vector<Signal> watched, std::function<void()> changed);
    ClientFollow(const ClientFollow&) = delete;
    ClientFollow& operator=(const ClientFollow&) = delete;

    ZezuzozClient* client() const { return m_client; }

private:
    void follow();

    AppState& m_state;
    QObject& m_context;
    std::vector<Signal> m_signals;
    std::function<void()> m_changed;
    QPointer<ZezuzozClient> m_client;
    std::vector<QMetaObject::Connection> m_connections;
};
