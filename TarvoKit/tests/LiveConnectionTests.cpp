#include <TarvoKit/Client/LiveConnection.h>
#include <TarvoKit/Wire/Protocol.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <testing/FakeFactory.h>

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/url/url_view.hpp>

#include <algorithm>
#include <atomic>
#include <deque>
#include <iterator>
#include <map>
#include <memory>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Phase = LiveConnection::Phase;
using Timer = LiveConnection::Timer;
using tarvo::fake::Endpoint;
using tarvo::fake::FakeSocket;

struct StartedTimer {
    Timer timer;
    std::chrono::milliseconds delay;
    std::uint64_t ticket;
};

// Records what a connection asks of its driver; the socket side is left to subclasses.
class RecordingDriver : public LiveConnection::Driver {
public:
    void closeSocket(LiveConnection::SocketId socket, std::uint16_t code) override { closed.emplace_back(socket, code); }
    void startTimer(Timer timer, std::chrono::milliseconds delay, std::uint64_t ticket) override
    {
        timers.push_back({timer, delay, ticket});
    }
    void statusChanged(const LiveConnection::Status& status) override { statuses.push_back(status); }
    void messageArrived(Wire::ServerToClient& message) override { kinds.emplace_back(message.kind()); }
    void frameUnreadable(const std::string& description) override { unreadable.push_back(description); }
    void heldUnsent(const std::vector<std::string>& texts) override { std::ranges::copy(texts, std::back_inserter(unsent)); }

    // The latest timer of that kind, as the driver would keep it.
    std::optional<StartedTimer> timer(Timer timer) const
    {
        for (auto it = timers.rbegin(); it != timers.rend(); ++it)
            if (it->timer == timer)
                return *it;
        return std::nullopt;
    }

    std::vector<std::pair<LiveConnection::SocketId, std::uint16_t>> closed;
    std::vector<StartedTimer> timers;
    std::vector<LiveConnection::Status> statuses;
    std::vector<std::string> kinds;
    std::vector<std::string> unreadable;
    std::vector<std::string> unsent;
};

// Opens real WebSockets with Beast on an io_context that the test runs itself, on its own thread,
// so the connection is only ever called from that thread. Timers are recorded, and the test fires
// them: the waits themselves are the driver's business, not the connection's.
class BeastDriver final : public RecordingDriver {
public:
    BeastDriver() : connection(*this) {}

    void openSocket(LiveConnection::SocketId id, const HTTPRequest& request) override
    {
        opened.push_back(request);
        const boost::urls::url_view url(request.url);
        auto session = std::make_shared<Session>(io);
        m_sessions[id] = session;
        const tcp::endpoint endpoint(asio::ip::make_address(url.host()), url.port_number());
        const std::string host = std::string(url.host()) + ":" + std::string(url.port());
        const std::string target(url.encoded_path());
        session->ws.next_layer().async_connect(endpoint, [this, id, session, request, host, target](beast::error_code error) {
            if (error)
                return ended(id, *session, error);
            session->ws.read_message_max(LiveConnection::maximumMessageSize);
            session->ws.set_option(websocket::stream_base::decorator(
                [auth = request.header("Authorization").value_or("")](websocket::request_type& upgrade) {
                    upgrade.set(beast::http::field::authorization, auth);
                }));
            session->ws.control_callback([this, id](websocket::frame_type kind, beast::string_view) {
                if (kind == websocket::frame_type::pong)
                    connection.pongReceived(id);
            });
            session->ws.async_handshake(session->response, host, target,
                                        [this, id, session](beast::error_code handshake) {
                                            if (handshake)
                                                return ended(id, *session, handshake);
                                            session->open = true;
                                            connection.socketOpened(id);
                                            read(id, session);
                                        });
        });
    }

    void closeSocket(LiveConnection::SocketId id, std::uint16_t code) override
    {
        RecordingDriver::closeSocket(id, code);
        const auto found = m_sessions.find(id);
        if (found == m_sessions.end())
            return;
        auto session = found->second;
        session->closing = true;
        if (!session->open)
            return beast::close_socket(beast::get_lowest_layer(session->ws));
        session->closeCode = code;
        if (!session->writing)
            session->ws.async_close(code, [session](beast::error_code) {});
    }

