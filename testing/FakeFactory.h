#pragma once

// A fake factory server on loopback for the tests of the runner and the app.
//
//   tarvo::fake::FakeFactory factory;                     // plain; {.tls = true} for https/wss
//   factory.addRunner("runner-1", "runner-token");        // who may open /runner/connect
//   ... start the runner against factory.baseUrl() ...
//   auto runner = factory.waitForConnection(tarvo::fake::Endpoint::Runner);
//   ASSERT_TRUE(runner) << runner.error();
//   auto hello = runner->waitFor(tarvo::fake::jsonType("hello"));
//   ASSERT_TRUE(hello) << hello.error();
//   runner->sendText(R"({"type":"ping"})");
//   runner->closeWith(tarvo::fake::kCloseReplaced, "replaced");
//
// The server runs its own I/O thread. Every member function may be called from any thread, and every
// wait takes a deadline and returns a failure that says what it waited for instead of hanging.
// HTTP answers are chosen in this order: a one-shot reply pushed with pushReply, a route registered
// with route, the built-in endpoint, then 404.

#include <boost/json/object.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tarvo::fake {

namespace detail {
struct SocketState;
}

// How long a wait lasts when the test gives no deadline of its own. A sanitized runner sharing two loaded
// cores with a build once took over 10 s to send a session's first events; a wait that is met returns at
// once, so only a failing test waits this out. Waits for nothing to arrive give their own short deadline.
inline constexpr std::chrono::milliseconds kDefaultWait{30'000};

// Close codes the factory uses towards runners and apps.
inline constexpr std::uint16_t kCloseReplaced = 4000;  // with the reason "replaced"
inline constexpr std::uint16_t kCloseRevoked = 4003;

// The public half of the fixed test key that signs the fake's release manifests: 32 raw bytes as
// base64url without padding, the form a runner build takes its release key in.
inline constexpr std::string_view kReleasePublicKey = "ivK2jMu7tgh37GeznK7-5lF7fmACfOT8MQZWGzdsRo8";

// A value or the reason there is none. value() on a failure throws std::runtime_error with the reason.
template <class T>
class Expected {
public:
    Expected(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    static Expected failure(std::string reason) { return Expected(std::in_place_index<1>, std::move(reason)); }

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }
    T& value()
    {
        if (!has_value())
            throw std::runtime_error(error());
        return std::get<0>(m_state);
    }
    const T& value() const
    {
        if (!has_value())
            throw std::runtime_error(error());
        return std::get<0>(m_state);
    }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // The reason of a failure; empty for a value.
    std::string error() const { return has_value() ? std::string() : std::get<1>(m_state); }

private:
    template <std::size_t I, class A>
    Expected(std::in_place_index_t<I> index, A&& arg) : m_state(index, std::forward<A>(arg))
    {
    }
    std::variant<T, std::string> m_state;
};

// The WebSocket endpoints of the factory.
enum class Endpoint {
    Runner,    // /runner/connect?runner=ID, bearer token of that runner
    Client,    // /client/connect, bearer token of a member
    Terminal,  // /client/terminal?machine=M&session=S[&cols=C&rows=R], bearer token of a member
};
std::string_view endpointPath(Endpoint endpoint);

struct Header {
    std::string name;
    std::string value;
};

// One HTTP request as the fake received it, WebSocket upgrades included.
struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // as sent: path and query
    std::string path;    // percent-decoded path without the query
    std::vector<std::pair<std::string, std::string>> queryItems;  // decoded, in order
    std::vector<Header> headers;
    std::string body;
    bool upgrade = false;  // a WebSocket upgrade request
    unsigned status = 0;   // the status the fake answered with, 101 for an accepted upgrade

    // The first header of that name (case-insensitive), or nothing.
    std::optional<std::string> header(std::string_view name) const;
    // The first query item of that name, or nothing.
    std::optional<std::string> query(std::string_view name) const;
    // The token of an "Authorization: Bearer ..." header, or nothing.
    std::optional<std::string> bearer() const;
};

// One HTTP answer.
struct Reply {
    unsigned status = 200;
    std::string body;
    std::string contentType;  // no Content-Type header when empty
    std::vector<Header> headers;

    static Reply json(unsigned status, std::string body);
    static Reply text(unsigned status, std::string body);
    static Reply empty(unsigned status);
    static Reply bytes(unsigned status, std::string body, std::string contentType = "application/octet-stream");
    // The contents of a file; throws std::runtime_error when it cannot be read.
    static Reply file(const std::string& path, std::string contentType = "application/octet-stream");
};

using Handler = std::function<Reply(const HttpRequest&)>;

