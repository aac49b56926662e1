#include "testing/FakeFactory.h"

#include "testing/ReleaseKey.h"
#include "testing/TestCertificates.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/json.hpp>
#include <boost/url.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace tarvo::fake {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

constexpr auto use = asio::as_tuple(asio::use_awaitable);
constexpr std::size_t kMaxQueuedFrames = 1024;
constexpr std::size_t kMaxRequestBody = 64u * 1024 * 1024;
// How long a call from the test waits for the fake's own thread to carry out start or stop.
constexpr std::chrono::seconds kControlTimeout{10};

// Shared by the fake and every socket handle: one lock for all recorded state, one signal for waits.
struct Hub {
    std::mutex mutex;
    std::condition_variable changed;
    bool alive = true;  // false once the fake's thread is gone; handles then post nothing
};

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string describe(const Frame& frame)
{
    if (!frame.isText())
        return "[binary " + std::to_string(frame.data.size()) + " bytes]";
    constexpr std::size_t kShown = 160;
    return frame.data.size() > kShown ? frame.data.substr(0, kShown) + "..." : frame.data;
}

std::string milliseconds(std::chrono::milliseconds timeout) { return std::to_string(timeout.count()) + " ms"; }

}  // namespace

namespace detail {

// What a socket handle asks of the live connection; called on the fake's thread only.
class Session {
public:
    virtual ~Session() = default;
    virtual void send(Frame frame) = 0;
    virtual void close(std::uint16_t code, std::string reason) = 0;
    virtual void drop() = 0;
    virtual void setStalled(bool stalled) = 0;
    virtual void setPace(std::size_t bytes, std::chrono::milliseconds every) = 0;
};

struct SocketState {
    std::shared_ptr<Hub> hub;
    std::uint64_t id = 0;
    Endpoint endpoint = Endpoint::Runner;
    HttpRequest upgrade;
    asio::any_io_executor executor;
    std::weak_ptr<Session> session;

    // Guarded by hub->mutex.
    std::vector<Frame> frames;
    std::vector<bool> taken;
    std::optional<CloseInfo> closed;
    bool closeRequested = false;
    bool connectionTaken = false;
    std::size_t queued = 0;

    // Runs `command` on the fake's thread against the live session; false when there is none or when
    // `admit`, called under the lock, refuses.
    template <class Command, class Admit>
    bool post(Command command, Admit admit)
    {
        std::lock_guard lock(hub->mutex);
        if (!hub->alive || closed || !admit())
            return false;
        asio::post(executor, [weak = session, command = std::move(command)]() mutable {
            if (auto live = weak.lock())
                command(*live);
        });
        return true;
    }
    template <class Command>
    bool post(Command command)
    {
        return post(std::move(command), [] { return true; });
    }
};

}  // namespace detail

namespace {

using detail::SocketState;

// The state shared by a connection's Gate and whoever must stall or drop it.
struct GateControl {
    explicit GateControl(const asio::any_io_executor& executor) : resume(executor) {}

    tcp::socket* socket = nullptr;  // the Gate's socket, null once the Gate is gone
    bool stalled = false;
    bool dropped = false;
    asio::steady_timer resume;
    // A slow link: at most `paceBytes` per read, one read per `paceEvery`; no limit while paceBytes is 0.
    std::size_t paceBytes = 0;
    std::chrono::milliseconds paceEvery{0};

    // Close the TCP connection at once, without any goodbye on any layer above it.
    void drop()
    {
        dropped = true;
        stalled = false;
        resume.cancel();
        if (socket) {
            error_code ignored;
            socket->close(ignored);
        }
    }
    void setStalled(bool value)
    {
        stalled = value;
        if (!value)
            resume.cancel();
    }
};

// The lowest layer of every connection: a TCP socket whose reading can be paused. A read waits until
// the socket is readable and the gate is open before it takes any byte, so a stalled connection leaves
// everything the client sends in the kernel: no frame, ping or close is seen until it resumes. An empty
// read completes at once, as it does on the socket itself.
class Gate {
public:
    using executor_type = tcp::socket::executor_type;
    using lowest_layer_type = tcp::socket::lowest_layer_type;

    explicit Gate(tcp::socket socket)
        : m_socket(std::move(socket)), m_control(std::make_shared<GateControl>(m_socket.get_executor()))
    {
        m_control->socket = &m_socket;
    }
    Gate(Gate&& other) noexcept : m_socket(std::move(other.m_socket)), m_control(std::move(other.m_control))
    {
        if (m_control)
            m_control->socket = &m_socket;
    }
    Gate& operator=(Gate&&) = delete;
    Gate(const Gate&) = delete;
    ~Gate()
    {
        if (m_control)
            m_control->socket = nullptr;
    }

    executor_type get_executor() noexcept { return m_socket.get_executor(); }
    tcp::socket& next_layer() { return m_socket; }
    lowest_layer_type& lowest_layer() { return m_socket.lowest_layer(); }
    const std::shared_ptr<GateControl>& control() const { return m_control; }

    template <class Buffers, class Token>
    auto async_write_some(const Buffers& buffers, Token&& token)
    {
        return m_socket.async_write_some(buffers, std::forward<Token>(token));
    }

    template <class Buffers, class Token>
    auto async_read_some(const Buffers& buffers, Token&& token)
    {
        return asio::async_compose<Token, void(error_code, std::size_t)>(ReadOp<Buffers>{m_control, buffers}, token,
                                                                         m_socket);
    }

private:
    template <class Buffers>
    struct ReadOp {
        std::shared_ptr<GateControl> control;
        Buffers buffers;
        enum class Step { Start, Resumed, Paced, Readable, Read } step = Step::Start;
        std::unique_ptr<asio::steady_timer> pace;