    void sendText(LiveConnection::SocketId id, const std::string& text) override
    {
        const auto found = m_sessions.find(id);
        if (found == m_sessions.end())
            return;
        found->second->outbox.push_back(text);
        write(found->second);
    }

    void ping(LiveConnection::SocketId id) override
    {
        ++pings;
        const auto found = m_sessions.find(id);
        if (found != m_sessions.end() && found->second->open && !found->second->writing)
            found->second->ws.async_ping({}, [session = found->second](beast::error_code) {});
    }

    // Runs the io_context until `done` holds, for at most ten seconds.
    bool driveUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            io.run_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    bool driveUntilPhase(Phase phase)
    {
        return driveUntil([&] { return connection.status().phase == phase; });
    }

    void fire(Timer timer)
    {
        const auto started = this->timer(timer);
        ASSERT_TRUE(started);
        connection.timerFired(timer, started->ticket);
    }

    asio::io_context io;
    // Keeps `io` running between sockets, when no operation is pending.
    asio::executor_work_guard<asio::io_context::executor_type> busy = asio::make_work_guard(io);
    LiveConnection connection;
    std::vector<HTTPRequest> opened;
    int pings = 0;

private:
    struct Session {
        explicit Session(asio::io_context& context) : ws(context) {}
        websocket::stream<tcp::socket> ws;
        websocket::response_type response;
        beast::flat_buffer buffer;
        std::deque<std::string> outbox;
        bool open = false;
        bool writing = false;
        bool closing = false;
        std::optional<std::uint16_t> closeCode;
    };

    void read(LiveConnection::SocketId id, std::shared_ptr<Session> session)
    {
        session->ws.async_read(session->buffer, [this, id, session](beast::error_code error, std::size_t) {
            if (error)
                return ended(id, *session, error);
            const std::string text = beast::buffers_to_string(session->buffer.data());
            session->buffer.consume(session->buffer.size());
            if (session->ws.got_text())
                connection.textReceived(id, text);
            else
                connection.binaryReceived(id);
            read(id, session);
        });
    }

    void write(std::shared_ptr<Session> session)
    {
        if (session->writing || session->outbox.empty() || !session->open)
            return;
        session->writing = true;
        session->ws.text(true);
        session->ws.async_write(asio::buffer(session->outbox.front()), [this, session](beast::error_code error, std::size_t) {
            session->writing = false;
            session->outbox.pop_front();
            if (session->closeCode)
                return session->ws.async_close(*session->closeCode, [session](beast::error_code) {});
            if (!error)
                write(session);
        });
    }

    void ended(LiveConnection::SocketId id, Session& session, beast::error_code error)
    {
        if (session.closing)
            return;
        session.closing = true;
        LiveConnection::SocketEnd end;
        if (error == websocket::error::closed)
            end.closeCode = session.ws.reason().code;
        const unsigned status = session.response.result_int();
        if (status != 0 && status != 101)
            end.upgradeStatus = static_cast<int>(status);
        else
            end.error = TransportError{TransportError::Code::connectionLost, error.message()};
        connection.socketEnded(id, end);
    }

    std::map<LiveConnection::SocketId, std::shared_ptr<Session>> m_sessions;
};

std::string snapshotText(std::uint32_t protocol = Wire::protocolVersion)
{
    Wire::ServerToClientSnapshot snapshot;
    snapshot.org = "acme";
    snapshot.me.login = "tester";
    snapshot.protocolVersion = protocol;
    return Wire::encodeJSON(Wire::ServerToClient(std::move(snapshot))).value();
}

class LiveAgainstFactory : public ::testing::Test {
protected:
    void SetUp() override
    {
        factory.addMemberToken("member-token");
        factory.onConnect(Endpoint::Client, [this](FakeSocket) { ++accepted; });
    }

    void signIn() { driver.connection.signIn(boost::urls::url(factory.baseUrl()), "member-token"); }