enum class FrameKind { Text, Binary };

struct Frame {
    FrameKind kind = FrameKind::Text;
    std::string data;

    static Frame text(std::string data) { return {FrameKind::Text, std::move(data)}; }
    static Frame binary(std::string data) { return {FrameKind::Binary, std::move(data)}; }
    bool isText() const { return kind == FrameKind::Text; }
    bool operator==(const Frame&) const = default;
};

using FramePredicate = std::function<bool(const Frame&)>;

FramePredicate anyFrame();
FramePredicate textFrame();
FramePredicate binaryFrame();
FramePredicate textContaining(std::string needle);
// A text frame holding a JSON object whose "type" member is that string.
FramePredicate jsonType(std::string type);
// The same, whose object also satisfies `also`.
FramePredicate jsonType(std::string type, std::function<bool(const boost::json::object&)> also);

// How a WebSocket ended.
struct CloseInfo {
    enum class By {
        Peer,      // the client sent a close frame (code and reason are its)
        Lost,      // the connection ended without a close frame from the client
        Factory,   // closeWith: the fake sent a close frame (code and reason are the fake's)
        Dropped,   // drop, stop or destruction of the fake: TCP closed without a close frame
    };
    By by = By::Lost;
    std::uint16_t code = 0;
    std::string reason;
};

// One accepted WebSocket connection. A handle: copies refer to the same connection, and a handle
// stays usable (frames, closing state) after the connection or the fake has gone.
class FakeSocket {
public:
    std::uint64_t id() const;
    Endpoint endpoint() const;
    const HttpRequest& upgrade() const;  // the upgrade request: query, headers, bearer token

    // Queue a frame for the client. False when the connection is gone or 1024 frames are queued.
    bool send(Frame frame) const;
    bool sendText(std::string text) const { return send(Frame::text(std::move(text))); }
    bool sendBinary(std::string data) const { return send(Frame::binary(std::move(data))); }
    // Close with a close frame after the frames queued before it. False when already gone.
    bool closeWith(std::uint16_t code, std::string reason = {}) const;
    // Close the TCP connection without a close frame, as a crashed server would.
    bool drop() const;
    // Stop reading from the client (no frames, pongs or close answers) until resume. With TLS, bytes the
    // encryption layer took off the socket before the stall may still come through.
    bool stall() const;
    bool resume() const;
    // A slow link: from now on take at most `bytes` from the client per read, one read every `every`
    // (bytes 0: full speed again).
    bool readSlowly(std::size_t bytes, std::chrono::milliseconds every) const;

    bool isOpen() const;
    // Every frame the client sent, in order.
    std::vector<Frame> frames() const;
    // The first frame matching the predicate that no earlier waitFor returned, waiting for it until the
    // deadline. Each frame is returned at most once.
    Expected<Frame> waitFor(const FramePredicate& predicate, std::chrono::milliseconds timeout = kDefaultWait) const;
    // How the connection ended, waiting until it has.
    Expected<CloseInfo> waitClosed(std::chrono::milliseconds timeout = kDefaultWait) const;

    explicit FakeSocket(std::shared_ptr<detail::SocketState> state);

private:
    std::shared_ptr<detail::SocketState> m_state;
};

// The answer of /healthz.
struct Health {
    bool ok = true;
    int protocol = 2;
    std::optional<std::string> org = std::string("Test Org");
    std::optional<std::string> signIn = std::string("github");  // nothing: the key is left out
    std::optional<std::string> devLogin;
};

// The answer of /auth/device/start. An empty verificationUri becomes baseUrl() + "/device".
struct DeviceCode {
    std::string deviceCode = "device-code-1";
    std::string userCode = "ABCD-EFGH";
    std::string verificationUri;
    int interval = 1;
    int expiresIn = 600;
};

// The answer of /auth/device/poll once the sign-in is approved. `member` is JSON text.
struct SignIn {
    std::string token = "member-token";
    std::string member = R"({"id":"m1","login":"tester","name":"Test Member","role":"member","teams":[]})";
    std::string org = "test-org";
};

struct Options {
    bool tls = false;
    std::uint16_t port = 0;  // 0: the system picks one
};

class FakeFactory {
public:
    // Starts listening on 127.0.0.1; throws std::runtime_error when it cannot.
    explicit FakeFactory(Options options = {});
    ~FakeFactory();
    FakeFactory(const FakeFactory&) = delete;
    FakeFactory& operator=(const FakeFactory&) = delete;

    // Stop: close the listener and drop every connection without a close frame. Start: listen again on
    // the same port (throws std::runtime_error when the port cannot be had). Scripts and logs stay.
    void stop();
    void start();
    void restart();
    bool isRunning() const;