        template <class Self>
        void operator()(Self& self, error_code ec = {}, std::size_t bytes = 0)
        {
            if (step == Step::Read) {
                self.complete(ec, bytes);
                return;
            }
            if (step == Step::Readable && ec) {
                self.complete(ec, 0);
                return;
            }
            tcp::socket* socket = control->socket;
            if (!socket || !socket->is_open()) {
                self.complete(asio::error::operation_aborted, 0);
                return;
            }
            if (step == Step::Start && beast::buffer_bytes(buffers) == 0) {
                // An empty read takes no byte, so the gate has nothing to hold back, and it must complete at
                // once as on a plain socket: the TLS layer asks for one while it still holds a whole record
                // of the client's, and waiting for readability would wait for bytes the client never sends.
                step = Step::Read;
                socket->async_read_some(buffers, std::move(self));
                return;
            }
            if (control->stalled) {
                step = Step::Resumed;
                control->resume.expires_at(asio::steady_timer::time_point::max());
                control->resume.async_wait(std::move(self));
                return;
            }
            if (step == Step::Readable) {
                step = Step::Read;
                if (control->paceBytes > 0) {
                    socket->async_read_some(beast::buffers_prefix(control->paceBytes, buffers), std::move(self));
                    return;
                }
                socket->async_read_some(buffers, std::move(self));
                return;
            }
            if (control->paceBytes > 0 && step != Step::Paced) {
                step = Step::Paced;
                pace = std::make_unique<asio::steady_timer>(socket->get_executor(), control->paceEvery);
                pace->async_wait(std::move(self));
                return;
            }
            step = Step::Readable;
            socket->async_wait(tcp::socket::wait_read, std::move(self));
        }
    };

    tcp::socket m_socket;
    std::shared_ptr<GateControl> m_control;
};

template <class Handler>
void async_teardown(beast::role_type role, Gate& gate, Handler&& handler)
{
    websocket::async_teardown(role, gate.next_layer(), std::forward<Handler>(handler));
}

Gate& gateOf(Gate& gate) { return gate; }
Gate& gateOf(ssl::stream<Gate>& stream) { return stream.next_layer(); }

HttpRequest record(const http::request<http::string_body>& request)
{
    HttpRequest out;
    out.method = std::string(request.method_string());
    out.target = std::string(request.target());
    out.body = request.body();
    out.upgrade = websocket::is_upgrade(request);
    for (const auto& field : request)
        out.headers.push_back({std::string(field.name_string()), std::string(field.value())});
    auto parsed = boost::urls::parse_origin_form(out.target);
    if (parsed) {
        out.path = parsed->path();
        for (const auto& param : parsed->params())
            out.queryItems.emplace_back(param.key, param.value);
    } else {
        out.path = out.target.substr(0, out.target.find('?'));
    }
    return out;
}

http::response<http::string_body> response(const Reply& reply, unsigned version, bool keepAlive)
{
    http::response<http::string_body> out;
    out.version(version);
    out.result(reply.status);
    out.set(http::field::server, "tarvo-fake-factory");
    if (!reply.contentType.empty())
        out.set(http::field::content_type, reply.contentType);
    for (const auto& header : reply.headers)
        out.insert(header.name, header.value);
    const bool bodyless = reply.status / 100 == 1 || reply.status == 204 || reply.status == 304;
    if (!bodyless)
        out.body() = reply.body;
    out.keep_alive(keepAlive);
    out.prepare_payload();
    return out;
}

std::optional<Endpoint> endpointAt(std::string_view path)
{
    for (Endpoint endpoint : {Endpoint::Runner, Endpoint::Client, Endpoint::Terminal})
        if (path == endpointPath(endpoint))
            return endpoint;
    return std::nullopt;
}

std::optional<json::object> parseObject(std::string_view body)
{
    error_code ec;
    json::value value = json::parse(body, ec);
    if (ec || !value.is_object())
        return std::nullopt;
    return value.as_object();
}

std::optional<std::string> stringMember(const json::object& object, std::string_view key)
{
    const json::value* member = object.if_contains(key);
    if (!member || !member->is_string())
        return std::nullopt;
    return std::string(member->as_string());
}

Reply jsonReply(unsigned status, const json::value& value) { return Reply::json(status, json::serialize(value)); }

void logFailure(std::exception_ptr failure, std::string_view where)
{
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        std::cerr << "fake factory: " << where << ": " << e.what() << '\n';
    }
}

}  // namespace

struct FakeFactory::Impl {
    struct EnrollCode {
        std::string token;
        std::string runnerId;
    };
    using RouteKey = std::pair<std::string, std::string>;

    Options options;
    std::shared_ptr<Hub> hub = std::make_shared<Hub>();

    // Guarded by hub->mutex.
    Health health;
    DeviceCode deviceCode;
    std::optional<SignIn> approvedSignIn;
    std::map<std::string, EnrollCode> enrollCodes;
    std::map<std::string, std::string> runnerTokens;  // runner id -> token
    std::set<std::string> memberTokens;
    std::map<RouteKey, Handler> routes;
    std::map<RouteKey, std::deque<Reply>> pushed;
    std::map<std::string, std::string> releaseFiles;
    std::optional<std::map<std::string, std::map<std::string, std::string>>> secrets;  // repo -> name -> value
    std::map<Endpoint, std::deque<Reply>> nextRejections;
    std::map<Endpoint, Reply> refusals;
    std::map<Endpoint, std::vector<std::function<void(FakeSocket)>>> connectHandlers;
    std::map<Endpoint, std::vector<std::function<void(FakeSocket, const Frame&)>>> frameHandlers;
    std::map<Endpoint, std::vector<std::function<void(FakeSocket)>>> closeHandlers;
    std::atomic<bool> answeringPings = false;
    std::vector<std::shared_ptr<SocketState>> sockets;
    std::vector<HttpRequest> requestLog;
    std::vector<bool> requestTaken;
    std::uint64_t nextSocketId = 1;
    std::uint16_t port = 0;
    bool running = false;

