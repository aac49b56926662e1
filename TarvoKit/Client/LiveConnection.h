#pragma once

// The live link to a factory as a state machine: it decides when to open, replace and give up a
// socket, what the person is shown meanwhile, how long to wait before trying again, and when a
// new sign-in is needed. It owns no socket and no timer: its Driver opens sockets, sends, pings and
// keeps timers with whatever library the program uses, and reports back what happened. Sockets
// and timers carry the number they were started with, so a late report of a replaced socket or
// an outdated timer changes nothing. One thread: call it and drive it from the same one.

#include <TarvoKit/Client/HTTPTransport.h>
#include <TarvoKit/Wire/Forward.h>

#include <boost/url/url.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Wire {
struct ServerFrame;
}

class LiveConnection {
public:
    enum class Phase {
        // No factory, or signed out of it.
        signedOut,
        // A socket is opening after a sign-in or a fresh start.
        connecting,
        // The socket is open and subscribed; the factory's snapshot has not come yet.
        awaitingSnapshot,
        // The snapshot came: the feed is current.
        live,
        // The last socket failed; another is tried after `backOff(attempt)`.
        reconnecting,
        // The factory speaks another protocol than this app. Tried again after a minute.
        tooNew,
        // The factory refused the token (401) or revoked the access: only a new sign-in helps.
        signInNeeded,
    };

    struct Status {
        Phase phase = Phase::signedOut;
        // Failed attempts since the last snapshot.
        std::int64_t attempt = 0;
        // What the person is told, for `reconnecting` and `signInNeeded`.
        std::string reason;
        friend bool operator==(const Status&, const Status&) = default;
    };

    using SocketId = std::uint64_t;
    // `pongDeadline` runs from each ping until anything is heard from the factory.
    enum class Timer { reconnect, keepAlive, pongDeadline };
    // What became of a text handed to `send`.
    enum class Sending {
        // Not live: nothing is sent.
        refused,
        // Handed to the socket.
        written,
        // Kept while the factory has not answered the last ping or a new socket opens, and
        // written once the factory answers or the next socket is live.
        held,
    };

    // How a socket ended or failed to open.
    struct SocketEnd {
        // The close code of the factory's close frame, when it sent one.
        std::optional<std::uint16_t> closeCode;
        // The HTTP status of the answer to the upgrade request, when it was refused.
        std::optional<int> upgradeStatus;
        // What the network stack reported, when it reported anything.
        std::optional<TransportError> error;
    };

    // What the connection needs done; the program implements it with its socket library.
    class Driver {
    public:
        virtual ~Driver() = default;
        virtual void openSocket(SocketId socket, const HTTPRequest& request) = 0;
        // Closes with a close frame of that code; no report of its end is needed.
        virtual void closeSocket(SocketId socket, std::uint16_t code) = 0;
        virtual void sendText(SocketId socket, const std::string& text) = 0;
        virtual void ping(SocketId socket) = 0;
        // Calls timerFired(timer, ticket) after `delay`; starting a timer again replaces it.
        virtual void startTimer(Timer timer, std::chrono::milliseconds delay, std::uint64_t ticket) = 0;
        virtual void statusChanged(const Status& status) = 0;
        // A message read from the factory, to apply (FeedState::apply takes it by value).
        virtual void messageArrived(Wire::ServerToClient& message) = 0;
        // A frame that could not be read, with the reader's description, for the log; the frame is
        // skipped and the link stays as it was.
        virtual void frameUnreadable(const std::string& description) = 0;
        // Texts that were held to be sent and never will be, since the link first needs a new
        // sign-in: the program tells the person and takes back what it showed as sent.
        virtual void heldUnsent(const std::vector<std::string>& texts) = 0;
    };

    static constexpr std::uint16_t goingAway = 1001;
    // The factory's close code for a member whose access was revoked.
    static constexpr std::uint16_t revokedCloseCode = 4003;
    // The close code of a socket that refused a message larger than `maximumMessageSize`. The app
    // sends only small messages, so a socket ending so is one that could not take what it was sent.
    static constexpr std::uint16_t messageTooLargeCloseCode = 1009;
    static constexpr std::chrono::seconds keepAliveInterval{20};
    // A ping unanswered this long means a silent link: the socket is closed and replaced.
    static constexpr std::chrono::seconds pongTimeout{10};
    static constexpr std::chrono::seconds tooNewRetry{60};
    static constexpr std::chrono::seconds catchUpSilence{45};
    static constexpr std::size_t maximumMessageSize = 64 * 1024 * 1024;

    // The wait before attempt `attempt` (from 1): 2, 4, 8, 16 seconds, then 30.
    static std::chrono::seconds backOff(std::int64_t attempt);

    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit LiveConnection(Driver& driver, Clock clock = &std::chrono::steady_clock::now);

    const Status& status() const { return m_status; }
    bool signedIn() const { return m_server.has_value(); }

    // Takes a factory's address and token and connects, starting afresh.
    void signIn(boost::urls::url server, std::string token);
    void signOut();
    // Replaces the socket with a new one. Does nothing without a factory.
    void connect();
    // After waking (`force`) or coming to the front: reconnects at once when forced or when the
    // factory has been silent for longer than `catchUpSilence`.
    void catchUp(bool force);
    // Sends a client message's text, only while the feed is live.
    Sending send(const std::string& text);
    // Texts held while a ping waits for its answer.
    std::size_t heldCount() const { return m_held.size(); }

    // Reports of the driver.
    void socketOpened(SocketId socket);
    void textReceived(SocketId socket, std::string_view text);
    // A text frame read in two steps, for a driver that reads large frames away from its own
    // thread: its arrival, which counts as hearing from the factory (false for a socket no longer
    // current, whose frame is then not worth reading), and later the frame as read, dropped when its
    // socket is no longer current by then.
    bool textArrived(SocketId socket);
    void frameRead(SocketId socket, Wire::ServerFrame frame);
    void binaryReceived(SocketId socket);
    void pongReceived(SocketId socket);
    void socketEnded(SocketId socket, const SocketEnd& end);
    void timerFired(Timer timer, std::uint64_t ticket);

private:
    bool current(SocketId socket) const { return socket != 0 && socket == m_socket; }
    void closeCurrent();
    void setStatus(Status status);
    void heard() { m_lastHeard = m_clock(); }
    // Anything from the current socket answers an outstanding ping.
    void answered();
    void ping();
    void linkSilent();
    void sendHeld();
    void retry(std::string reason);
    void tooNew(const std::string& description);
    void needSignIn(std::string reason);

    Driver& m_driver;
    Clock m_clock;
    std::optional<boost::urls::url> m_server;
    std::string m_token;
    Status m_status;
    // Numbers each socket; only grows.
    std::uint64_t m_generation = 0;
    // The current socket's number, 0 when there is none.
    SocketId m_socket = 0;
    bool m_socketOpen = false;
    bool m_awaitingPong = false;
    std::vector<std::string> m_held;
    std::chrono::steady_clock::time_point m_lastHeard;
};