    std::uint16_t port() const;
    std::string baseUrl() const;                 // "http://127.0.0.1:PORT" or "https://..."
    std::string wsUrl(std::string_view path) const;  // "ws://127.0.0.1:PORT" + path, or "wss://..."

    // TLS: the certificate authority that issued the server's certificate, as PEM text and as a file
    // (for clients that take a file or SSL_CERT_FILE). Empty without TLS.
    std::string caCertificatePem() const;
    std::string caCertificateFile() const;

    // /healthz
    void setHealth(Health health);

    // /auth/device/start and /auth/device/poll. A poll with the device code answers 202 until the
    // sign-in is approved, then 200 with the SignIn, whose token then counts as a member's token; a
    // poll with another code answers 400.
    void setDeviceCode(DeviceCode code);
    void approveDeviceSignIn(SignIn signIn = {});

    // /runner/enroll: a known one-time code answers 200 with the runner id (the proposed one when
    // runnerId is empty) and the token, which then opens /runner/connect and /runner/unenroll; the code
    // is used up. An unknown or used code answers 401.
    void addEnrollCode(std::string code, std::string token, std::string runnerId = {});
    // A runner the fake knows already. /runner/unenroll with its token and id answers 200 and revokes
    // the token; with an unknown token 401; with a known token but another runner id 404.
    void addRunner(std::string runnerId, std::string token);
    // Tokens that open /client/connect, /client/terminal and the /api/ routes.
    void addMemberToken(std::string token);

    // Routes for any path (the /api/ fetches above all); the latest registration for a method and path
    // wins. Paths under /api/ answer 401 without a member's token before routes are looked at.
    void route(std::string method, std::string path, Reply reply);
    void route(std::string method, std::string path, Handler handler);
    // A one-shot answer for the next request to that method and path, ahead of everything else
    // (auth included). Several are used in the order pushed.
    void pushReply(std::string method, std::string path, Reply reply);

    // /releases/: files below it. publishRelease serves the manifest as tarvo-runner/latest.json and its
    // signature as tarvo-runner/latest.json.sig.
    void publishRelease(std::string manifest);
    void setReleaseFile(std::string name, std::string bytes);
    // The detached signature of those bytes with the test release key: base64 of the 64-byte Ed25519
    // signature, as the .sig file holds it.
    static std::string signRelease(std::string_view bytes);

    // Answer every runner's text frame "ping" with "pong" from now on, as the factory keeps a runner's
    // connection alive: runners drop a connection that stays silent for a minute. Off unless asked,
    // since a write to a runner that has gone makes the kernel throw away what it sent last.
    void answerPings();

    // Repository secrets. Once any are set, every "secrets.request" a runner sends is answered with a
    // "secrets.reply" that carries its reqId and the repository's values, or, for a repository the fake
    // has none for, the error "Unknown repository." with the code "unknown_repo".
    void setSecrets(std::string repo, std::map<std::string, std::string> values);

    // WebSocket upgrades. rejectNext answers the next upgrade on the endpoint with that reply instead;
    // setRefusal answers every request to the endpoint (upgrade or plain HTTP) with it until cleared.
    // A plain request to /client/connect or /client/terminal without a member's token answers 401,
    // as its upgrade would; with one, 426.
    void rejectNext(Endpoint endpoint, Reply reply = Reply::text(401, "unauthorized"));
    void setRefusal(Endpoint endpoint, std::optional<Reply> reply);

    // The first connection on the endpoint that no earlier waitForConnection returned.
    Expected<FakeSocket> waitForConnection(Endpoint endpoint, std::chrono::milliseconds timeout = kDefaultWait);
    std::vector<FakeSocket> connections(Endpoint endpoint) const;

    // Called on the fake's own thread for each new connection and each frame received (after it is
    // recorded). Handlers may call any member of the socket but must not wait.
    void onConnect(Endpoint endpoint, std::function<void(FakeSocket)> handler);
    void onFrame(Endpoint endpoint, std::function<void(FakeSocket, const Frame&)> handler);
    // Called on the fake's own thread once a connection on the endpoint has ended, however it ended.
    void onClose(Endpoint endpoint, std::function<void(FakeSocket)> handler);

    // Every HTTP request answered, in order, WebSocket upgrades included.
    std::vector<HttpRequest> requests() const;
    // The first request to that method and path that no earlier waitForRequest returned.
    Expected<HttpRequest> waitForRequest(std::string method, std::string path,
                                         std::chrono::milliseconds timeout = kDefaultWait);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tarvo::fake