    std::string caPem;
    std::filesystem::path folder;  // holds the CA file
    std::optional<ssl::context> tls;

    // The fake's own thread and everything only it touches.
    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    std::shared_ptr<tcp::acceptor> acceptor;
    std::vector<std::weak_ptr<GateControl>> connections;

    explicit Impl(Options opts) : options(opts), port(opts.port)
    {
        if (options.tls) {
            const TestCertificates certificates = TestCertificates::generate();
            caPem = certificates.caPem;
            tls.emplace(ssl::context::tls_server);
            tls->use_certificate_chain(asio::buffer(certificates.serverCertificatePem));
            tls->use_private_key(asio::buffer(certificates.serverKeyPem), ssl::context::pem);
            static std::atomic<unsigned> counter{0};
            folder = std::filesystem::temp_directory_path() /
                     ("tarvo-fake-factory-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "ca.pem") << caPem;
        }
        work.emplace(io.get_executor());
        thread = std::thread([this] { io.run(); });
    }

    ~Impl()
    {
        try {
            stop();
        } catch (const std::exception& e) {
            std::cerr << "fake factory: stopping: " << e.what() << '\n';
        }
        work.reset();
        io.stop();
        thread.join();
        {
            std::lock_guard lock(hub->mutex);
            hub->alive = false;
            for (auto& socket : sockets)
                if (!socket->closed)
                    socket->closed = CloseInfo{CloseInfo::By::Dropped, 0, {}};
        }
        hub->changed.notify_all();
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

    // Runs `task` on the fake's thread and returns its result, waiting at most kControlTimeout.
    template <class Task>
    auto onThread(Task task) -> decltype(task())
    {
        using Result = decltype(task());
        if (std::this_thread::get_id() == thread.get_id())
            return task();
        auto packaged = std::make_shared<std::packaged_task<Result()>>(std::move(task));
        auto result = packaged->get_future();
        asio::post(io, [packaged] { (*packaged)(); });
        if (result.wait_for(kControlTimeout) != std::future_status::ready)
            throw std::runtime_error("the fake factory's thread did not answer within 10 s");
        return result.get();
    }

    void start()
    {
        onThread([this] {
            if (acceptor)
                return;
            auto listener = std::make_shared<tcp::acceptor>(io);
            const tcp::endpoint at(asio::ip::make_address_v4("127.0.0.1"), port);
            error_code ec;
            listener->open(at.protocol(), ec);
            if (!ec)
                listener->set_option(asio::socket_base::reuse_address(true), ec);
            if (!ec)
                listener->bind(at, ec);
            if (!ec)
                listener->listen(asio::socket_base::max_listen_connections, ec);
            if (ec)
                throw std::runtime_error("fake factory: listening on 127.0.0.1:" + std::to_string(port) + ": " +
                                         ec.message());
            acceptor = listener;
            {
                std::lock_guard lock(hub->mutex);
                port = listener->local_endpoint().port();
                running = true;
            }
            asio::co_spawn(io, accept(listener), [](std::exception_ptr e) { logFailure(e, "accepting"); });
        });
    }

    void stop()
    {
        onThread([this] {
            if (acceptor) {
                error_code ignored;
                acceptor->close(ignored);
                acceptor.reset();
            }
            for (auto& weak : connections)
                if (auto control = weak.lock())
                    control->drop();
            connections.clear();
            std::lock_guard lock(hub->mutex);
            running = false;
        });
    }

    asio::awaitable<void> accept(std::shared_ptr<tcp::acceptor> listener)
    {
        while (listener->is_open()) {
            auto [ec, socket] = co_await listener->async_accept(use);
            if (ec) {
                if (ec == asio::error::operation_aborted || !listener->is_open())
                    co_return;
                continue;
            }
            std::erase_if(connections, [](const auto& weak) { return weak.expired(); });
            asio::co_spawn(io, serve(std::move(socket)), [](std::exception_ptr e) { logFailure(e, "serving"); });
        }
    }

    asio::awaitable<void> serve(tcp::socket socket)
    {
        Gate gate(std::move(socket));
        connections.push_back(gate.control());
        if (!tls) {
            co_await serveHttp(std::move(gate));
            co_return;
        }
        ssl::stream<Gate> stream(std::move(gate), *tls);
        auto [ec] = co_await stream.async_handshake(ssl::stream_base::server, use);
        if (ec)
            co_return;
        co_await serveHttp(std::move(stream));
    }

    // Answers HTTP requests on one connection until it closes or turns into a WebSocket.
    template <class Stream>
    asio::awaitable<void> serveHttp(Stream stream)
    {
        beast::flat_buffer buffer;
        for (;;) {
            http::request_parser<http::string_body> parser;
            parser.body_limit(kMaxRequestBody);
            auto [ec, bytes] = co_await http::async_read(stream, buffer, parser, use);
            if (ec)
                co_return;
            http::request<http::string_body> request = parser.release();
            HttpRequest recorded = record(request);
            if (const auto endpoint = endpointAt(recorded.path)) {
                std::optional<Reply> refusal = upgradeRefusal(*endpoint, recorded);
                if (!refusal) {
                    co_await acceptSocket(std::move(stream), std::move(request), *endpoint, std::move(recorded));
                    co_return;
                }
                log(std::move(recorded), refusal->status);
                auto answer = response(*refusal, request.version(), false);
                co_await http::async_write(stream, answer, use);
                co_return;
            }
            const Reply reply = answer(recorded);
            const bool keepAlive = request.keep_alive();
            log(std::move(recorded), reply.status);
            auto out = response(reply, request.version(), keepAlive);
            auto [writeError, written] = co_await http::async_write(stream, out, use);
            if (writeError || !keepAlive)
                co_return;
        }
    }

    void log(HttpRequest request, unsigned status)
    {
        request.status = status;
        {
            std::lock_guard lock(hub->mutex);
            requestLog.push_back(std::move(request));
            requestTaken.push_back(false);
        }
        hub->changed.notify_all();
    }

    std::optional<Reply> popPushed(const HttpRequest& request)
    {
        auto found = pushed.find({request.method, request.path});
        if (found == pushed.end() || found->second.empty())
            return std::nullopt;
        Reply reply = std::move(found->second.front());
        found->second.pop_front();
        return reply;
    }

    bool isMember(const HttpRequest& request) const
    {
        const auto token = request.bearer();
        return token && memberTokens.contains(*token);
    }

    // Nothing when the upgrade is to be accepted, else the answer that refuses it.
    std::optional<Reply> upgradeRefusal(Endpoint endpoint, const HttpRequest& request)
    {
        std::lock_guard lock(hub->mutex);
        if (auto reply = popPushed(request))
            return reply;
        if (auto refusal = refusals.find(endpoint); refusal != refusals.end())
            return refusal->second;
        // A plain request carrying credentials an upgrade would be refused for is refused the same
        // way, so a client whose socket library hides the refusal's status can ask for it.
        if (!request.upgrade && endpoint != Endpoint::Runner && !isMember(request))
            return Reply::text(401, "unauthorized");
        if (!request.upgrade)
            return Reply::text(426, "expected a WebSocket upgrade");
        if (auto& next = nextRejections[endpoint]; !next.empty()) {
            Reply reply = std::move(next.front());
            next.pop_front();
            return reply;
        }
        switch (endpoint) {
        case Endpoint::Runner: {
            const auto runner = request.query("runner");
            if (!runner || runner->empty())
                return Reply::text(400, "missing runner");
            const auto token = request.bearer();
            const auto known = runnerTokens.find(*runner);
            if (!token || known == runnerTokens.end() || known->second != *token)
                return Reply::text(401, "unauthorized");
            return std::nullopt;
        }
        case Endpoint::Terminal:
            if (!request.query("machine") || !request.query("session"))
                return Reply::text(400, "missing machine or session");
            [[fallthrough]];
        case Endpoint::Client:
            if (!isMember(request))
                return Reply::text(401, "unauthorized");
            return std::nullopt;
        }
        return Reply::text(500, "unknown endpoint");
    }

    Reply answer(const HttpRequest& request)
    {
        Handler handler;
        {
            std::lock_guard lock(hub->mutex);
            if (auto reply = popPushed(request))
                return *reply;
            if (request.path.starts_with("/api/") && !isMember(request))
                return Reply::text(401, "unauthorized");
            if (auto route = routes.find({request.method, request.path}); route != routes.end())
                handler = route->second;
            else
                return builtIn(request);
        }
        try {
            return handler(request);
        } catch (const std::exception& e) {
            return Reply::text(500, std::string("route handler failed: ") + e.what());
        }
    }

    // The factory's own endpoints. Called with hub->mutex held.
    Reply builtIn(const HttpRequest& request)
    {
        const std::string& path = request.path;
        const bool get = request.method == "GET";
        const bool post = request.method == "POST";
        if (path == "/healthz")
            return get ? healthReply() : Reply::text(405, "method not allowed");
        if (path == "/auth/device/start")
            return post ? deviceStartReply() : Reply::text(405, "method not allowed");
        if (path == "/auth/device/poll")
            return post ? devicePollReply(request) : Reply::text(405, "method not allowed");
        if (path == "/runner/enroll")
            return post ? enrollReply(request) : Reply::text(405, "method not allowed");
        if (path == "/runner/unenroll")
            return post ? unenrollReply(request) : Reply::text(405, "method not allowed");
        if (path.starts_with("/releases/") && get) {
            const auto file = releaseFiles.find(path.substr(std::string_view("/releases/").size()));
            if (file != releaseFiles.end())
                return Reply::bytes(200, file->second);
        }
        return Reply::text(404, "not found");
    }

    Reply healthReply() const
    {
        json::object body;
        body["ok"] = health.ok;
        body["protocol"] = health.protocol;
        if (health.org)
            body["org"] = *health.org;
        if (health.signIn)
            body["signIn"] = *health.signIn;
        if (health.devLogin)
            body["devLogin"] = *health.devLogin;
        return jsonReply(200, body);
    }

    Reply deviceStartReply() const
    {
        json::object body;
        body["deviceCode"] = deviceCode.deviceCode;
        body["userCode"] = deviceCode.userCode;
        body["verificationUri"] = deviceCode.verificationUri.empty() ? baseUrl(port) + "/device"
                                                                     : deviceCode.verificationUri;
        body["interval"] = deviceCode.interval;
        body["expiresIn"] = deviceCode.expiresIn;
        return jsonReply(200, body);
    }

    Reply devicePollReply(const HttpRequest& request)
    {
        const auto body = parseObject(request.body);
        const auto code = body ? stringMember(*body, "deviceCode") : std::nullopt;
        if (!code)
            return Reply::text(400, "expected a JSON object with deviceCode");
        if (*code != deviceCode.deviceCode)
            return Reply::text(400, "unknown device code");
        if (!approvedSignIn)
            return Reply::empty(202);
        error_code ec;
        json::value member = json::parse(approvedSignIn->member, ec);
        if (ec)
            return Reply::text(500, "the scripted member is not JSON");
        memberTokens.insert(approvedSignIn->token);
        return jsonReply(200, json::object{{"token", approvedSignIn->token},
                                           {"member", std::move(member)},
                                           {"org", approvedSignIn->org}});
    }

    // Runners propose their host name, which two runners of one computer share: the second one gets
    // the name with a number, so that it does not take the first one's place.
    std::string freeRunnerId(const std::string& proposed) const
    {
        std::string id = proposed;
        for (unsigned number = 2; runnerTokens.contains(id); ++number)
            id = proposed + "-" + std::to_string(number);
        return id;
    }

    Reply enrollReply(const HttpRequest& request)
    {
        const auto body = parseObject(request.body);
        const auto code = body ? stringMember(*body, "code") : std::nullopt;
        const auto proposed = body ? stringMember(*body, "runnerId") : std::nullopt;
        if (!code || !proposed)
            return Reply::text(400, "expected a JSON object with code and runnerId");
        const auto known = enrollCodes.find(*code);
        if (known == enrollCodes.end())
            return Reply::text(401, "invalid or expired enrollment code");
        const std::string runnerId = known->second.runnerId.empty() ? freeRunnerId(*proposed) : known->second.runnerId;
        const std::string token = known->second.token;
        enrollCodes.erase(known);
        runnerTokens[runnerId] = token;
        return jsonReply(200, json::object{{"runnerId", runnerId}, {"token", token}});
    }

    Reply unenrollReply(const HttpRequest& request)
    {
        const auto token = request.bearer();
        const auto runner = std::find_if(runnerTokens.begin(), runnerTokens.end(),
                                         [&](const auto& entry) { return token && entry.second == *token; });
        if (runner == runnerTokens.end())
            return Reply::text(401, "unauthorized");
        const auto body = parseObject(request.body);
        const auto runnerId = body ? stringMember(*body, "runnerId") : std::nullopt;
        if (!runnerId)
            return Reply::text(400, "expected a JSON object with runnerId");
        if (*runnerId != runner->first)
            return Reply::text(404, "unknown runner");
        runnerTokens.erase(runner);
        return jsonReply(200, json::object{{"ok", true}});
    }

    template <class Stream>
    asio::awaitable<void> acceptSocket(Stream stream, http::request<http::string_body> request, Endpoint endpoint,
                                       HttpRequest recorded);

    std::string baseUrl(std::uint16_t at) const
    {
        return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(at);
    }

    // Hands every frame and connection to the test's handlers, outside the lock.
    void notifyConnected(const std::shared_ptr<SocketState>& state)
    {
        std::vector<std::function<void(FakeSocket)>> handlers;
        {
            std::lock_guard lock(hub->mutex);
            sockets.push_back(state);
            handlers = connectHandlers[state->endpoint];
        }
        hub->changed.notify_all();
        for (auto& handler : handlers)
            handler(FakeSocket(state));
    }

    void notifyFrame(const std::shared_ptr<SocketState>& state, Frame frame)
    {
        std::vector<std::function<void(FakeSocket, const Frame&)>> handlers;
        {
            std::lock_guard lock(hub->mutex);
            state->frames.push_back(frame);
            state->taken.push_back(false);
            handlers = frameHandlers[state->endpoint];
        }
        hub->changed.notify_all();
        for (auto& handler : handlers)
            handler(FakeSocket(state), frame);
        if (state->endpoint == Endpoint::Runner && frame.isText())
            answerRunner(FakeSocket(state), frame.data);
    }

    void notifyClosed(const std::shared_ptr<SocketState>& state)
    {
        std::vector<std::function<void(FakeSocket)>> handlers;
        {
            std::lock_guard lock(hub->mutex);
            handlers = closeHandlers[state->endpoint];
        }
        for (auto& handler : handlers)
            handler(FakeSocket(state));
    }

    // The factory's side of the runner's keep-alive, once asked for, and the secrets it asks for.
    void answerRunner(const FakeSocket& socket, std::string_view text)
    {
        if (text == "ping") {
            if (answeringPings)
                socket.sendText("pong");
            return;
        }
        answerSecrets(socket, text);
    }

    void answerSecrets(const FakeSocket& socket, std::string_view text)
    {
        const auto request = parseObject(text);
        if (!request || stringMember(*request, "type") != "secrets.request")
            return;
        const auto reqId = stringMember(*request, "reqId");
        const auto repo = stringMember(*request, "repo");
        json::object reply{{"type", "secrets.reply"}, {"reqId", reqId.value_or("")}};
        {
            std::lock_guard lock(hub->mutex);
            if (!secrets)
                return;
            const auto found = repo ? secrets->find(*repo) : secrets->end();
            if (found == secrets->end()) {
                reply["error"] = "Unknown repository.";
                reply["code"] = "unknown_repo";
            } else {
                json::object values;
                for (const auto& [name, value] : found->second)
                    values[name] = value;
                reply["values"] = std::move(values);
            }
        }
        socket.sendText(json::serialize(reply));
    }
};

namespace {

// One accepted WebSocket: a read loop that records the client's frames and a writer that drains the
// test's frames and close requests in order.
template <class Stream>
class SocketSession : public detail::Session, public std::enable_shared_from_this<SocketSession<Stream>> {
public:
    SocketSession(FakeFactory::Impl& impl, Stream stream, std::shared_ptr<SocketState> state)
        : m_impl(impl),
          m_ws(std::move(stream)),
          m_state(std::move(state)),
          m_control(gateOf(m_ws.next_layer()).control()),
          m_wake(m_ws.get_executor())
    {
    }

    asio::awaitable<void> run(http::request<http::string_body> request)
    {
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = std::chrono::seconds(5);
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        m_ws.set_option(timeouts);
        auto [ec] = co_await m_ws.async_accept(request, use);
        if (ec) {
            finish({CloseInfo::By::Lost, 0, {}});
            co_return;
        }
        m_state->session = this->shared_from_this();
        m_impl.notifyConnected(m_state);
        asio::co_spawn(m_ws.get_executor(), write(this->shared_from_this()),
                       [](std::exception_ptr e) { logFailure(e, "writing to a socket"); });
        co_await read();
        drop();
    }

    void send(Frame frame) override
    {
        m_outbox.push_back(std::move(frame));
        m_wake.cancel();
    }
    void close(std::uint16_t code, std::string reason) override
    {
        m_outbox.push_back(CloseInfo{CloseInfo::By::Factory, code, std::move(reason)});
        m_wake.cancel();
    }
    void drop() override
    {
        if (m_control)
            m_control->drop();
    }
    void setStalled(bool stalled) override
    {
        if (m_control)
            m_control->setStalled(stalled);
    }
    void setPace(std::size_t bytes, std::chrono::milliseconds every) override
    {
        if (m_control) {
            m_control->paceBytes = bytes;
            m_control->paceEvery = every;
        }
    }

private:
    asio::awaitable<void> read()
    {
        for (;;) {
            beast::flat_buffer buffer;
            auto [ec, bytes] = co_await m_ws.async_read(buffer, use);
            if (ec) {
                if (m_closing)
                    finish(*m_closing);
                else if (ec == websocket::error::closed)
                    finish({CloseInfo::By::Peer, static_cast<std::uint16_t>(m_ws.reason().code),
                            std::string(m_ws.reason().reason.data(), m_ws.reason().reason.size())});
                else if (m_control && m_control->dropped)
                    finish({CloseInfo::By::Dropped, 0, {}});
                else
                    finish({CloseInfo::By::Lost, 0, {}});
                co_return;
            }
            m_impl.notifyFrame(m_state, Frame{m_ws.got_text() ? FrameKind::Text : FrameKind::Binary,
                                              beast::buffers_to_string(buffer.data())});
        }
    }

    static asio::awaitable<void> write(std::shared_ptr<SocketSession> self) { co_await self->writeLoop(); }

    asio::awaitable<void> writeLoop()
    {
        while (!m_finished) {
            if (m_outbox.empty()) {
                m_wake.expires_at(asio::steady_timer::time_point::max());
                co_await m_wake.async_wait(use);
                continue;
            }
            auto item = std::move(m_outbox.front());
            m_outbox.pop_front();
            if (auto* frame = std::get_if<Frame>(&item)) {
                {
                    std::lock_guard lock(m_state->hub->mutex);
                    --m_state->queued;
                }
                m_ws.text(frame->isText());
                auto [ec, bytes] = co_await m_ws.async_write(asio::buffer(frame->data), use);
                if (ec) {
                    drop();
                    co_return;
                }
                continue;
            }
            const CloseInfo info = std::get<CloseInfo>(item);
            m_closing = info;
            co_await m_ws.async_close(websocket::close_reason(static_cast<websocket::close_code>(info.code), info.reason), use);
            // A stalled read never sees the client's answer; the close is complete either way.
            finish(info);
            drop();
            co_return;
        }
    }

    void finish(CloseInfo info)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_outbox.clear();
        m_wake.cancel();
        {
            std::lock_guard lock(m_state->hub->mutex);
            m_state->closed = std::move(info);
            m_state->queued = 0;
        }
        m_state->hub->changed.notify_all();
        m_impl.notifyClosed(m_state);
    }

    FakeFactory::Impl& m_impl;
    websocket::stream<Stream> m_ws;
    std::shared_ptr<SocketState> m_state;
    std::shared_ptr<GateControl> m_control;
    asio::steady_timer m_wake;
    std::deque<std::variant<Frame, CloseInfo>> m_outbox;
    std::optional<CloseInfo> m_closing;
    bool m_finished = false;
};

}  // namespace

template <class Stream>
asio::awaitable<void> FakeFactory::Impl::acceptSocket(Stream stream, http::request<http::string_body> request,
                                                      Endpoint endpoint, HttpRequest recorded)
{
    auto state = std::make_shared<SocketState>();
    state->hub = hub;
    state->endpoint = endpoint;
    state->upgrade = recorded;
    state->executor = io.get_executor();
    {
        std::lock_guard lock(hub->mutex);
        state->id = nextSocketId++;
    }
    log(std::move(recorded), 101);
    auto session = std::make_shared<SocketSession<Stream>>(*this, std::move(stream), state);
    co_await session->run(std::move(request));
}

// ---- small types

std::string_view endpointPath(Endpoint endpoint)
{
    switch (endpoint) {
    case Endpoint::Runner:
        return "/runner/connect";
    case Endpoint::Client:
        return "/client/connect";
    case Endpoint::Terminal:
        return "/client/terminal";
    }
    return "";
}

std::optional<std::string> HttpRequest::header(std::string_view name) const
{
    for (const auto& entry : headers)
        if (equalsIgnoringCase(entry.name, name))
            return entry.value;
    return std::nullopt;
}

std::optional<std::string> HttpRequest::query(std::string_view name) const
{
    for (const auto& [key, value] : queryItems)
        if (key == name)
            return value;
    return std::nullopt;
}

std::optional<std::string> HttpRequest::bearer() const
{
    const auto value = header("Authorization");
    constexpr std::string_view kScheme = "Bearer ";
    if (!value || value->size() <= kScheme.size() || !equalsIgnoringCase(value->substr(0, kScheme.size()), kScheme))
        return std::nullopt;
    return value->substr(kScheme.size());
}

Reply Reply::json(unsigned status, std::string body) { return {status, std::move(body), "application/json", {}}; }
Reply Reply::text(unsigned status, std::string body)
{
    return {status, std::move(body), "text/plain; charset=utf-8", {}};
}
Reply Reply::empty(unsigned status) { return {status, {}, {}, {}}; }
Reply Reply::bytes(unsigned status, std::string body, std::string contentType)
{
    return {status, std::move(body), std::move(contentType), {}};
}
Reply Reply::file(const std::string& path, std::string contentType)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("fake factory: cannot read " + path);
    std::ostringstream contents;
    contents << in.rdbuf();
    return {200, contents.str(), std::move(contentType), {}};
}

