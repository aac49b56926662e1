#pragma once

// A sign-in started from the command line ("-signInTo <address>"), for a machine driven without
// a person at the window: the factory's device-code sign-in, its code and page written to the
// standard error for the person to approve elsewhere, then the token handed to the client, which
// keeps it in the desktop's secret store. Only the address comes from the command line, never a
// token.

#include <TarvoKit/Client/HTTPTransport.h>
#include <TarvoKit/Client/Keychain.h>
#include <TarvoKit/Client/ZezuzozAPI.h>

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>

class ZezuzozClient;

class LaunchSignIn final : public QObject {
    Q_OBJECT

public:
    static constexpr std::string_view argumentKey = "signInTo";

    // `report` hears every line meant for the person; `signedIn` runs once the token is kept.
    LaunchSignIn(ZezuzozClient& client, HTTPTransport& transport, std::function<void(const std::string&)> report,
                 std::function<void()> signedIn, QObject* parent = nullptr);
    ~LaunchSignIn() override;

    // Starts the sign-in at the typed address; false, with a line reported, when it is unusable.
    bool start(std::string_view typed);

private:
    void started(ZezuzozAPI::Result<ZezuzozAPI::DeviceCode> code);
    void poll();
    void polled(ZezuzozAPI::Result<std::optional<ZezuzozAPI::SignInResult>> result);
    void kept(const Keychain::Result<void>& kept);
    void fail(const std::string& why);

    ZezuzozClient& m_client;
    HTTPTransport& m_transport;
    std::function<void(const std::string&)> m_report;
    std::function<void()> m_signedIn;
    boost::urls::url m_server;
    std::string m_host;
    ZezuzozAPI::DeviceCode m_code;
    std::chrono::steady_clock::time_point m_expires;
    HTTPCall m_call;
    QTimer m_poll;
};