    // The next socket the factory accepted, once the connection has it open.
    FakeSocket nextSocket()
    {
        const std::size_t before = sockets.size();
        EXPECT_TRUE(driver.driveUntil([&] { return accepted > before; }));
        auto socket = factory.waitForConnection(Endpoint::Client);
        EXPECT_TRUE(socket) << socket.error();
        sockets.push_back(*socket);
        EXPECT_TRUE(driver.driveUntil([&] { return !sockets.back().frames().empty(); })) << "no subscription";
        return sockets.back();
    }

    tarvo::fake::FakeFactory factory;
    BeastDriver driver;
    std::vector<FakeSocket> sockets;
    std::atomic<std::size_t> accepted = 0;
};

TEST_F(LiveAgainstFactory, SubscribesAndGoesLiveWithTheSnapshot)
{
    signIn();
    EXPECT_EQ(driver.connection.status().phase, Phase::connecting);
    FakeSocket socket = nextSocket();
    EXPECT_EQ(socket.upgrade().path, "/client/connect");
    EXPECT_EQ(socket.upgrade().bearer(), "member-token");
    EXPECT_EQ(socket.frames().front().data, R"({"type":"subscribe"})");
    EXPECT_EQ(driver.connection.status().phase, Phase::awaitingSnapshot);
    EXPECT_EQ(driver.connection.send(R"({"type":"presence"})"), LiveConnection::Sending::refused)
        << "nothing is sent before the snapshot";

    socket.sendText(R"({"type":"brand.new","x":1})");
    socket.sendText(snapshotText());
    socket.sendText(R"({"type":"toast","text":"Merged"})");
    ASSERT_TRUE(driver.driveUntil([&] { return driver.kinds.size() == 3; }));
    EXPECT_EQ(driver.kinds, (std::vector<std::string>{"brand.new", "snapshot", "toast"}));
    EXPECT_EQ(driver.connection.status(), (LiveConnection::Status{Phase::live, 0, {}}));

    ASSERT_EQ(driver.connection.send(R"({"type":"presence"})"), LiveConnection::Sending::written);
    ASSERT_TRUE(driver.driveUntil([&] { return socket.frames().size() == 2; }));
    EXPECT_EQ(socket.frames().back().data, R"({"type":"presence"})");

    driver.fire(Timer::keepAlive);
    EXPECT_EQ(driver.pings, 1);
    EXPECT_EQ(driver.timer(Timer::keepAlive)->delay, LiveConnection::keepAliveInterval);
}

struct EndCase {
    const char* name;
    // Refuses the upgrade with this answer instead of accepting it.
    std::optional<tarvo::fake::Reply> refusal;
    // What the factory does on the open socket.
    std::function<void(const FakeSocket&)> act;
    LiveConnection::Status expected;
    // The wait before the next attempt, none when only a new sign-in helps.
    std::optional<std::chrono::milliseconds> retryAfter;
};