FramePredicate anyFrame()
{
    return [](const Frame&) { return true; };
}
FramePredicate textFrame()
{
    return [](const Frame& frame) { return frame.isText(); };
}
FramePredicate binaryFrame()
{
    return [](const Frame& frame) { return !frame.isText(); };
}
FramePredicate textContaining(std::string needle)
{
    return [needle = std::move(needle)](const Frame& frame) {
        return frame.isText() && frame.data.find(needle) != std::string::npos;
    };
}
FramePredicate jsonType(std::string type)
{
    return jsonType(std::move(type), {});
}

FramePredicate jsonType(std::string type, std::function<bool(const json::object&)> also)
{
    return [type = std::move(type), also = std::move(also)](const Frame& frame) {
        if (!frame.isText())
            return false;
        const auto object = parseObject(frame.data);
        return object && stringMember(*object, "type") == type && (!also || also(*object));
    };
}

// ---- FakeSocket

FakeSocket::FakeSocket(std::shared_ptr<detail::SocketState> state) : m_state(std::move(state)) {}

std::uint64_t FakeSocket::id() const { return m_state->id; }
Endpoint FakeSocket::endpoint() const { return m_state->endpoint; }
const HttpRequest& FakeSocket::upgrade() const { return m_state->upgrade; }

bool FakeSocket::send(Frame frame) const
{
    auto& state = *m_state;
    return state.post([frame = std::move(frame)](detail::Session& session) mutable { session.send(std::move(frame)); },
                      [&state] {
                          if (state.closeRequested || state.queued >= kMaxQueuedFrames)
                              return false;
                          ++state.queued;
                          return true;
                      });
}

