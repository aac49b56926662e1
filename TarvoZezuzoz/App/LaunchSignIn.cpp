#include "LaunchSignIn.h"

#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <QPointer>
#include <QSysInfo>

LaunchSignIn::LaunchSignIn(ZezuzozClient& client, HTTPTransport& transport, std::function<void(const std::string&)> report,
                           std::function<void()> signedIn, QObject* parent)
    : QObject(parent), m_client(client), m_transport(transport), m_report(std::move(report)), m_signedIn(std::move(signedIn))
{
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &LaunchSignIn::poll);
}

LaunchSignIn::~LaunchSignIn()
{
    m_call.cancel();
}

bool LaunchSignIn::start(std::string_view typed)
{
    const std::optional<boost::urls::url> server = ZezuzozAPI::serverURL(typed);
    if (!server) {
        m_report("Couldn't sign in: \"" + std::string(typed) + "\" is not a factory address.");
        return false;
    }
    m_server = *server;
    m_host = std::string(m_server.encoded_host());
    m_call = ZezuzozAPI::startDeviceFlow(m_transport, m_server,
                                         [this](ZezuzozAPI::Result<ZezuzozAPI::DeviceCode> code) { started(std::move(code)); });
    return true;
}

void LaunchSignIn::started(ZezuzozAPI::Result<ZezuzozAPI::DeviceCode> code)
{
    if (!code)
        return fail(ZezuzozAPI::describe(code.error()));
    m_code = std::move(*code);
    m_expires = std::chrono::steady_clock::now() + std::chrono::seconds(m_code.expiresIn);
    m_report("To sign in to " + m_host + ", open " + m_code.verificationUri + " and enter the code " + m_code.userCode + ".");
    poll();
}

void LaunchSignIn::poll()
{
    if (std::chrono::steady_clock::now() >= m_expires)
        return fail("the code expired before it was approved.");
    m_call = ZezuzozAPI::pollDeviceFlow(m_transport, m_server, m_code.deviceCode, QSysInfo::machineHostName().toStdString(),
                                        [this](ZezuzozAPI::Result<std::optional<ZezuzozAPI::SignInResult>> result) {
                                            polled(std::move(result));
                                        });
}

void LaunchSignIn::polled(ZezuzozAPI::Result<std::optional<ZezuzozAPI::SignInResult>> result)
{
    if (!result)
        return fail(ZezuzozAPI::describe(result.error()));
    if (!*result) {
        m_poll.start(std::chrono::duration_cast<std::chrono::milliseconds>(m_code.pollInterval()));
        return;
    }
    ZezuzozAPI::SignInResult signedIn = std::move(**result);
    signedIn.server = m_server;
    // The keyring may answer after this launch's sign-in has gone with a quitting app.
    m_client.signIn(std::move(signedIn), [self = QPointer(this)](Keychain::Result<void> kept) {
        if (!self)
            return;
        self->kept(kept);
    });
}

void LaunchSignIn::kept(const Keychain::Result<void>& kept)
{
    if (!kept)
        return fail("the keyring did not keep the sign-in: " + kept.error().message);
    m_report("Signed in to " + m_host + ".");
    if (m_signedIn)
        m_signedIn();
}

void LaunchSignIn::fail(const std::string& why)
{
    m_report("Couldn't sign in to " + m_host + ": " + why);
}