class SocketEnds : public LiveAgainstFactory, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SocketEnds, DecideWhatComesNext)
{
    const EndCase& c = GetParam();
    if (c.refusal)
        factory.rejectNext(Endpoint::Client, *c.refusal);
    signIn();
    if (c.act) {
        FakeSocket socket = nextSocket();
        c.act(socket);
    }
    ASSERT_TRUE(driver.driveUntilPhase(c.expected.phase)) << "still " << static_cast<int>(driver.connection.status().phase);
    EXPECT_EQ(driver.connection.status(), c.expected);
    const auto retry = driver.timer(Timer::reconnect);
    EXPECT_EQ(retry ? std::optional(retry->delay) : std::nullopt, c.retryAfter);
    if (c.expected.phase == Phase::tooNew) {
        EXPECT_EQ(driver.unreadable.size(), 1u);
        ASSERT_TRUE(driver.driveUntil([&] { return !sockets.back().isOpen(); }));
        const auto closed = sockets.back().waitClosed();
        ASSERT_TRUE(closed) << closed.error();
        EXPECT_EQ(closed->code, LiveConnection::goingAway);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Factory, SocketEnds,
    ::testing::Values(
        EndCase{"expiredToken", tarvo::fake::Reply::text(401, "unauthorized"), {},
                {Phase::signInNeeded, 0, "Your sign-in expired."}, std::nullopt},
        EndCase{"revoked", std::nullopt, [](const FakeSocket& s) { s.closeWith(tarvo::fake::kCloseRevoked, "revoked"); },
                {Phase::signInNeeded, 0, "Your access to this factory was revoked."}, std::nullopt},
        EndCase{"serverError", tarvo::fake::Reply::text(500, "boom"), {},
                {Phase::reconnecting, 1, "The server answered 500."}, std::chrono::seconds(2)},
        EndCase{"dropped", std::nullopt, [](const FakeSocket& s) { s.drop(); },
                {Phase::reconnecting, 1, "The connection dropped."}, std::chrono::seconds(2)},
        EndCase{"replaced", std::nullopt, [](const FakeSocket& s) { s.closeWith(tarvo::fake::kCloseReplaced, "replaced"); },
                {Phase::reconnecting, 1, "The connection dropped."}, std::chrono::seconds(2)},
        EndCase{"otherProtocol", std::nullopt, [](const FakeSocket& s) { s.sendText(snapshotText(Wire::protocolVersion + 1)); },
                {Phase::tooNew, 0, {}}, LiveConnection::tooNewRetry}),
    [](const auto& row) { return std::string(row.param.name); });

// A frame that does not read is logged and skipped: the same socket carries on to its snapshot.
TEST_F(LiveAgainstFactory, SkipsAFrameThatDoesNotRead)
{
    signIn();
    FakeSocket socket = nextSocket();
    socket.sendText("{not json");
    socket.sendText(R"({"type":"task.updated","task":{"id":7}})");
    socket.sendText(snapshotText(Wire::protocolVersion));
    ASSERT_TRUE(driver.driveUntilPhase(Phase::live));
    EXPECT_EQ(driver.unreadable.size(), 2u);
    EXPECT_EQ(driver.kinds, std::vector<std::string>{"snapshot"});
    EXPECT_TRUE(socket.isOpen());
    EXPECT_TRUE(driver.closed.empty());
    EXPECT_FALSE(driver.timer(Timer::reconnect));
}

// Each failure waits longer, up to half a minute; a snapshot starts the count again.
TEST_F(LiveAgainstFactory, BacksOffUntilASnapshotArrives)
{
    signIn();
    std::vector<std::int64_t> delays;
    for (int attempt = 1; attempt <= 6; ++attempt) {
        nextSocket().drop();
        ASSERT_TRUE(driver.driveUntil([&] { return driver.connection.status().attempt == attempt; }));
        delays.push_back(std::chrono::duration_cast<std::chrono::seconds>(driver.timer(Timer::reconnect)->delay).count());
        EXPECT_EQ(driver.connection.status().phase, Phase::reconnecting);
        driver.fire(Timer::reconnect);
    }
    EXPECT_EQ(delays, (std::vector<std::int64_t>{2, 4, 8, 16, 30, 30}));
    EXPECT_EQ(driver.connection.status().phase, Phase::reconnecting) << "a new socket alone is no recovery";

    FakeSocket socket = nextSocket();
    socket.sendText(snapshotText());
    ASSERT_TRUE(driver.driveUntilPhase(Phase::live));
    EXPECT_EQ(driver.connection.status().attempt, 0);
    socket.drop();
    ASSERT_TRUE(driver.driveUntilPhase(Phase::reconnecting));
    EXPECT_EQ(driver.timer(Timer::reconnect)->delay, std::chrono::seconds(2));
}

// The connection logic alone, with sockets that exist only as numbers.
class NumberedDriver final : public RecordingDriver {
public:
    void openSocket(LiveConnection::SocketId socket, const HTTPRequest& request) override { opened.emplace_back(socket, request); }
    void sendText(LiveConnection::SocketId socket, const std::string& text) override { sent.emplace_back(socket, text); }
    void ping(LiveConnection::SocketId) override {}