bool FakeSocket::closeWith(std::uint16_t code, std::string reason) const
{
    auto& state = *m_state;
    return state.post(
        [code, reason = std::move(reason)](detail::Session& session) mutable { session.close(code, std::move(reason)); },
        [&state] {
            if (state.closeRequested)
                return false;
            state.closeRequested = true;
            return true;
        });
}

bool FakeSocket::drop() const
{
    return m_state->post([](detail::Session& session) { session.drop(); });
}

bool FakeSocket::stall() const
{
    return m_state->post([](detail::Session& session) { session.setStalled(true); });
}

bool FakeSocket::resume() const
{
    return m_state->post([](detail::Session& session) { session.setStalled(false); });
}

bool FakeSocket::readSlowly(std::size_t bytes, std::chrono::milliseconds every) const
{
    return m_state->post([bytes, every](detail::Session& session) { session.setPace(bytes, every); });
}

bool FakeSocket::isOpen() const
{
    std::lock_guard lock(m_state->hub->mutex);
    return !m_state->closed.has_value();
}

std::vector<Frame> FakeSocket::frames() const
{
    std::lock_guard lock(m_state->hub->mutex);
    return m_state->frames;
}

Expected<Frame> FakeSocket::waitFor(const FramePredicate& predicate, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_state->hub->mutex);
    const auto& frames = m_state->frames;
    std::optional<std::size_t> match;
    m_state->hub->changed.wait_for(lock, timeout, [&] {
        for (std::size_t i = 0; i < frames.size() && !match; ++i)
            if (!m_state->taken[i] && predicate(frames[i]))
                match = i;
        return match || m_state->closed;
    });
    if (match) {
        m_state->taken[*match] = true;
        return frames[*match];
    }
    std::string reason = std::string(endpointPath(m_state->endpoint)) + " #" + std::to_string(m_state->id) +
                         (m_state->closed ? " closed before a matching frame arrived; "
                                          : " got no matching frame within " + milliseconds(timeout) + "; ") +
                         std::to_string(frames.size()) + " frames received";
    for (std::size_t i = 0; i < frames.size(); ++i)
        reason += std::string("\n  ") + (m_state->taken[i] ? "(returned before) " : "") + describe(frames[i]);
    return Expected<Frame>::failure(reason);
}

