#include <TarvoKit/Client/LiveConnection.h>

#include <TarvoKit/Client/ZezuzozAPI.h>
#include <TarvoKit/Wire/OutboundMessage.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr std::string_view signInExpired = "Your sign-in expired.";
constexpr std::string_view accessRevoked = "Your access to this factory was revoked.";
constexpr std::string_view insecureAddress = "This factory's address isn't secure: use an https address.";
// The whole organisation comes as the first message, so a message too large before the link is
// live is its snapshot.
constexpr std::string_view snapshotTooLarge = "This factory's snapshot is larger than the 64 MiB the app reads in one message.";
constexpr std::string_view messageTooLarge = "This factory sent a message larger than the 64 MiB the app reads in one message.";

} // namespace

std::chrono::seconds LiveConnection::backOff(std::int64_t attempt)
{
    const double seconds = std::min(std::pow(2.0, static_cast<double>(std::clamp<std::int64_t>(attempt, 0, 5))), 30.0);
    return std::chrono::seconds(static_cast<std::int64_t>(seconds));
}

LiveConnection::LiveConnection(Driver& driver, Clock clock) : m_driver(driver), m_clock(std::move(clock)), m_lastHeard(m_clock())
{
}

void LiveConnection::signIn(boost::urls::url server, std::string token)
{
    m_held.clear();
    m_server = std::move(server);
    m_token = std::move(token);
    setStatus(Status{Phase::connecting, 0, {}});
    connect();
}

void LiveConnection::signOut()
{
    closeCurrent();
    ++m_generation;
    m_held.clear();
    m_server.reset();
    m_token.clear();
    setStatus(Status{Phase::signedOut, 0, {}});
}

void LiveConnection::connect()
{
    if (!m_server)
        return;
    closeCurrent();
    const std::uint64_t generation = ++m_generation;
    if (m_status.phase != Phase::live && m_status.phase != Phase::tooNew && m_status.attempt == 0)
        setStatus(Status{Phase::connecting, 0, {}});
    const boost::urls::url address = ZezuzozAPI::websocketURL(*m_server, {"client", "connect"});
    // The token never travels in clear to a host beyond this machine and the local network.
    if (!ZezuzozAPI::carriesCredentials(address))
        return needSignIn(std::string(insecureAddress));
    HTTPRequest request;
    request.url = std::string(address.buffer());
    request.timeout = std::chrono::seconds(60);
    request.headers.emplace_back("Authorization", "Bearer " + m_token);
    m_socket = generation;
    heard();
    m_driver.openSocket(m_socket, request);
    m_driver.startTimer(Timer::keepAlive, keepAliveInterval, generation);
}

void LiveConnection::catchUp(bool force)
{
    if (!m_server)
        return;
    if (!force && m_clock() - m_lastHeard <= catchUpSilence)
        return;
    m_status.attempt = 0;
    connect();
}

LiveConnection::Sending LiveConnection::send(const std::string& text)
{
    if (m_status.phase != Phase::live || m_socket == 0)
        return Sending::refused;
    // Behind texts already held, on a link that may be dead, or while a catch-up's new socket
    // opens, a text waits its turn.
    if (m_awaitingPong || !m_socketOpen || !m_held.empty()) {
        m_held.push_back(text);
        return Sending::held;
    }
    m_driver.sendText(m_socket, text);
    return Sending::written;
}

void LiveConnection::socketOpened(SocketId socket)
{
    if (!current(socket))
        return;
    heard();
    m_socketOpen = true;
    m_driver.sendText(socket, Wire::outbound(Wire::ClientMessageSubscribe{}).value());
    if (m_status.phase == Phase::connecting)
        setStatus(Status{Phase::awaitingSnapshot, 0, {}});
}

void LiveConnection::textReceived(SocketId socket, std::string_view text)
{
    if (textArrived(socket))
        frameRead(socket, Wire::readServerFrame(text));
}

bool LiveConnection::textArrived(SocketId socket)
{
    if (!current(socket))
        return false;
    answered();
    return true;
}

void LiveConnection::frameRead(SocketId socket, Wire::ServerFrame frame)
{
    if (!current(socket))
        return;
    switch (frame.status) {
    case Wire::ServerFrame::Status::message:
    case Wire::ServerFrame::Status::unknownKind:
        break;
    // One frame that does not read is a fault of that frame: it is logged and the link goes on.
    // Only a factory that says it speaks another protocol is newer than this app.
    case Wire::ServerFrame::Status::malformedFrame:
    case Wire::ServerFrame::Status::malformedPayload:
        return m_driver.frameUnreadable(frame.error ? frame.error->message() : std::string("unreadable frame"));
    case Wire::ServerFrame::Status::otherProtocol:
        return tooNew("the factory speaks protocol " + std::to_string(frame.protocolVersion.value_or(0)));
    }
    const bool snapshot = frame.message->get<Wire::ServerToClientSnapshot>() != nullptr;
    if (snapshot)
        setStatus(Status{Phase::live, 0, {}});
    m_driver.messageArrived(*frame.message);
    if (snapshot)
        sendHeld();
}