    std::vector<std::pair<LiveConnection::SocketId, HTTPRequest>> opened;
    std::vector<std::pair<LiveConnection::SocketId, std::string>> sent;
};

struct ManualClock {
    std::chrono::steady_clock::time_point now{};
    LiveConnection::Clock function() { return [this] { return now; }; }
};

TEST(LiveConnection, BackOffDelays)
{
    std::vector<std::int64_t> delays;
    for (std::int64_t attempt : {1, 2, 3, 4, 5, 6, 40})
        delays.push_back(LiveConnection::backOff(attempt).count());
    EXPECT_EQ(delays, (std::vector<std::int64_t>{2, 4, 8, 16, 30, 30, 30}));
}

TEST(LiveConnection, ReplacedSocketsAndOutdatedTimersChangeNothing)
{
    NumberedDriver driver;
    LiveConnection connection(driver);
    connection.connect();
    EXPECT_TRUE(driver.opened.empty()) << "no factory, no socket";

    connection.signIn(boost::urls::url("https://f.example.com/org"), "tok");
    ASSERT_EQ(driver.opened.size(), 1u);
    EXPECT_EQ(driver.opened[0].second.url, "wss://f.example.com/org/client/connect");
    EXPECT_EQ(driver.opened[0].second.header("Authorization"), "Bearer tok");
    const auto first = driver.opened[0].first;
    const auto firstTimers = driver.timers.size();

    connection.connect();
    ASSERT_EQ(driver.opened.size(), 2u);
    EXPECT_EQ(driver.closed, (std::vector<std::pair<LiveConnection::SocketId, std::uint16_t>>{{first, 1001}}));
    connection.socketEnded(first, {std::nullopt, std::nullopt, TransportError{TransportError::Code::connectionLost, {}}});
    connection.textReceived(first, snapshotText());
    connection.timerFired(Timer::keepAlive, driver.timers[firstTimers - 1].ticket);
    EXPECT_EQ(connection.status().phase, Phase::connecting);
    EXPECT_TRUE(driver.kinds.empty());
    EXPECT_EQ(driver.timers.size(), firstTimers + 1) << "only the second socket's keep-alive";

    connection.signOut();
    EXPECT_EQ(connection.status().phase, Phase::signedOut);
    EXPECT_EQ(driver.closed.back().second, 1001);
    connection.timerFired(Timer::keepAlive, driver.timers.back().ticket);
    connection.connect();
    EXPECT_EQ(driver.opened.size(), 2u) << "signed out, nothing opens";
}

// A socket that refused a message over the size limit says so, naming the snapshot while none has
// arrived yet, and is tried again with the usual back-off.
TEST(LiveConnection, AMessageOverTheSizeLimitIsNamedAndTriedAgainWithTheBackOff)
{
    NumberedDriver driver;
    LiveConnection connection(driver);
    connection.signIn(boost::urls::url("https://f.example.com/org"), "tok");
    const LiveConnection::SocketEnd tooLarge{LiveConnection::messageTooLargeCloseCode, std::nullopt,
        TransportError{TransportError::Code::connectionLost, {}}};
    std::vector<std::int64_t> delays;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        connection.socketOpened(driver.opened.back().first);
        connection.socketEnded(driver.opened.back().first, tooLarge);
        EXPECT_EQ(connection.status(), (LiveConnection::Status{Phase::reconnecting, attempt,
                                           "This factory's snapshot is larger than the 64 MiB the app reads in one message."}));
        delays.push_back(std::chrono::duration_cast<std::chrono::seconds>(driver.timer(Timer::reconnect)->delay).count());
        connection.timerFired(Timer::reconnect, driver.timer(Timer::reconnect)->ticket);
    }
    EXPECT_EQ(delays, (std::vector<std::int64_t>{2, 4, 8}));

    connection.socketOpened(driver.opened.back().first);
    connection.textReceived(driver.opened.back().first, snapshotText());
    ASSERT_EQ(connection.status().phase, Phase::live);
    connection.socketEnded(driver.opened.back().first, tooLarge);
    EXPECT_EQ(connection.status().reason, "This factory sent a message larger than the 64 MiB the app reads in one message.");
}