Expected<CloseInfo> FakeSocket::waitClosed(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_state->hub->mutex);
    if (!m_state->hub->changed.wait_for(lock, timeout, [&] { return m_state->closed.has_value(); }))
        return Expected<CloseInfo>::failure(std::string(endpointPath(m_state->endpoint)) + " #" +
                                            std::to_string(m_state->id) + " still open after " +
                                            milliseconds(timeout));
    return *m_state->closed;
}

// ---- FakeFactory

FakeFactory::FakeFactory(Options options) : m_impl(std::make_unique<Impl>(options)) { m_impl->start(); }

FakeFactory::~FakeFactory() = default;

void FakeFactory::stop() { m_impl->stop(); }
void FakeFactory::start() { m_impl->start(); }
void FakeFactory::restart()
{
    m_impl->stop();
    m_impl->start();
}

bool FakeFactory::isRunning() const
{
    std::lock_guard lock(m_impl->hub->mutex);
    return m_impl->running;
}

std::uint16_t FakeFactory::port() const
{
    std::lock_guard lock(m_impl->hub->mutex);
    return m_impl->port;
}

std::string FakeFactory::baseUrl() const { return m_impl->baseUrl(port()); }

std::string FakeFactory::wsUrl(std::string_view path) const
{
    return std::string(m_impl->tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port()) + std::string(path);
}