void LiveConnection::binaryReceived(SocketId socket)
{
    if (current(socket))
        answered();
}

void LiveConnection::pongReceived(SocketId socket)
{
    if (current(socket))
        answered();
}

void LiveConnection::answered()
{
    heard();
    if (!m_awaitingPong)
        return;
    m_awaitingPong = false;
    sendHeld();
}

void LiveConnection::ping()
{
    if (!m_socketOpen)
        return;
    m_driver.ping(m_socket);
    if (m_awaitingPong)
        return;
    m_awaitingPong = true;
    m_driver.startTimer(Timer::pongDeadline, pongTimeout, m_generation);
}

// A socket the factory stopped answering may look open for a long time: it is closed and
// replaced, and what waited for it goes out on the next live socket.
void LiveConnection::linkSilent()
{
    if (!m_awaitingPong || m_socket == 0)
        return;
    closeCurrent();
    retry(ZezuzozAPI::describe(TransportError{TransportError::Code::connectionLost, {}}));
}

void LiveConnection::sendHeld()
{
    if (m_status.phase != Phase::live || m_socket == 0 || !m_socketOpen || m_awaitingPong)
        return;
    std::vector<std::string> held = std::move(m_held);
    m_held.clear();
    for (const std::string& text : held)
        m_driver.sendText(m_socket, text);
}

void LiveConnection::socketEnded(SocketId socket, const SocketEnd& end)
{
    if (!current(socket))
        return;
    m_socketOpen = false;
    m_awaitingPong = false;
    if (end.upgradeStatus == 401)
        return needSignIn(std::string(signInExpired));
    if (end.closeCode == revokedCloseCode)
        return needSignIn(std::string(accessRevoked));
    // Asked again, the factory may have less to send by then: the retry keeps its back-off.
    if (end.closeCode == messageTooLargeCloseCode)
        return retry(std::string(m_status.phase == Phase::live ? messageTooLarge : snapshotTooLarge));
    const ZezuzozAPI::Failure failure = end.error.value_or(TransportError{TransportError::Code::connectionLost, {}});
    std::string reason = ZezuzozAPI::describe(failure, end.upgradeStatus);
    if (end.upgradeStatus && !end.error)
        reason = "The server answered " + std::to_string(*end.upgradeStatus) + ".";
    retry(std::move(reason));
}

void LiveConnection::timerFired(Timer timer, std::uint64_t ticket)
{
    if (ticket != m_generation)
        return;
    switch (timer) {
    case Timer::reconnect:
        connect();
        return;
    case Timer::keepAlive:
        if (m_socket == 0)
            return;
        ping();
        m_driver.startTimer(Timer::keepAlive, keepAliveInterval, ticket);
        return;
    case Timer::pongDeadline:
        linkSilent();
        return;
    }
}

void LiveConnection::closeCurrent()
{
    if (m_socket == 0)
        return;
    m_driver.closeSocket(m_socket, goingAway);
    m_socket = 0;
    m_socketOpen = false;
    m_awaitingPong = false;
}

void LiveConnection::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = std::move(status);
    m_driver.statusChanged(m_status);
}

// The dead socket stays current until the next connect replaces it, so its pings stop with it.
void LiveConnection::retry(std::string reason)
{
    const std::int64_t attempt = m_status.attempt + 1;
    setStatus(Status{Phase::reconnecting, attempt, std::move(reason)});
    m_driver.startTimer(Timer::reconnect, backOff(attempt), m_generation);
}

void LiveConnection::tooNew(const std::string& description)
{
    m_driver.frameUnreadable(description);
    closeCurrent();
    setStatus(Status{Phase::tooNew, m_status.attempt, {}});
    m_driver.startTimer(Timer::reconnect, tooNewRetry, m_generation);
}

// Trying again with the same token cannot help, so no timer is started.
void LiveConnection::needSignIn(std::string reason)
{
    const std::vector<std::string> held = std::exchange(m_held, {});
    closeCurrent();
    ++m_generation;
    setStatus(Status{Phase::signInNeeded, m_status.attempt, std::move(reason)});
    if (!held.empty())
        m_driver.heldUnsent(held);
}