// A frame read away from the driver's thread arrives first and is read later: by then its socket
// may have been replaced, and the frame is dropped.
TEST(LiveConnection, AFrameReadInTwoStepsCountsOnlyForItsOwnSocket)
{
    NumberedDriver driver;
    LiveConnection connection(driver);
    connection.signIn(boost::urls::url("https://f.example.com"), "tok");
    const auto first = driver.opened.back().first;
    connection.socketOpened(first);
    ASSERT_TRUE(connection.textArrived(first));

    connection.connect();
    const auto second = driver.opened.back().first;
    connection.frameRead(first, Wire::readServerFrame(snapshotText()));
    EXPECT_NE(connection.status().phase, Phase::live);
    EXPECT_TRUE(driver.kinds.empty());
    EXPECT_FALSE(connection.textArrived(first));

    connection.socketOpened(second);
    ASSERT_TRUE(connection.textArrived(second));
    connection.frameRead(second, Wire::readServerFrame(snapshotText()));
    EXPECT_EQ(connection.status().phase, Phase::live);
    EXPECT_EQ(driver.kinds.size(), 1u);
}

TEST(LiveConnection, TokenNeverTravelsInClearToARemoteHost)
{
    NumberedDriver driver;
    LiveConnection connection(driver);
    connection.signIn(boost::urls::url("http://factory.example.com"), "tok");
    EXPECT_TRUE(driver.opened.empty());
    EXPECT_EQ(connection.status(),
              (LiveConnection::Status{Phase::signInNeeded, 0, "This factory's address isn't secure: use an https address."}));
    connection.signIn(boost::urls::url("http://localhost:4000"), "tok");
    ASSERT_EQ(driver.opened.size(), 1u);
    EXPECT_EQ(driver.opened[0].second.url, "ws://localhost:4000/client/connect");
}

TEST(LiveConnection, CatchUpAfterSilenceOrWake)
{
    ManualClock clock;
    NumberedDriver driver;
    LiveConnection connection(driver, clock.function());
    connection.catchUp(true);
    EXPECT_TRUE(driver.opened.empty()) << "not signed in";

    connection.signIn(boost::urls::url("https://f.example.com"), "tok");
    connection.socketOpened(driver.opened.back().first);
    connection.textReceived(driver.opened.back().first, snapshotText());
    ASSERT_EQ(connection.status().phase, Phase::live);

    clock.now += std::chrono::seconds(45);
    connection.catchUp(false);
    EXPECT_EQ(driver.opened.size(), 1u) << "45 seconds of silence is not yet too long";
    clock.now += std::chrono::milliseconds(500);
    connection.catchUp(false);
    EXPECT_EQ(driver.opened.size(), 2u);
    EXPECT_EQ(connection.status().phase, Phase::live) << "live stays live while the new socket opens";

    connection.pongReceived(driver.opened.back().first);
    clock.now += std::chrono::seconds(30);
    connection.catchUp(false);
    EXPECT_EQ(driver.opened.size(), 2u) << "a pong counts as heard";
    connection.socketEnded(driver.opened.back().first, {});
    ASSERT_EQ(connection.status().phase, Phase::reconnecting);
    connection.catchUp(true);
    EXPECT_EQ(driver.opened.size(), 3u);
    EXPECT_EQ(connection.status(), (LiveConnection::Status{Phase::connecting, 0, {}})) << "a wake starts the count again";
}

} // namespace

namespace {

// Every ping waits for an answer: anything heard answers it, and a silent link is replaced. Texts
// sent while the ping waits are held: written once the factory answers, or on the next live socket.
// Signs in and goes live on the first socket, then starts a ping: texts sent now are held.
LiveConnection::SocketId liveWithPingWaiting(NumberedDriver& driver, LiveConnection& connection)
{
    connection.signIn(boost::urls::url("https://f.example.com"), "tok");
    const auto first = driver.opened.back().first;
    connection.socketOpened(first);
    connection.textReceived(first, snapshotText());
    EXPECT_EQ(connection.status().phase, Phase::live);
    connection.timerFired(Timer::keepAlive, driver.timer(Timer::keepAlive)->ticket);
    return first;
}

TEST(LiveConnection, APingWaitsForItsAnswer)
{
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "silent");
        NumberedDriver driver;
        LiveConnection connection(driver);
        const auto first = liveWithPingWaiting(driver, connection);
        const auto deadline = driver.timer(Timer::pongDeadline);
        ASSERT_TRUE(deadline);
        EXPECT_EQ(deadline->delay, LiveConnection::pongTimeout);
        EXPECT_EQ(connection.send("kept"), LiveConnection::Sending::held);
        EXPECT_EQ(connection.send("after"), LiveConnection::Sending::held);
        EXPECT_EQ(driver.sent.size(), 1u) << "only the subscription went out";