std::string FakeFactory::caCertificatePem() const { return m_impl->caPem; }

std::string FakeFactory::caCertificateFile() const
{
    return m_impl->folder.empty() ? std::string() : (m_impl->folder / "ca.pem").string();
}

void FakeFactory::setHealth(Health health)
{
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->health = std::move(health);
}

void FakeFactory::setDeviceCode(DeviceCode code)
{
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->deviceCode = std::move(code);
}

void FakeFactory::approveDeviceSignIn(SignIn signIn)
{
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->approvedSignIn = std::move(signIn);
}

void FakeFactory::addEnrollCode(std::string code, std::string token, std::string runnerId)
{
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->enrollCodes[std::move(code)] = {std::move(token), std::move(runnerId)};
}

void FakeFactory::addRunner(std::string runnerId, std::string token)
{
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->runnerTokens[std::move(runnerId)] = std::move(token);
}

void FakeFactory::addMemberToken(std::string token)
{
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->memberTokens.insert(std::move(token));
}

void FakeFactory::route(std::string method, std::string path, Reply reply)
{
    route(std::move(method), std::move(path), [reply = std::move(reply)](const HttpRequest&) { return reply; });
}

void FakeFactory::route(std::string method, std::string path, Handler handler)
{
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->routes[{std::move(method), std::move(path)}] = std::move(handler);
}

void FakeFactory::pushReply(std::string method, std::string path, Reply reply)
{
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->pushed[{std::move(method), std::move(path)}].push_back(std::move(reply));
}

void FakeFactory::publishRelease(std::string manifest)
{
    std::string signature = signRelease(manifest);
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->releaseFiles["tarvo-runner/latest.json"] = std::move(manifest);
    m_impl->releaseFiles["tarvo-runner/latest.json.sig"] = std::move(signature);
}

void FakeFactory::setReleaseFile(std::string name, std::string bytes)
{
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->releaseFiles[std::move(name)] = std::move(bytes);
}

std::string FakeFactory::signRelease(std::string_view bytes) { return release_key::sign(bytes); }

void FakeFactory::setSecrets(std::string repo, std::map<std::string, std::string> values)
{
    std::lock_guard lock(m_impl->hub->mutex);
    if (!m_impl->secrets)
        m_impl->secrets.emplace();
    (*m_impl->secrets)[std::move(repo)] = std::move(values);
}

void FakeFactory::rejectNext(Endpoint endpoint, Reply reply)
{
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->nextRejections[endpoint].push_back(std::move(reply));
}

void FakeFactory::setRefusal(Endpoint endpoint, std::optional<Reply> reply)
{
    std::lock_guard lock(m_impl->hub->mutex);
    if (reply)
        m_impl->refusals[endpoint] = std::move(*reply);
    else
        m_impl->refusals.erase(endpoint);
}

Expected<FakeSocket> FakeFactory::waitForConnection(Endpoint endpoint, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_impl->hub->mutex);
    std::shared_ptr<SocketState> found;
    const bool arrived = m_impl->hub->changed.wait_for(lock, timeout, [&] {
        for (auto& socket : m_impl->sockets)
            if (socket->endpoint == endpoint && !socket->connectionTaken) {
                found = socket;
                return true;
            }
        return false;
    });
    if (!arrived) {
        std::string reason = "no new connection on " + std::string(endpointPath(endpoint)) + " within " +
                             milliseconds(timeout) + "; requests to it:";
        std::size_t shown = 0;
        for (const auto& request : m_impl->requestLog)
            if (request.path == endpointPath(endpoint)) {
                reason += "\n  " + request.method + " " + request.target + " -> " + std::to_string(request.status);
                ++shown;
            }
        if (shown == 0)
            reason += " none";
        return Expected<FakeSocket>::failure(reason);
    }
    found->connectionTaken = true;
    return FakeSocket(found);
}

std::vector<FakeSocket> FakeFactory::connections(Endpoint endpoint) const
{
    std::lock_guard lock(m_impl->hub->mutex);
    std::vector<FakeSocket> out;
    for (auto& socket : m_impl->sockets)
        if (socket->endpoint == endpoint)
            out.emplace_back(socket);
    return out;
}

void FakeFactory::onConnect(Endpoint endpoint, std::function<void(FakeSocket)> handler)
{
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->connectHandlers[endpoint].push_back(std::move(handler));
}

void FakeFactory::onFrame(Endpoint endpoint, std::function<void(FakeSocket, const Frame&)> handler)
{
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->frameHandlers[endpoint].push_back(std::move(handler));
}

void FakeFactory::answerPings() { m_impl->answeringPings = true; }

void FakeFactory::onClose(Endpoint endpoint, std::function<void(FakeSocket)> handler)
{
    std::lock_guard lock(m_impl->hub->mutex);
    m_impl->closeHandlers[endpoint].push_back(std::move(handler));
}

std::vector<HttpRequest> FakeFactory::requests() const
{
    std::lock_guard lock(m_impl->hub->mutex);
    return m_impl->requestLog;
}

Expected<HttpRequest> FakeFactory::waitForRequest(std::string method, std::string path,
                                                  std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_impl->hub->mutex);
    std::size_t index = 0;
    const bool arrived = m_impl->hub->changed.wait_for(lock, timeout, [&] {
        for (index = 0; index < m_impl->requestLog.size(); ++index) {
            const auto& request = m_impl->requestLog[index];
            if (!m_impl->requestTaken[index] && request.method == method && request.path == path)
                return true;
        }
        return false;
    });
    if (!arrived) {
        std::string reason = "no " + method + " " + path + " within " + milliseconds(timeout) + "; requests received:";
        for (const auto& request : m_impl->requestLog)
            reason += "\n  " + request.method + " " + request.target + " -> " + std::to_string(request.status);
        if (m_impl->requestLog.empty())
            reason += " none";
        return Expected<HttpRequest>::failure(reason);
    }
    m_impl->requestTaken[index] = true;
    return m_impl->requestLog[index];
}

}  // namespace tarvo::fake