        if (answered) {
            connection.pongReceived(first);
            connection.timerFired(Timer::pongDeadline, deadline->ticket);
            EXPECT_TRUE(driver.closed.empty());
            EXPECT_EQ(connection.status().phase, Phase::live);
            EXPECT_EQ(driver.sent.back(), (std::pair<LiveConnection::SocketId, std::string>{first, "after"}));
            EXPECT_EQ(connection.send("next"), LiveConnection::Sending::written);
            continue;
        }
        connection.timerFired(Timer::pongDeadline, deadline->ticket);
        EXPECT_EQ(driver.closed, (std::vector<std::pair<LiveConnection::SocketId, std::uint16_t>>{{first, 1001}}));
        EXPECT_EQ(connection.status(), (LiveConnection::Status{Phase::reconnecting, 1, "The connection dropped."}));
        EXPECT_EQ(connection.heldCount(), 2u);
        connection.timerFired(Timer::reconnect, driver.timer(Timer::reconnect)->ticket);
        const auto second = driver.opened.back().first;
        ASSERT_NE(second, first);
        connection.socketOpened(second);
        EXPECT_EQ(connection.send("refused"), LiveConnection::Sending::refused) << "not live before the snapshot";
        connection.textReceived(second, snapshotText());
        const std::vector<std::pair<LiveConnection::SocketId, std::string>> tail(driver.sent.end() - 2, driver.sent.end());
        EXPECT_EQ(tail, (std::vector<std::pair<LiveConnection::SocketId, std::string>>{{second, "kept"}, {second, "after"}}));
        EXPECT_EQ(connection.heldCount(), 0u);
    }
}

// Texts held across a drop are never lost without a word: when the next socket is refused for an
// expired sign-in or a revoked access, the driver hears which texts will not go out.
TEST(LiveConnection, TextsHeldWhenSignInIsNeededAreReportedUnsent)
{
    struct Row {
        const char* name;
        LiveConnection::SocketEnd end;
    };
    for (const Row& row : {Row{"expired", {std::nullopt, 401, std::nullopt}}, Row{"revoked", {4003, std::nullopt, std::nullopt}}}) {
        SCOPED_TRACE(row.name);
        NumberedDriver driver;
        LiveConnection connection(driver);
        liveWithPingWaiting(driver, connection);
        ASSERT_EQ(connection.send("kept"), LiveConnection::Sending::held);
        ASSERT_EQ(connection.send("after"), LiveConnection::Sending::held);
        connection.timerFired(Timer::pongDeadline, driver.timer(Timer::pongDeadline)->ticket);
        connection.timerFired(Timer::reconnect, driver.timer(Timer::reconnect)->ticket);
        connection.socketEnded(driver.opened.back().first, row.end);
        EXPECT_EQ(connection.status().phase, Phase::signInNeeded);
        EXPECT_EQ(connection.heldCount(), 0u);
        EXPECT_EQ(driver.unsent, (std::vector<std::string>{"kept", "after"}));
    }
}

// A catch-up from a live feed keeps the feed shown while the new socket opens; what is sent
// meanwhile waits for that socket's snapshot instead of going to a socket not yet open.
TEST(LiveConnection, SendsDuringACatchUpWaitForTheNewSocket)
{
    NumberedDriver driver;
    LiveConnection connection(driver);
    connection.signIn(boost::urls::url("https://f.example.com"), "tok");
    connection.socketOpened(driver.opened.back().first);
    connection.textReceived(driver.opened.back().first, snapshotText());
    connection.catchUp(true);
    const auto fresh = driver.opened.back().first;
    EXPECT_EQ(connection.status().phase, Phase::live);
    EXPECT_EQ(connection.send("waits"), LiveConnection::Sending::held);
    connection.socketOpened(fresh);
    EXPECT_NE(driver.sent.back().second, "waits") << "not before the snapshot";
    connection.textReceived(fresh, snapshotText());
    EXPECT_EQ(driver.sent.back(), (std::pair<LiveConnection::SocketId, std::string>{fresh, "waits"}));
}

} // namespace
