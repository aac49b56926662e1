// The fake factory met by a small Beast client over real loopback sockets, plain and with TLS.

#include "testing/FakeFactory.h"
#include "testing/FakeFactoryScript.h"
#include "testing/FakeOrganisation.h"
#include "testing/ReleaseKey.h"

#include <TarvoKit/Wire/ClientMessage.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/json.hpp>
#include <boost/mp11/algorithm.hpp>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using namespace tarvo::fake;
using namespace std::chrono_literals;

using PlainSocket = websocket::stream<beast::tcp_stream>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Runs one client step on the test's own I/O context, failing the test instead of hanging.
template <class T>
T run(asio::io_context& io, asio::awaitable<T> step)
{
    auto result = asio::co_spawn(io, std::move(step), asio::use_future);
    io.restart();
    io.run_for(15s);
    if (result.wait_for(0s) != std::future_status::ready)
        throw std::runtime_error("the client step did not finish within 15 s");
    return result.get();
}

struct Answer {
    unsigned status = 0;
    std::string body;
    std::string contentType;
};

struct Request {
    http::verb method = http::verb::get;
    std::string target;
    std::string body;
    std::string token;
};

template <class Stream>
asio::awaitable<Answer> exchange(Stream& stream, const Request& request)
{
    http::request<http::string_body> out{request.method, request.target, 11};
    out.set(http::field::host, "127.0.0.1");
    if (!request.token.empty())
        out.set(http::field::authorization, "Bearer " + request.token);
    if (!request.body.empty()) {
        out.set(http::field::content_type, "application/json");
        out.body() = request.body;
    }
    out.prepare_payload();
    co_await http::async_write(stream, out, asio::use_awaitable);
    beast::flat_buffer buffer;
    http::response<http::string_body> in;
    co_await http::async_read(stream, buffer, in, asio::use_awaitable);
    co_return Answer{in.result_int(), in.body(), std::string(in[http::field::content_type])};
}

void verifyAs127(beast::ssl_stream<beast::tcp_stream>& stream)
{
    stream.set_verify_mode(ssl::verify_peer);
    stream.set_verify_callback(ssl::host_name_verification("127.0.0.1"));
}

asio::awaitable<Answer> fetch(std::uint16_t port, Request request, ssl::context* tls = nullptr)
{
    beast::tcp_stream stream(co_await asio::this_coro::executor);
    co_await stream.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), asio::use_awaitable);
    if (!tls)
        co_return co_await exchange(stream, request);
    beast::ssl_stream<beast::tcp_stream> secure(std::move(stream), *tls);
    verifyAs127(secure);
    co_await secure.async_handshake(ssl::stream_base::client, asio::use_awaitable);
    co_return co_await exchange(secure, request);
}

// Holds back what is written to the socket (while corked) so that later writes leave in the same segment.
void cork(beast::tcp_stream& stream, bool on)
{
    const int value = on ? 1 : 0;
    const int fd = stream.socket().native_handle();
    if (::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &value, sizeof value) != 0)
        throw std::runtime_error("setting TCP_CORK failed");
}

// A TLS fetch whose request leaves in the same segment as the handshake's last flight, so the fake finds
// the request already read when its handshake completes.
asio::awaitable<Answer> fetchWithTheLastFlight(std::uint16_t port, ssl::context& tls, std::string target)
{
    beast::ssl_stream<beast::tcp_stream> secure(co_await asio::this_coro::executor, tls);
    auto& connection = beast::get_lowest_layer(secure);
    co_await connection.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), asio::use_awaitable);
    verifyAs127(secure);
    cork(connection, true);
    co_await secure.async_handshake(ssl::stream_base::client, asio::use_awaitable);
    http::request<http::string_body> out{http::verb::get, target, 11};
    out.set(http::field::host, "127.0.0.1");
    co_await http::async_write(secure, out, asio::use_awaitable);
    cork(connection, false);
    beast::flat_buffer buffer;
    http::response<http::string_body> in;
    co_await http::async_read(secure, buffer, in, asio::use_awaitable);
    co_return Answer{in.result_int(), in.body(), std::string(in[http::field::content_type])};
}

// A WebSocket client connection, or the answer that refused the upgrade.
template <class Socket>
struct Opened {
    std::unique_ptr<Socket> socket;
    unsigned status = 0;
    std::string body;
};

template <class Socket>
asio::awaitable<Opened<Socket>> handshake(std::unique_ptr<Socket> socket, std::string target, std::string token)
{
    socket->set_option(websocket::stream_base::decorator([token](websocket::request_type& request) {
        if (!token.empty())
            request.set(http::field::authorization, "Bearer " + token);
    }));
    websocket::response_type response;
    auto [ec] = co_await socket->async_handshake(response, "127.0.0.1", target, asio::as_tuple(asio::use_awaitable));
    if (ec && ec != websocket::error::upgrade_declined)
        throw boost::system::system_error(ec, "WebSocket handshake");
    Opened<Socket> out{nullptr, response.result_int(), response.body()};
    if (!ec)
        out.socket = std::move(socket);
    co_return out;
}

asio::awaitable<Opened<PlainSocket>> openPlain(std::uint16_t port, std::string target, std::string token)
{
    auto socket = std::make_unique<PlainSocket>(co_await asio::this_coro::executor);
    co_await beast::get_lowest_layer(*socket).async_connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), asio::use_awaitable);
    co_return co_await handshake(std::move(socket), std::move(target), std::move(token));
}

asio::awaitable<Opened<TlsSocket>> openTls(std::uint16_t port, ssl::context& tls, std::string target,
                                           std::string token)
{
    auto socket = std::make_unique<TlsSocket>(co_await asio::this_coro::executor, tls);
    co_await beast::get_lowest_layer(*socket).async_connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), asio::use_awaitable);
    verifyAs127(socket->next_layer());
    co_await socket->next_layer().async_handshake(ssl::stream_base::client, asio::use_awaitable);
    co_return co_await handshake(std::move(socket), std::move(target), std::move(token));
}

// What the client read next: a frame, or how the connection ended.
struct Received {
    std::optional<Frame> frame;
    boost::system::error_code error;
    std::uint16_t closeCode = 0;
    std::string closeReason;
};

template <class Socket>
asio::awaitable<Received> receive(Socket& socket)
{
    beast::flat_buffer buffer;
    auto [ec, bytes] = co_await socket.async_read(buffer, asio::as_tuple(asio::use_awaitable));
    Received out;
    out.error = ec;
    if (!ec)
        out.frame = Frame{socket.got_text() ? FrameKind::Text : FrameKind::Binary,
                          beast::buffers_to_string(buffer.data())};
    else if (ec == websocket::error::closed)
        out = {std::nullopt, ec, static_cast<std::uint16_t>(socket.reason().code),
               std::string(socket.reason().reason.data(), socket.reason().reason.size())};
    co_return out;
}

template <class Socket>
asio::awaitable<bool> transmit(Socket& socket, Frame frame)
{
    socket.text(frame.isText());
    co_await socket.async_write(asio::buffer(frame.data), asio::use_awaitable);
    co_return true;
}

template <class Socket>
asio::awaitable<bool> closeFromClient(Socket& socket, std::uint16_t code, std::string reason)
{
    co_await socket.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                                asio::use_awaitable);
    co_return true;
}

json::object parsed(const std::string& body) { return json::parse(body).as_object(); }

// Whether `done` came to hold before the deadline, for what the fake does on its own thread.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds deadline = kDefaultWait)
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A path in the temporary folder that no other copy of these tests running at the same time uses.
std::filesystem::path ownTempPath(const std::string& name)
{
    return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
}

class FakeFactoryTest : public ::testing::Test {
protected:
    Answer get(std::string target, std::string token = {})
    {
        return run(io, fetch(factory.port(), {http::verb::get, std::move(target), {}, std::move(token)}));
    }
    Answer post(std::string target, std::string body, std::string token = {})
    {
        return run(io, fetch(factory.port(), {http::verb::post, std::move(target), std::move(body), std::move(token)}));
    }
    Opened<PlainSocket> open(std::string target, std::string token)
    {
        return run(io, openPlain(factory.port(), std::move(target), std::move(token)));
    }
    // An accepted runner connection from both ends.
    std::pair<Opened<PlainSocket>, FakeSocket> connectRunner()
    {
        factory.addRunner("runner-1", "runner-token");
        auto client = open("/runner/connect?runner=runner-1", "runner-token");
        EXPECT_EQ(client.status, 101u) << client.body;
        auto server = factory.waitForConnection(Endpoint::Runner);
        return {std::move(client), server.value()};
    }

    asio::io_context io;
    FakeFactory factory;
};

TEST_F(FakeFactoryTest, HealthAnswersWithTheScriptedProtocolAndLeavesOutUnsetKeys)
{
    Answer answer = get("/healthz");
    EXPECT_EQ(answer.status, 200u);
    EXPECT_EQ(answer.contentType, "application/json");
    EXPECT_EQ(parsed(answer.body), (json::object{{"ok", true}, {"protocol", 2}, {"org", "Test Org"}, {"signIn", "github"}}));

    factory.setHealth({.ok = true, .protocol = 3, .org = std::nullopt, .signIn = std::nullopt, .devLogin = "dev"});
    answer = get("/healthz");
    EXPECT_EQ(parsed(answer.body), (json::object{{"ok", true}, {"protocol", 3}, {"devLogin", "dev"}}));
    EXPECT_EQ(post("/healthz", "{}").status, 405u);
}

TEST_F(FakeFactoryTest, DeviceSignInIsPendingUntilApprovedThenItsTokenOpensTheApi)
{
    const Answer start = post("/auth/device/start", "");
    ASSERT_EQ(start.status, 200u);
    const json::object code = parsed(start.body);
    EXPECT_EQ(code.at("deviceCode"), "device-code-1");
    EXPECT_EQ(code.at("userCode"), "ABCD-EFGH");
    EXPECT_EQ(code.at("verificationUri"), json::value(factory.baseUrl() + "/device"));
    EXPECT_EQ(code.at("interval"), 1);
    EXPECT_EQ(code.at("expiresIn"), 600);

    const std::string poll = R"({"deviceCode":"device-code-1","label":"Mac"})";
    Answer pending = post("/auth/device/poll", poll);
    EXPECT_EQ(pending.status, 202u);
    EXPECT_EQ(pending.body, "");
    EXPECT_EQ(post("/auth/device/poll", R"({"deviceCode":"other","label":"Mac"})").status, 400u);
    EXPECT_EQ(post("/auth/device/poll", "not json").status, 400u);

    factory.route("GET", "/api/machines", Reply::json(200, "[]"));
    EXPECT_EQ(get("/api/machines", "signed-in").status, 401u);

    factory.approveDeviceSignIn({.token = "signed-in", .member = R"({"id":"m7"})", .org = "acme"});
    const Answer done = post("/auth/device/poll", poll);
    ASSERT_EQ(done.status, 200u);
    EXPECT_EQ(parsed(done.body), (json::object{{"token", "signed-in"}, {"member", {{"id", "m7"}}}, {"org", "acme"}}));
    EXPECT_EQ(get("/api/machines", "signed-in").status, 200u);

    const auto logged = factory.waitForRequest("POST", "/auth/device/poll");
    ASSERT_TRUE(logged) << logged.error();
    EXPECT_EQ(parsed(logged->body).at("label"), "Mac");
}

TEST_F(FakeFactoryTest, PushedRepliesGoFirstInOrderAndOnlyOnce)
{
    const std::string poll = R"({"deviceCode":"device-code-1","label":"Mac"})";
    factory.pushReply("POST", "/auth/device/poll", Reply::empty(500));
    factory.pushReply("POST", "/auth/device/poll", Reply::text(400, "  access denied \n"));
    const Answer first = post("/auth/device/poll", poll);
    EXPECT_EQ(first.status, 500u);
    EXPECT_EQ(first.body, "");
    const Answer second = post("/auth/device/poll", poll);
    EXPECT_EQ(second.status, 400u);
    EXPECT_EQ(second.body, "  access denied \n");
    EXPECT_EQ(post("/auth/device/poll", poll).status, 202u);
}

TEST_F(FakeFactoryTest, EnrollmentChecksTheOneTimeCode)
{
    factory.addEnrollCode("ABCD-1234", "token-a");
    factory.addEnrollCode("WXYZ-9876", "token-b", "settled-id");
    const auto body = [](std::string code, std::string runner) {
        return json::serialize(json::object{{"code", code}, {"runnerId", runner}, {"hostname", "box"}, {"os", "linux"},
                                            {"arch", "x86_64"}, {"version", "0.114.0"}, {"test", false}});
    };
    struct Case {
        const char* name;
        std::string body;
        unsigned status;
        std::string runnerId;
        std::string token;
    };
    const std::vector<Case> cases = {
        {"unknown code", body("NOPE-0000", "box"), 401, "", ""},
        {"not json", "{", 400, "", ""},
        {"no code", R"({"runnerId":"box"})", 400, "", ""},
        {"proposed id kept", body("ABCD-1234", "box"), 200, "box", "token-a"},
        {"code used up", body("ABCD-1234", "box"), 401, "", ""},
        {"scripted id wins", body("WXYZ-9876", "box"), 200, "settled-id", "token-b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = post("/runner/enroll", c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        if (c.status == 200) {
            EXPECT_EQ(parsed(answer.body), (json::object{{"runnerId", c.runnerId}, {"token", c.token}}));
        }
    }
    EXPECT_EQ(open("/runner/connect?runner=settled-id", "token-b").status, 101u);
    EXPECT_EQ(open("/runner/connect?runner=box", "token-b").status, 401u);

    factory.pushReply("POST", "/runner/enroll", Reply::text(403, "code expired"));
    const Answer scripted = post("/runner/enroll", body("ABCD-1234", "box"));
    EXPECT_EQ(scripted.status, 403u);
    EXPECT_EQ(scripted.body, "code expired");
}

TEST_F(FakeFactoryTest, UnenrollmentChecksTheBearerTokenAndRevokesIt)
{
    factory.addRunner("runner-1", "runner-token");
    const std::string body = R"({"runnerId":"runner-1"})";
    EXPECT_EQ(post("/runner/unenroll", body, "wrong").status, 401u);
    EXPECT_EQ(post("/runner/unenroll", body).status, 401u);
    EXPECT_EQ(post("/runner/unenroll", R"({"runnerId":"runner-2"})", "runner-token").status, 404u);
    EXPECT_EQ(post("/runner/unenroll", "[]", "runner-token").status, 400u);
    EXPECT_EQ(post("/runner/unenroll", body, "runner-token").status, 200u);
    EXPECT_EQ(post("/runner/unenroll", body, "runner-token").status, 401u);
    EXPECT_EQ(open("/runner/connect?runner=runner-1", "runner-token").status, 401u);

    const auto logged = factory.waitForRequest("POST", "/runner/unenroll");
    ASSERT_TRUE(logged) << logged.error();
    EXPECT_EQ(logged->bearer(), "wrong");
    EXPECT_EQ(logged->header("authorization"), "Bearer wrong");
    EXPECT_EQ(logged->status, 401u);
}

// Verifies with OpenSSL alone and the published public key, as a runner would.
bool verifies(std::string_view manifest, const std::string& signatureBase64)
{
    std::string key(kReleasePublicKey);
    for (char& c : key)
        c = c == '-' ? '+' : c == '_' ? '/' : c;
    key += "=";
    unsigned char raw[33] = {};
    if (EVP_DecodeBlock(raw, reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size())) != 33)
        return false;
    unsigned char signature[66] = {};
    const int decoded = EVP_DecodeBlock(signature, reinterpret_cast<const unsigned char*>(signatureBase64.data()),
                                        static_cast<int>(signatureBase64.size()));
    if (decoded != 66)
        return false;
    EVP_PKEY* publicKey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw, 32);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool ok = EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, publicKey) == 1 &&
                    EVP_DigestVerify(context, signature, 64, reinterpret_cast<const unsigned char*>(manifest.data()),
                                     manifest.size()) == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(publicKey);
    return ok;
}

TEST_F(FakeFactoryTest, ReleasesServeTheManifestWithASignatureThatVerifies)
{
    EXPECT_EQ(release_key::publicKeyBase64Url(), kReleasePublicKey);

    const std::string manifest = R"({"version":"0.115.0","targets":{}})" "\n";
    factory.publishRelease(manifest);
    factory.setReleaseFile("bin/tarvo-runner", std::string("\x7f" "ELF\0\1", 6));

    const Answer served = get("/releases/tarvo-runner/latest.json");
    EXPECT_EQ(served.status, 200u);
    EXPECT_EQ(served.body, manifest);
    const Answer signature = get("/releases/tarvo-runner/latest.json.sig");
    ASSERT_EQ(signature.status, 200u);
    EXPECT_EQ(signature.body.size(), 88u);
    EXPECT_TRUE(verifies(served.body, signature.body));
    EXPECT_FALSE(verifies(R"({"version":"0.115.0","targets":{}})", signature.body));

    EXPECT_EQ(get("/releases/bin/tarvo-runner").body, std::string("\x7f" "ELF\0\1", 6));
    EXPECT_EQ(get("/releases/tarvo-runner/other.json").status, 404u);
}

TEST_F(FakeFactoryTest, ApiRoutesAnswerMembersWithJsonFilesAndHandlers)
{
    factory.addMemberToken("member-token");
    const auto file = ownTempPath("fake-factory-attachment.png");
    std::ofstream(file, std::ios::binary) << "PNGDATA";
    factory.route("GET", "/api/usage", Reply::json(200, R"({"total":3})"));
    factory.route("GET", "/api/attachments/a1", Reply::file(file.string(), "image/png"));
    factory.route("POST", "/api/machines/enroll", [](const HttpRequest& request) {
        return Reply::json(201, request.body);
    });
    std::filesystem::remove(file);

    EXPECT_EQ(get("/api/usage").status, 401u);
    const Answer usage = get("/api/usage", "member-token");
    EXPECT_EQ(usage.status, 200u);
    EXPECT_EQ(usage.body, R"({"total":3})");
    const Answer attachment = get("/api/attachments/a1", "member-token");
    EXPECT_EQ(attachment.body, "PNGDATA");
    EXPECT_EQ(attachment.contentType, "image/png");
    const Answer echoed = post("/api/machines/enroll", R"({"x":1})", "member-token");
    EXPECT_EQ(echoed.status, 201u);
    EXPECT_EQ(echoed.body, R"({"x":1})");
    EXPECT_EQ(get("/api/missing", "member-token").status, 404u);
    EXPECT_EQ(get("/api/usage?range=week", "member-token").status, 200u);

    const auto requests = factory.requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[5].target, "/api/usage?range=week");
    EXPECT_EQ(requests[5].query("range"), "week");
    EXPECT_EQ(requests[5].bearer(), "member-token");
    EXPECT_EQ(requests[5].status, 200u);
    EXPECT_THROW(Reply::file("/nonexistent/file"), std::runtime_error);
}

TEST_F(FakeFactoryTest, WaitsFailWithWhatTheyWaitedFor)
{
    EXPECT_EQ(open("/runner/connect?runner=ghost", "nobody").status, 401u);
    const auto connection = factory.waitForConnection(Endpoint::Runner, 50ms);
    ASSERT_FALSE(connection);
    EXPECT_NE(connection.error().find("/runner/connect?runner=ghost -> 401"), std::string::npos) << connection.error();
    EXPECT_THROW(connection.value(), std::runtime_error);

    const auto request = factory.waitForRequest("GET", "/healthz", 50ms);
    ASSERT_FALSE(request);
    EXPECT_NE(request.error().find("no GET /healthz within 50 ms"), std::string::npos) << request.error();
}

TEST_F(FakeFactoryTest, RunnerSocketRecordsFramesBothWaysAndClosesWithReplaced)
{
    auto [client, server] = connectRunner();
    EXPECT_EQ(server.upgrade().query("runner"), "runner-1");
    EXPECT_EQ(server.upgrade().bearer(), "runner-token");

    run(io, transmit(*client.socket, Frame::text(R"({"type":"hello","version":"0.114.0"})")));
    run(io, transmit(*client.socket, Frame::binary(std::string("\0\1\2", 3))));
    run(io, transmit(*client.socket, Frame::text(R"({"type":"hello","again":true})")));

    const auto binary = server.waitFor(binaryFrame());
    ASSERT_TRUE(binary) << binary.error();
    EXPECT_EQ(binary->data, std::string("\0\1\2", 3));
    const auto hello = server.waitFor(jsonType("hello"));
    ASSERT_TRUE(hello) << hello.error();
    EXPECT_EQ(hello->data, R"({"type":"hello","version":"0.114.0"})");
    const auto again = server.waitFor(jsonType("hello"));
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->data, R"({"type":"hello","again":true})");
    const auto none = server.waitFor(jsonType("hello"), 50ms);
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().find("(returned before)"), std::string::npos) << none.error();
    EXPECT_EQ(server.frames().size(), 3u);

    EXPECT_TRUE(server.sendText(R"({"type":"welcome"})"));
    EXPECT_TRUE(server.sendBinary("raw"));
    EXPECT_EQ(run(io, receive(*client.socket)).frame, Frame::text(R"({"type":"welcome"})"));
    EXPECT_EQ(run(io, receive(*client.socket)).frame, Frame::binary("raw"));

    EXPECT_TRUE(server.closeWith(kCloseReplaced, "replaced"));
    EXPECT_FALSE(server.sendText("too late"));
    const Received closed = run(io, receive(*client.socket));
    EXPECT_EQ(closed.error, websocket::error::closed);
    EXPECT_EQ(closed.closeCode, kCloseReplaced);
    EXPECT_EQ(closed.closeReason, "replaced");
    const auto info = server.waitClosed();
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(info->by, CloseInfo::By::Factory);
    EXPECT_EQ(info->code, kCloseReplaced);
    EXPECT_FALSE(server.isOpen());
}

TEST_F(FakeFactoryTest, ClientCloseIsRecordedWithItsCode)
{
    auto [client, server] = connectRunner();
    run(io, closeFromClient(*client.socket, 1000, "bye"));
    const auto info = server.waitClosed();
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(info->by, CloseInfo::By::Peer);
    EXPECT_EQ(info->code, 1000);
    EXPECT_EQ(info->reason, "bye");
}

TEST_F(FakeFactoryTest, DropEndsTheConnectionWithoutACloseFrame)
{
    auto [client, server] = connectRunner();
    EXPECT_TRUE(server.drop());
    const Received ended = run(io, receive(*client.socket));
    EXPECT_TRUE(ended.error);
    EXPECT_NE(ended.error, websocket::error::closed);
    const auto info = server.waitClosed();
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(info->by, CloseInfo::By::Dropped);
    EXPECT_FALSE(server.drop());
}

TEST_F(FakeFactoryTest, StalledSocketReadsNothingUntilResumed)
{
    auto [client, server] = connectRunner();
    EXPECT_TRUE(server.stall());
    // The stall is in place once the fake has carried out a later command: commands run in order.
    EXPECT_TRUE(server.sendText("marker"));
    EXPECT_EQ(run(io, receive(*client.socket)).frame, Frame::text("marker"));

    run(io, transmit(*client.socket, Frame::text("held")));
    // A round trip instead of a pause: a command given after the frame was sent is carried out, and the
    // frame is still unread.
    EXPECT_TRUE(server.sendText("after"));
    EXPECT_EQ(run(io, receive(*client.socket)).frame, Frame::text("after"));
    EXPECT_TRUE(server.frames().empty());
    EXPECT_TRUE(server.resume());
    const auto held = server.waitFor(anyFrame());
    ASSERT_TRUE(held) << held.error();
    EXPECT_EQ(held->data, "held");
}

TEST_F(FakeFactoryTest, UpgradesAreRefusedAsScriptedOrForBadCredentials)
{
    factory.addRunner("runner-1", "runner-token");
    factory.addMemberToken("member-token");
    struct Case {
        const char* name;
        std::string target;
        std::string token;
        unsigned status;
    };
    const std::vector<Case> cases = {
        {"runner, wrong token", "/runner/connect?runner=runner-1", "member-token", 401},
        {"runner, no token", "/runner/connect?runner=runner-1", "", 401},
        {"runner, no id", "/runner/connect", "runner-token", 400},
        {"runner, other id", "/runner/connect?runner=runner-2", "runner-token", 401},
        {"client, runner token", "/client/connect", "runner-token", 401},
        {"client, member", "/client/connect", "member-token", 101},
        {"terminal, no session", "/client/terminal?machine=m1", "member-token", 400},
        {"terminal, no token", "/client/terminal?machine=m1&session=s1", "", 401},
        {"unknown path", "/runner/other", "runner-token", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open(c.target, c.token).status, c.status);
    }

    factory.rejectNext(Endpoint::Runner);
    factory.rejectNext(Endpoint::Runner, Reply::text(503, "busy"));
    const auto first = open("/runner/connect?runner=runner-1", "runner-token");
    EXPECT_EQ(first.status, 401u);
    const auto second = open("/runner/connect?runner=runner-1", "runner-token");
    EXPECT_EQ(second.status, 503u);
    EXPECT_EQ(second.body, "busy");
    EXPECT_EQ(open("/runner/connect?runner=runner-1", "runner-token").status, 101u);
}

TEST_F(FakeFactoryTest, TerminalCarriesItsQueryAndCanBeRefusedForUpgradeAndPlainRequest)
{
    factory.addMemberToken("member-token");
    auto opened = open("/client/terminal?machine=mac%201&session=s9&cols=120&rows=40", "member-token");
    ASSERT_EQ(opened.status, 101u);
    auto terminal = factory.waitForConnection(Endpoint::Terminal);
    ASSERT_TRUE(terminal) << terminal.error();
    EXPECT_EQ(terminal->upgrade().query("machine"), "mac 1");
    EXPECT_EQ(terminal->upgrade().query("session"), "s9");
    EXPECT_EQ(terminal->upgrade().query("cols"), "120");
    EXPECT_EQ(terminal->upgrade().query("rows"), "40");
    run(io, transmit(*opened.socket, Frame::binary("ls\r")));
    EXPECT_TRUE(terminal->waitFor(binaryFrame()));
    EXPECT_TRUE(terminal->closeWith(kCloseRevoked));
    EXPECT_EQ(run(io, receive(*opened.socket)).closeCode, kCloseRevoked);

    factory.setRefusal(Endpoint::Terminal, Reply::text(403, "Terminals are off for this machine.\n"));
    const auto refused = open("/client/terminal?machine=m1&session=s1", "member-token");
    EXPECT_EQ(refused.status, 403u);
    const Answer plain = get("/client/terminal?machine=m1&session=s1", "member-token");
    EXPECT_EQ(plain.status, 403u);
    EXPECT_EQ(plain.body, "Terminals are off for this machine.\n");
    factory.setRefusal(Endpoint::Terminal, std::nullopt);
    EXPECT_EQ(get("/client/terminal?machine=m1&session=s1", "member-token").status, 426u);
    EXPECT_EQ(get("/client/terminal?machine=m1&session=s1", "stale-token").status, 401u);
    EXPECT_EQ(open("/client/terminal?machine=m1&session=s1", "member-token").status, 101u);
}

TEST_F(FakeFactoryTest, SecretsRequestsAreAnsweredWithTheirReqId)
{
    auto [client, server] = connectRunner();
    run(io, transmit(*client.socket, Frame::text(R"({"type":"secrets.request","reqId":"r0","repo":"acme/web"})")));
    ASSERT_TRUE(server.waitFor(jsonType("secrets.request")));
    EXPECT_FALSE(server.waitFor(anyFrame(), 50ms)) << "nothing is answered before secrets are set";

    factory.setSecrets("acme/web", {{"API_KEY", "s3cret"}});
    run(io, transmit(*client.socket, Frame::text(R"({"type":"secrets.request","reqId":"r1","taskId":"t","repo":"acme/web"})")));
    EXPECT_EQ(run(io, receive(*client.socket)).frame,
              Frame::text(R"({"type":"secrets.reply","reqId":"r1","values":{"API_KEY":"s3cret"}})"));
    run(io, transmit(*client.socket, Frame::text(R"({"type":"secrets.request","reqId":"r2","repo":"acme/other"})")));
    EXPECT_EQ(run(io, receive(*client.socket)).frame,
              Frame::text(R"({"type":"secrets.reply","reqId":"r2","error":"Unknown repository.","code":"unknown_repo"})"));
}

TEST_F(FakeFactoryTest, RunnerPingsAreAnsweredOnceAskedSoAnIdleRunnerStaysConnected)
{
    std::vector<std::uint64_t> ended;
    std::mutex endedMutex;
    factory.onClose(Endpoint::Runner, [&](FakeSocket socket) {
        std::lock_guard lock(endedMutex);
        ended.push_back(socket.id());
    });
    auto [client, server] = connectRunner();
    const std::uint64_t serverId = server.id();
    run(io, transmit(*client.socket, Frame::text("ping")));
    ASSERT_TRUE(server.waitFor(textContaining("ping")));
    server.sendText("marker");
    EXPECT_EQ(run(io, receive(*client.socket)).frame, Frame::text("marker")) << "no keep-alive answer before it is asked for";
    factory.answerPings();
    run(io, transmit(*client.socket, Frame::text("ping")));
    EXPECT_EQ(run(io, receive(*client.socket)).frame, Frame::text("pong"));
    run(io, transmit(*client.socket, Frame::text("pings")));
    run(io, transmit(*client.socket, Frame::text("ping")));
    EXPECT_EQ(run(io, receive(*client.socket)).frame, Frame::text("pong")) << "only the exact ping is answered";

    run(io, closeFromClient(*client.socket, 1000, "bye"));
    ASSERT_TRUE(server.waitClosed());
    const auto heard = [&] {
        std::lock_guard lock(endedMutex);
        return ended == std::vector<std::uint64_t>{serverId};
    };
    EXPECT_TRUE(eventually(heard)) << "the close handler never heard the end";
}

// The organisation: a runner and an app on one fake, from both ends of each socket.
class FakeOrganisationTest : public FakeFactoryTest {
protected:
    FakeOrganisationTest() { factory.addRunner("studio", "runner-token"); }

    Opened<PlainSocket> runner()
    {
        auto opened = open("/runner/connect?runner=studio", "runner-token");
        EXPECT_EQ(opened.status, 101u) << opened.body;
        return opened;
    }
    Opened<PlainSocket> app()
    {
        auto opened = open("/client/connect", "member-token");
        EXPECT_EQ(opened.status, 101u) << opened.body;
        return opened;
    }
    // An app that took its snapshot, and the runner "studio" after its hello with no sessions.
    std::pair<Opened<PlainSocket>, Opened<PlainSocket>> appAndGreetedRunner()
    {
        auto person = app();
        run(io, transmit(*person.socket, Frame::text(R"({"type":"subscribe"})")));
        next(*person.socket, "snapshot");
        auto machine = runner();
        run(io, transmit(*machine.socket, Frame::text(
            R"({"type":"hello","runnerId":"studio","hostname":"studio-box","os":"linux","arch":"x86_64","version":"1",)"
            R"("sessions":[],"ended":[],"capabilities":[]})")));
        return {std::move(person), std::move(machine)};
    }

    // The next text frame of that type the client reads, skipping others.
    json::object next(PlainSocket& socket, std::string_view type)
    {
        for (int skipped = 0; skipped < 20; ++skipped) {
            const Received got = run(io, receive(socket));
            if (!got.frame)
                break;
            if (!got.frame->isText())
                continue;
            json::object object = parsed(got.frame->data);
            if (object.contains("type") && object.at("type").is_string() && object.at("type").get_string() == type)
                return object;
        }
        ADD_FAILURE() << "no " << type;
        return {};
    }

    static std::string sessionBytes(std::string_view id)
    {
        std::string out;
        for (std::size_t i = 0; i + 1 < id.size(); ++i) {
            if (id[i] == '-')
                continue;
            out += static_cast<char>(std::stoi(std::string(id.substr(i, 2)), nullptr, 16));
            ++i;
        }
        return out;
    }

    FakeOrganisation organisation{factory};
};

TEST_F(FakeOrganisationTest, SignsInAtOnceAsAMemberTheAppCanRead)
{
    const Answer started = post("/auth/device/start", "{}");
    ASSERT_EQ(started.status, 200u) << started.body;
    const Answer polled = post("/auth/device/poll", R"({"deviceCode":"device-code-1"})");
    ASSERT_EQ(polled.status, 200u) << polled.body;
    const json::object answer = parsed(polled.body);
    EXPECT_EQ(answer.at("token"), "member-token");
    EXPECT_EQ(answer.at("member").at("login"), "tester");
    EXPECT_EQ(answer.at("member").at("role"), "admin") << "an admin sees the whole app, statistics included";
}

TEST_F(FakeOrganisationTest, AConnectedRunnerIsAMachineOfEveryAppAndCarriesItsSessions)
{
    auto machine = runner();
    run(io, transmit(*machine.socket, Frame::text(
        R"({"type":"hello","runnerId":"studio","hostname":"studio-box","os":"linux","arch":"x86_64","version":"0.114.0",)"
        R"("sessions":[],"ended":[],"capabilities":["linux"],"tmuxSocket":"tarvo-studio"})")));
    ASSERT_TRUE(eventually([&] { return !organisation.machines().empty() && organisation.machines()[0].online; }));

    auto person = app();
    run(io, transmit(*person.socket, Frame::text(R"({"type":"subscribe"})")));
    const json::object snapshot = next(*person.socket, "snapshot");
    ASSERT_EQ(snapshot.at("machines").as_array().size(), 1u);
    const json::object& shown = snapshot.at("machines").at(0).as_object();
    EXPECT_EQ(shown.at("id"), "studio");
    EXPECT_EQ(shown.at("name"), "studio") << "two runners of one computer share its host name, never their ids";
    EXPECT_EQ(shown.at("online"), true);
    EXPECT_EQ(shown.at("owner"), "tester");
    EXPECT_EQ(shown.at("tmuxSocket"), "tarvo-studio");
    EXPECT_EQ(snapshot.at("me").at("login"), "tester");

    run(io, transmit(*machine.socket, Frame::text(
        R"({"type":"health","health":{"cpu":12.5,"cores":8,"load1":0.5,"memUsed":1,"memTotal":2,"diskUsed":3,"diskTotal":4,"uptime":5,"agents":[]}})")));
    EXPECT_EQ(next(*person.socket, "machine.updated").at("machine").at("health").at("cores"), 8);

    // The app opens a shell: the runner is asked with a session id of the factory's own.
    run(io, transmit(*person.socket, Frame::text(
        R"({"type":"session.open","machine":"studio","agent":"shell","cwd":"~","cols":120,"rows":36})")));
    const json::object order = next(*machine.socket, "session.open");
    EXPECT_EQ(order.at("agent"), "shell");
    EXPECT_EQ(order.at("cols"), 120);
    const std::string id(order.at("id").as_string());
    ASSERT_EQ(sessionBytes(id).size(), 16u) << id;

    run(io, transmit(*machine.socket, Frame::text(
        R"({"type":"session.opened","session":{"id":")" + id + R"(","agent":"shell","cwd":"/home/t","startedAt":1}})")));
    const json::object opened = next(*person.socket, "machine.updated");
    ASSERT_EQ(opened.at("machine").at("sessions").as_array().size(), 1u);
    EXPECT_EQ(opened.at("machine").at("sessions").at(0).at("session").at("id"), json::value(id));

    // The app's terminal: the screen as it stands first, then output one way and keys the other.
    auto terminal = open("/client/terminal?machine=studio&session=" + id + "&cols=100&rows=30", "member-token");
    ASSERT_EQ(terminal.status, 101u) << terminal.body;
    const json::object resize = next(*machine.socket, "session.resize");
    EXPECT_EQ(resize.at("cols"), 100);
    EXPECT_EQ(resize.at("rows"), 30);
    const json::object replay = next(*machine.socket, "session.replay");
    EXPECT_EQ(replay.at("id"), json::value(id));
    run(io, transmit(*machine.socket, Frame::text(R"({"type":"session.replay","id":")" + id + R"(","nonce":")" +
                                                  std::string(replay.at("nonce").as_string()) + R"(","data":"JCA="})")));
    EXPECT_EQ(run(io, receive(*terminal.socket)).frame, Frame::binary("$ "));
    run(io, transmit(*terminal.socket, Frame::binary("ls\r")));
    EXPECT_EQ(run(io, receive(*machine.socket)).frame, Frame::binary(sessionBytes(id) + "ls\r"));
    run(io, transmit(*terminal.socket, Frame::text(R"({"type":"session.resize","cols":90,"rows":20})")));
    EXPECT_EQ(next(*machine.socket, "session.resize").at("cols"), 90);
    run(io, transmit(*machine.socket, Frame::binary(sessionBytes(id) + "file.txt\r\n")));
    EXPECT_EQ(run(io, receive(*terminal.socket)).frame, Frame::binary("file.txt\r\n"));

    run(io, transmit(*machine.socket, Frame::text(
        R"({"type":"session.ended","end":{"id":")" + id + R"(","cause":"exited","code":0,"at":2,"lastOutput":[]}})")));
    const json::object ended = next(*person.socket, "session.ended");
    EXPECT_EQ(ended.at("machine"), "studio");
    EXPECT_EQ(ended.at("end").at("id"), json::value(id));
    EXPECT_TRUE(next(*person.socket, "machine.updated").at("machine").at("sessions").as_array().empty());

    run(io, closeFromClient(*machine.socket, 1000, "bye"));
    EXPECT_EQ(next(*person.socket, "machine.updated").at("machine").at("online"), false);
}

TEST_F(FakeOrganisationTest, ATerminalOfASessionThatIsNotLiveIsClosed)
{
    auto terminal = open("/client/terminal?machine=studio&session=123e4567-e89b-12d3-a456-426614174000", "member-token");
    ASSERT_EQ(terminal.status, 101u) << terminal.body;
    const Received closed = run(io, receive(*terminal.socket));
    EXPECT_EQ(closed.error, websocket::error::closed);
    EXPECT_EQ(closed.closeCode, 4004);
}

TEST_F(FakeOrganisationTest, TheSnapshotHoldsGoalsWithTasksInSeveralStatesAndAnAdmin)
{
    auto person = app();
    run(io, transmit(*person.socket, Frame::text(R"({"type":"subscribe"})")));
    const json::object snapshot = next(*person.socket, "snapshot");
    EXPECT_EQ(snapshot.at("me").at("role"), "admin");
    EXPECT_GT(snapshot.at("policy").at("maxFiles").to_number<int>(), 1) << "a one-file change is within the size limits";
    EXPECT_GT(snapshot.at("policy").at("maxLines").to_number<int>(), 10);
    for (const char* level : {"low", "medium", "high"}) {
        EXPECT_EQ(snapshot.at("policy").at("autoMerge").at(level), false) << "a person merges, as the fake never merges by itself";
        EXPECT_EQ(snapshot.at("policy").at("planApprovals").at(level), 0) << "a task is built without a plan approval";
        EXPECT_EQ(snapshot.at("policy").at("finalReviews").at(level), 0) << "a person merges without a review";
    }
    std::set<std::string> goals;
    for (const json::value& goal : snapshot.at("goals").as_array())
        goals.insert(std::string(goal.at("id").as_string()));
    std::set<std::string> states;
    for (const json::value& task : snapshot.at("tasks").as_array()) {
        states.insert(std::string(task.at("state").as_string()));
        EXPECT_TRUE(goals.contains(std::string(task.at("goal").as_string()))) << task;
    }
    EXPECT_EQ(states, (std::set<std::string>{"backlog", "building", "cancelled", "drafting", "merged", "reviewing"}));
    ASSERT_EQ(snapshot.at("repos").as_array().size(), 1u) << "the organisation's repositories hold the one its sample goal works on";
    EXPECT_EQ(snapshot.at("repos").at(0).at("name"), "acme/sample");
}

// Statistics and the day report count the fake's own tasks: one merged two hours ago, one waiting for
// review, one cancelled five days ago.
TEST_F(FakeOrganisationTest, StatisticsAndTheDayReportComeFromTheTasksItHolds)
{
    auto person = app();
    run(io, transmit(*person.socket, Frame::text(R"({"type":"stats.get","days":3,"tz":"UTC"})")));
    const json::object recent = next(*person.socket, "stats").at("summary").as_object();
    EXPECT_EQ(recent.at("days"), 3);
    EXPECT_EQ(recent.at("totals").at("merged"), 1);
    EXPECT_EQ(recent.at("totals").at("cancelled"), 0) << "cancelled before the range";
    EXPECT_EQ(recent.at("daily").as_array().size(), 1u);
    run(io, transmit(*person.socket, Frame::text(R"({"type":"stats.get","days":30,"goal":"goal-onboarding"})")));
    const json::object onboarding = next(*person.socket, "stats").at("summary").as_object();
    EXPECT_EQ(onboarding.at("totals").at("merged"), 0);
    EXPECT_EQ(onboarding.at("totals").at("cancelled"), 1);
    ASSERT_EQ(onboarding.at("goals").as_array().size(), 1u);
    EXPECT_EQ(onboarding.at("goals").at(0).at("name"), "Onboarding");

    const auto now = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch()).count());
    const std::uint64_t day = 24 * 3'600'000;
    const auto report = [&](std::uint64_t since) {
        run(io, transmit(*person.socket, Frame::text(R"({"type":"report.get","since":)" + std::to_string(since) +
                                                     R"(,"until":)" + std::to_string(since + day) + "}")));
        return next(*person.socket, "report").at("report").as_object();
    };
    const json::object today = report(now - day + 60'000);
    EXPECT_EQ(today.at("login"), "tester");
    ASSERT_EQ(today.at("sections").as_array().size(), 2u);
    EXPECT_EQ(today.at("sections").at(0).at("key"), "merged");
    ASSERT_EQ(today.at("sections").at(0).at("items").as_array().size(), 1u);
    EXPECT_EQ(today.at("sections").at(0).at("items").at(0).at("id"), "BIL-1");
    EXPECT_EQ(today.at("sections").at(0).at("items").at(0).at("goal"), "Billing") << "a person reads the goal's name";
    EXPECT_EQ(today.at("sections").at(1).at("items").at(0).at("id"), "BIL-2");
    EXPECT_NE(std::string(today.at("markdown").as_string()).find("BIL-1"), std::string::npos);
    EXPECT_TRUE(report(now - 3 * day).at("sections").at(0).at("items").as_array().empty()) << "merged on another day";
}

TEST_F(FakeOrganisationTest, AnEnrolmentCodeOfTheAppEnrolsOneRunner)
{
    EXPECT_EQ(post("/api/machines/enroll", "{}").status, 401u) << "only a member gets a code";
    const Answer first = post("/api/machines/enroll", "{}", "member-token");
    ASSERT_EQ(first.status, 200u) << first.body;
    const json::object code = parsed(first.body);
    const std::string text(code.at("code").as_string());
    ASSERT_EQ(code.at("commands").as_array().size(), 2u);
    EXPECT_EQ(code.at("commands").at(0), json::value("tarvo-runner enroll --url " + factory.baseUrl() + " --code " + text));
    EXPECT_GT(code.at("expiresAt").to_number<double>(), 0.0);
    const Answer second = post("/api/machines/enroll", "{}", "member-token");
    EXPECT_NE(parsed(second.body).at("code"), code.at("code")) << "each request makes a new code";

    const std::string enrol = R"({"code":")" + text + R"(","runnerId":"laptop"})";
    const Answer enrolled = post("/runner/enroll", enrol);
    ASSERT_EQ(enrolled.status, 200u) << enrolled.body;
    EXPECT_EQ(parsed(enrolled.body).at("runnerId"), "laptop");
    EXPECT_EQ(post("/runner/enroll", enrol).status, 401u) << "a code works once";

    const Answer again = post("/runner/enroll", R"({"code":")" + std::string(parsed(second.body).at("code").as_string()) +
                                                    R"(","runnerId":"laptop"})");
    ASSERT_EQ(again.status, 200u) << again.body;
    EXPECT_EQ(parsed(again.body).at("runnerId"), "laptop-2") << "a second runner of the same computer keeps the first one's place";
}

// A task of the sample goal from creation to merge, with the runner's side played by the test: every
// order the runner gets and every update the app sees on the way.
TEST_F(FakeOrganisationTest, ATaskCreatedInTheAppIsCarriedOutOnARunnerAndMerged)
{
    auto ends = appAndGreetedRunner();
    auto& person = ends.first;
    auto& machine = ends.second;
    // The app's next update of the task that holds `key` and is in `state`.
    const auto taskUpdate = [&](std::string_view state, std::string_view key = "id") {
        for (int tries = 0; tries < 20; ++tries) {
            json::object task = next(*person.socket, "task.updated").at("task").as_object();
            if (task.at("state") == json::value(state) && task.contains(key))
                return task;
        }
        ADD_FAILURE() << "the task never reached " << state;
        return json::object{};
    };
    const auto send = [&](const std::string& text) { run(io, transmit(*machine.socket, Frame::text(text))); };

    run(io, transmit(*person.socket, Frame::text(
        R"({"type":"task.create","goal":"goal-sample","title":"Add a note","brief":"One file.","shareable":false,"plan":true,"tickets":[]})")));
    const json::object open = next(*machine.socket, "session.open");
    EXPECT_EQ(open.at("agent"), "claude");
    EXPECT_EQ(open.at("task").at("repo"), "acme/sample");
    EXPECT_EQ(open.at("worktree").at("base"), "main");
    const std::string task(open.at("task").at("id").as_string());
    const std::string session(open.at("id").as_string());
    const json::object building = taskUpdate("building", "worker");
    EXPECT_EQ(building.at("worker").at("session"), json::value(session));
    EXPECT_EQ(building.at("machine"), "studio");

    send(R"({"type":"task.token_request","reqId":"t1","taskId":")" + task + R"(","owner":"acme","repo":"sample","purpose":"fetch"})");
    EXPECT_EQ(next(*machine.socket, "task.token").at("reqId"), "t1");
    send(R"({"type":"task.token_request","reqId":"t2","taskId":")" + task + R"(","owner":"acme","repo":"other"})");
    EXPECT_EQ(next(*machine.socket, "task.token").at("code"), "unknown_repo") << "only the sample repository";
    send(R"({"type":"task.started","taskId":")" + task + R"(","repoDir":"~/repos/acme/sample","base":"main"})");
    send(R"({"type":"session.opened","session":{"id":")" + session + R"(","agent":"claude","cwd":"/w/smp","startedAt":1}})");
    EXPECT_EQ(next(*machine.socket, "session.events.subscribe").at("id"), json::value(session));
    const json::object live = next(*person.socket, "machine.updated").at("machine").at("sessions").at(0).as_object();
    EXPECT_EQ(live.at("session").at("taskId"), json::value(task)) << "the machine shows which task its session works for";

    send(R"({"type":"session.events","id":")" + session + R"(","backfill":false,"nextSeq":1,"epoch":"e","events":[)"
         R"({"type":"tool.call","id":"c1","session":")" + session + R"(","seq":0,"at":5,"agent":"claude","call":{"callId":"p","name":"TodoWrite","summary":"","input":)"
         R"({"todos":[{"content":"Write it","status":"in_progress"},{"content":"Commit it","status":"pending"}]}}}]})");
    EXPECT_EQ(next(*person.socket, "session.events").at("machine"), "studio") << "the agent's events reach the app";
    const json::object planned = next(*person.socket, "task.updated").at("task").as_object();
    ASSERT_EQ(planned.at("plan").as_array().size(), 2u);
    EXPECT_EQ(planned.at("plan").at(0).at("text"), "Write it");

    // The runner reports the wait before the prompt's event: an answer given in between waits for the
    // event, and only the answer to the waiting prompt reaches the agent.
    send(R"({"type":"session.activity","id":")" + session + R"(","activity":{"state":"waiting","message":"Bash","at":7}})");
    const json::object waiting = next(*person.socket, "task.updated").at("task").as_object();
    EXPECT_EQ(waiting.at("waiting"), "Bash") << "the app sees what the agent waits for";
    const json::array& spans = waiting.at("stages").as_array();
    ASSERT_GE(spans.size(), 3u);
    EXPECT_EQ(spans.back().at("stage"), "building");
    EXPECT_EQ(spans.back().as_object().if_contains("wait") ? *spans.back().as_object().if_contains("wait") : json::value(),
              "question") << "waiting on a person counts as waiting";
    EXPECT_FALSE(spans.back().as_object().contains("to"));
    EXPECT_EQ(spans.at(spans.size() - 3).at("wait"), "queued") << "the wait for a slot counts as waiting too";
    run(io, transmit(*person.socket, Frame::text(R"({"type":"task.answerPrompt","id":")" + task + R"(","choice":"yes","promptAt":3})")));
    run(io, transmit(*person.socket, Frame::text(R"({"type":"task.answerPrompt","id":")" + task + R"(","choice":"yes","promptAt":7})")));
    // The fake takes frames one at a time on its own thread, so once it has the answer it has acted on it.
    const auto answerTaken = [&] {
        const auto apps = factory.connections(Endpoint::Client);
        return !apps.empty() && std::ranges::any_of(apps.back().frames(), [](const Frame& frame) {
            return frame.data.find(R"("promptAt":7)") != std::string::npos;
        });
    };
    ASSERT_TRUE(eventually(answerTaken));
    send(R"({"type":"session.events","id":")" + session + R"(","backfill":false,"nextSeq":2,"epoch":"e","events":[)"
         R"({"type":"prompt","id":"q1","session":")" + session + R"(","seq":1,"at":6,"agent":"claude","kind":"permission","text":"Bash",)"
         R"("options":[{"key":"1","label":"Yes","choice":"yes"},{"key":"Escape","label":"No","choice":"no"}]}]})");
    const json::object key = next(*machine.socket, "session.input");
    EXPECT_EQ(key.at("input"), (json::object{{"type", "key"}, {"promptId", "q1"}, {"key", "1"}}));
    // A reconnecting runner sends the same prompt again in its backfill; a question is no permission prompt.
    send(R"({"type":"session.events","id":")" + session + R"(","backfill":true,"nextSeq":3,"epoch":"e","events":[)"
         R"({"type":"prompt","id":"q1","session":")" + session + R"(","seq":1,"at":6,"agent":"claude","kind":"permission","text":"Bash",)"
         R"("options":[{"key":"1","label":"Yes","choice":"yes"}]},)"
         R"({"type":"prompt","id":"q2","session":")" + session + R"(","seq":2,"at":8,"agent":"claude","kind":"question","text":"Which?",)"
         R"("options":[{"key":"1","label":"This"}]}]})");

    send(R"({"type":"session.activity","id":")" + session + R"(","activity":{"state":"done","at":9}})");
    const json::object finish = next(*machine.socket, "task.finish");
    // The runner's frames are taken in order, so the statistics now count what it relayed.
    run(io, transmit(*person.socket, Frame::text(R"({"type":"stats.get","days":1,"tz":"UTC"})")));
    const json::object stats = next(*person.socket, "stats").at("summary").as_object();
    EXPECT_EQ(stats.at("totals").at("prompts"), 1) << "the answered prompt counts once";
    EXPECT_EQ(stats.at("prompts"), (json::array{json::object{{"key", "yes"}, {"count", 1}}}));
    EXPECT_EQ(finish.at("cwd"), "/w/smp");
    EXPECT_EQ(task, "SMP-101");
    EXPECT_EQ(finish.at("branch"), "agent/smp-101");
    EXPECT_EQ(finish.at("repoDir"), "~/repos/acme/sample");
    send(R"({"type":"task.finished","taskId":")" + task + R"(","ok":true,"branch":"b","commit":"abc","checks":[{"command":"sh checks.sh","code":0,"timedOut":false,"ms":3,"output":"fine\n"}]})");
    const json::object diff = next(*machine.socket, "task.diff");
    EXPECT_EQ(diff.at("base"), "main");
    send(R"({"type":"task.diff","taskId":")" + task + R"(","ok":true,"files":[{"path":"NOTE.md","added":3,"removed":0}],"patch":"+note\n","truncated":false,"commits":[]})");
    const json::object review = taskUpdate("reviewing");
    EXPECT_EQ(review.at("diff").at("files"), (json::array{"NOTE.md"}));
    EXPECT_EQ(review.at("doneWhen").at(0).at("status"), "proven");
    EXPECT_EQ(get("/api/tasks/" + task + "/diff", "member-token").body, "+note\n");

    run(io, transmit(*person.socket, Frame::text(R"({"type":"task.approveChanges","id":")" + task + R"("})")));
    EXPECT_EQ(taskUpdate("reviewing").at("reviews"), (json::array{"tester"})) << "the app's approval signs the change off";

    run(io, transmit(*person.socket, Frame::text(R"({"type":"task.merge","id":")" + task + R"("})")));
    const json::object merge = next(*machine.socket, "task.merge");
    EXPECT_EQ(merge.at("base"), "main");
    EXPECT_EQ(merge.at("cwd"), "/w/smp");
    send(R"({"type":"task.merged","taskId":")" + task + R"(","ok":true,"commit":"def"})");
    const json::object merged = taskUpdate("merged");
    // Done with, the task's session goes first, then its worktree: the runner removes none that a session works in.
    EXPECT_EQ(next(*machine.socket, "session.kill").at("id"), json::value(session));
    send(R"({"type":"session.ended","end":{"id":")" + session + R"(","cause":"killed","at":10,"lastOutput":[]}})");
    const json::object cleanup = next(*machine.socket, "task.cleanup");
    EXPECT_EQ(cleanup.at("taskId"), json::value(task));
    EXPECT_EQ(cleanup.at("cwd"), "/w/smp");
    EXPECT_EQ(cleanup.at("repoDir"), "~/repos/acme/sample");
    EXPECT_EQ(cleanup.at("branch"), "agent/smp-101");
    EXPECT_EQ(cleanup.at("merged"), true);
    EXPECT_EQ(cleanup.at("heads"), (json::array{"abc"})) << "the commit the branch was pushed at";
    send(R"({"type":"task.cleaned","taskId":")" + task + R"(","ok":true,"branchDeleted":true,"message":"removed the worktree"})");
    EXPECT_EQ(next(*person.socket, "task.updated").at("task").at("events").as_array().back().at("text"), "Cleaned up: removed the worktree");
    // What the runner did is credited to its machine, what people did to them.
    const json::array& events = merged.at("events").as_array();
    const auto actorOf = [&](std::string_view start) {
        const auto event = std::ranges::find_if(events, [&](const json::value& one) { return std::string_view(one.at("text").as_string()).starts_with(start); });
        return event == events.end() ? std::string("(none)") : std::string(event->at("who").as_string());
    };
    const std::vector<std::pair<std::string_view, std::string>> actors = {
        {"Created", "tester"}, {"Worktree ready from main", "studio"}, {"Allowed: Bash", "tester"},
        {"Pushed b", "studio"}, {"Ready for review", "studio"}, {"Approved", "tester"}, {"Merged as def", "studio"}};
    for (const auto& [start, actor] : actors)
        EXPECT_EQ(actorOf(start), actor) << start;
}

// While the agent waits on a permission prompt, the prompt is the task's question to its owner, with the
// options the factory can carry back; the option picked answers the agent and the question goes. The
// agent's to-do list ticked off is the plan it wrote, not a new version, and the statistics count the
// plan versions and approvals the task's record holds.
TEST_F(FakeOrganisationTest, ARelayedPromptIsTheTasksQuestionUntilAnOptionOfItIsPicked)
{
    auto person = app();
    run(io, transmit(*person.socket, Frame::text(R"({"type":"subscribe"})")));
    next(*person.socket, "snapshot");
    auto machine = runner();
    const auto send = [&](const std::string& text) { run(io, transmit(*machine.socket, Frame::text(text))); };
    send(R"({"type":"hello","runnerId":"studio","hostname":"studio-box","os":"linux","arch":"x86_64","version":"1",)"
         R"("sessions":[],"ended":[],"capabilities":[]})");
    run(io, transmit(*person.socket, Frame::text(
        R"({"type":"task.create","goal":"goal-sample","title":"Add a note","brief":"One file.","shareable":false,"plan":true,"tickets":[]})")));
    const json::object open = next(*machine.socket, "session.open");
    const std::string session(open.at("id").as_string());
    // The app's next update of the task that `wanted` accepts.
    const auto taskWhere = [&](const auto& wanted) {
        for (int tries = 0; tries < 20; ++tries)
            if (json::object task = next(*person.socket, "task.updated").at("task").as_object(); wanted(task))
                return task;
        ADD_FAILURE() << "no such update of the task";
        return json::object{};
    };
    const auto todo = [&](int seq, std::string_view first, std::string_view second) {
        send(R"({"type":"session.events","id":")" + session + R"(","backfill":false,"nextSeq":)" + std::to_string(seq + 1) +
             R"(,"epoch":"e","events":[{"type":"tool.call","id":"c)" + std::to_string(seq) + R"(","session":")" + session +
             R"(","seq":)" + std::to_string(seq) + R"(,"at":5,"agent":"claude","call":{"callId":"p","name":"TodoWrite","summary":"","input":)"
             R"({"todos":[{"content":"Write it","status":")" + std::string(first) + R"("},{"content":")" + std::string(second) +
             R"(","status":"pending"}]}}}]})");
    };
    const auto planned = [](std::string_view step, std::string_view progress) {
        return [=](const json::object& task) {
            const json::array& plan = task.at("plan").as_array();
            return plan.size() == 2 && plan.at(1).at("text") == json::value(step) && plan.at(0).at("progress") == json::value(progress);
        };
    };
    todo(0, "in_progress", "Commit it");
    EXPECT_EQ(taskWhere(planned("Commit it", "active")).at("planVersion"), 1) << "the first plan is version 1";
    todo(1, "completed", "Commit it");
    EXPECT_EQ(taskWhere(planned("Commit it", "done")).at("planVersion"), 1) << "a step ticked off is the same plan";
    todo(2, "completed", "Commit it on its branch");
    EXPECT_EQ(taskWhere(planned("Commit it on its branch", "done")).at("planVersion"), 2) << "a changed step is a new plan";

    send(R"({"type":"session.activity","id":")" + session + R"(","activity":{"state":"waiting","message":"Bash","at":7}})");
    send(R"({"type":"session.events","id":")" + session + R"(","backfill":false,"nextSeq":4,"epoch":"e","events":[)"
         R"({"type":"prompt","id":"q1","session":")" + session + R"(","seq":3,"at":6,"agent":"claude","kind":"permission","text":"Bash",)"
         R"("options":[{"key":"1","label":"Yes","choice":"yes"},{"key":"2","label":"Yes, and don't ask again"},)"
         R"({"key":"Escape","label":"No","choice":"no"}]}]})");
    const json::object asked = taskWhere([](const json::object& task) { return task.contains("question"); });
    EXPECT_EQ(asked.at("question"), (json::object{{"text", "Bash"}, {"options", json::array{"Yes", "No"}}, {"role", "builder"}, {"at", 6}}));

    run(io, transmit(*person.socket, Frame::text(R"({"type":"task.answer","id":")" + std::string(asked.at("id").as_string()) + R"(","text":"Maybe"})")));
    EXPECT_EQ(next(*person.socket, "toast").at("text"), "The agent of SMP-101 waits on a permission prompt: answer it with Yes or No")
        << "a reply the prompt cannot take is not lost in silence";
    run(io, transmit(*person.socket, Frame::text(R"({"type":"task.answer","id":")" + std::string(asked.at("id").as_string()) + R"(","text":"No"})")));
    EXPECT_EQ(next(*machine.socket, "session.input").at("input"), (json::object{{"type", "key"}, {"promptId", "q1"}, {"key", "Escape"}}))
        << "only an option of the prompt answers it";
    const json::object answered = taskWhere([](const json::object& task) { return !task.contains("question"); });
    EXPECT_EQ(answered.at("events").as_array().back().at("text"), "Refused: Bash");
    send(R"({"type":"session.events","id":")" + session + R"(","backfill":true,"nextSeq":4,"epoch":"e","events":[)"
         R"({"type":"prompt","id":"q1","session":")" + session + R"(","seq":3,"at":6,"agent":"claude","kind":"permission","text":"Bash",)"
         R"("options":[{"key":"1","label":"Yes","choice":"yes"}]}]})");
    send(R"({"type":"session.activity","id":")" + session + R"(","activity":{"state":"working","at":8}})");
    const auto working = [](const json::object& task) { return !task.at("stages").as_array().back().as_object().contains("wait"); };
    EXPECT_FALSE(taskWhere(working).contains("question")) << "an answered prompt sent again is no new question";

    run(io, transmit(*person.socket, Frame::text(R"({"type":"stats.get","days":1,"tz":"UTC"})")));
    const json::object totals = next(*person.socket, "stats").at("summary").at("totals").as_object();
    EXPECT_EQ(totals.at("planVersions"), 2);
    EXPECT_EQ(totals.at("approvals"), 0);
}

// A task of the loop whose agent runs in a session that the factory follows, with the app and the runner
// that carry it: the runner's frames are sent with `send`, the app's with `ask`.
class LoopTaskTest : public FakeOrganisationTest {
protected:
    void SetUp() override
    {
        run(io, transmit(*person.socket, Frame::text(R"({"type":"subscribe"})")));
        next(*person.socket, "snapshot");
        send(R"({"type":"hello","runnerId":"studio","hostname":"studio-box","os":"linux","arch":"x86_64","version":"1",)"
             R"("sessions":[],"ended":[],"capabilities":[]})");
        ask(R"({"type":"task.create","goal":"goal-sample","title":"Add a note","brief":"One file.","shareable":false,"plan":true,"tickets":[]})");
        session = next(*machine.socket, "session.open").at("id").as_string();
        send(R"({"type":"task.started","taskId":"SMP-101","repoDir":"~/repos/acme/sample","base":"main"})");
        send(R"({"type":"session.opened","session":{"id":")" + session + R"(","agent":"claude","cwd":"/w/smp-101","startedAt":1}})");
        next(*machine.socket, "session.events.subscribe");
    }

    void send(const std::string& text) { run(io, transmit(*machine.socket, Frame::text(text))); }
    void ask(const std::string& text) { run(io, transmit(*person.socket, Frame::text(text))); }

    // One event of the session's stream, `fields` beside its type, id and session.
    void event(int seq, const std::string& type, const std::string& fields)
    {
        send(R"({"type":"session.events","id":")" + session + R"(","backfill":false,"nextSeq":)" + std::to_string(seq + 1) +
             R"(,"epoch":"e","events":[{"type":")" + type + R"(","id":"e)" + std::to_string(seq) + R"(","session":")" + session +
             R"(","seq":)" + std::to_string(seq) + R"(,"at":)" + std::to_string(seq + 10) + R"(,"agent":"claude",)" + fields + "}]}");
    }
    // The agent waits on a permission prompt whose id is "e" and the sequence number.
    void prompt(int seq)
    {
        send(R"({"type":"session.activity","id":")" + session + R"(","activity":{"state":"waiting","message":"Bash","at":)" +
             std::to_string(seq + 10) + "}}");
        event(seq, "prompt", R"("kind":"permission","text":"Bash","options":[{"key":"1","label":"Yes","choice":"yes"},)"
                             R"({"key":"Escape","label":"No","choice":"no"}])");
    }

    // The app's next update of the task that `wanted` accepts.
    template <class Wanted>
    json::object taskWhere(const Wanted& wanted)
    {
        for (int tries = 0; tries < 20; ++tries)
            if (json::object task = next(*person.socket, "task.updated").at("task").as_object(); wanted(task))
                return task;
        ADD_FAILURE() << "no such update of the task";
        return json::object{};
    }

    // The runner's next frame, which must be of that type: nothing else was sent to it in between.
    json::object nextToRunner(std::string_view type)
    {
        const Received got = run(io, receive(*machine.socket));
        EXPECT_TRUE(got.frame && got.frame->isText());
        if (!got.frame || !got.frame->isText())
            return {};
        json::object object = parsed(got.frame->data);
        EXPECT_EQ(object.at("type"), json::value(type)) << got.frame->data;
        return object;
    }
    // Sends the runner a frame through the app that shows nothing else was sent to it before.
    void markRunner()
    {
        ask(R"({"type":"session.kill","machine":"studio","id":"marker"})");
        EXPECT_EQ(nextToRunner("session.kill").at("id"), "marker") << "the runner was sent something before the marker";
    }

    Opened<PlainSocket> person = app();
    Opened<PlainSocket> machine = runner();
    std::string session;
};

json::object changeOf(const json::object& task, std::size_t change)
{
    const json::object& request = task.at("changes").as_array().at(change).as_object();
    return json::object{{"text", request.at("text")}, {"status", request.at("status")}};
}

// A steer is typed into the agent's session as text at once when no prompt is open, and counts as
// taken once the agent's stream shows it as the person's words.
TEST_F(LoopTaskTest, ASteerIsTypedToTheAgentAndTakenOnceItsStreamShowsIt)
{
    ask(R"({"type":"task.steer","id":"SMP-101","text":"  Use capitals\n"})");
    EXPECT_EQ(nextToRunner("session.input").at("input"), (json::object{{"type", "text"}, {"text", "Use capitals"}}));
    const auto changed = [](std::size_t count) {
        return [count](const json::object& task) { return task.contains("changes") && task.at("changes").as_array().size() == count; };
    };
    const json::object sent = taskWhere(changed(1));
    EXPECT_EQ(changeOf(sent, 0), (json::object{{"text", "Use capitals"}, {"status", "applying"}}));
    EXPECT_EQ(sent.at("changes").at(0).at("author"), "tester");

    event(1, "user", R"("text":"Something else")");
    event(2, "user", R"("text":"Use capitals")");
    const json::object taken = taskWhere([](const json::object& task) {
        return task.contains("changes") && task.at("changes").at(0).at("status") == "applied";
    });
    EXPECT_EQ(changeOf(taken, 0), (json::object{{"text", "Use capitals"}, {"status", "applied"}}));
}

// While the agent shows a permission prompt a steer waits, since the menu would take its keys as the
// answer; an interrupt refuses the prompt first, and once the prompt is closed the steers go as one text.
TEST_F(LoopTaskTest, AtAPromptASteerWaitsAndAnInterruptRefusesThePromptFirst)
{
    prompt(1);
    taskWhere([](const json::object& task) { return task.contains("question"); });

    ask(R"({"type":"task.steer","id":"SMP-101","text":"Smaller commits"})");
    const json::object held = taskWhere([](const json::object& task) { return task.contains("changes"); });
    EXPECT_EQ(changeOf(held, 0), (json::object{{"text", "Smaller commits"}, {"status", "queued"}}));
    EXPECT_TRUE(held.contains("question")) << "a steer at next step leaves the prompt to the person";
    markRunner();

    ask(R"({"type":"task.steer","id":"SMP-101","text":"Stop and write a test","interrupt":true})");
    EXPECT_EQ(nextToRunner("session.input").at("input"), (json::object{{"type", "key"}, {"promptId", "e1"}, {"key", "Escape"}}));
    const json::object interrupted = taskWhere([](const json::object& task) { return task.at("changes").as_array().size() == 2; });
    EXPECT_FALSE(interrupted.contains("question")) << "the refused prompt asks nothing more";
    EXPECT_EQ(interrupted.at("events").as_array().back().at("text"), "Interrupted to steer: Bash");
    ask(R"({"type":"task.steer","id":"SMP-101","text":"And keep it short","interrupt":true})");
    taskWhere([](const json::object& task) { return task.at("changes").as_array().size() == 3; });
    markRunner();

    event(2, "prompt.resolved", R"("promptId":"e1","key":"Escape")");
    EXPECT_EQ(nextToRunner("session.input").at("input"),
              (json::object{{"type", "text"}, {"text", "Smaller commits\n\nStop and write a test\n\nAnd keep it short"}}))
        << "the prompt is refused once and the steers go together, in order, once it is closed";
}

// A steer that no agent can take reaches no one, and the person is told why; nothing is recorded.
TEST_F(LoopTaskTest, ASteerNoAgentCanTakeIsRefusedWithWhy)
{
    struct Row {
        const char* steer;
        const char* toast;
    };
    for (const Row& row : {Row{R"({"type":"task.steer","id":"SMP-101","text":"   "})", "Nothing was sent to the agent of SMP-101: the steer has no text"},
                           Row{R"({"type":"task.steer","id":"BIL-2","text":"Faster"})", "Nothing was sent to the agent of BIL-2: it is not building"}}) {
        ask(row.steer);
        EXPECT_EQ(next(*person.socket, "toast").at("text"), row.toast);
    }
    markRunner();
}

// A task cancelled while its agent waits on a prompt asks nothing more, even when its session reports
// the prompt again before it ends.
TEST_F(LoopTaskTest, ACancelledTaskAsksNothingMore)
{
    prompt(1);
    taskWhere([](const json::object& task) { return task.contains("question"); });
    ask(R"({"type":"task.cancel","id":"SMP-101"})");
    const json::object cancelled = taskWhere([](const json::object& task) { return task.at("state") == "cancelled"; });
    EXPECT_FALSE(cancelled.contains("question")) << cancelled;
    EXPECT_FALSE(cancelled.contains("waiting")) << cancelled;
    EXPECT_EQ(nextToRunner("session.kill").at("id"), json::value(session));

    prompt(1);
    send(R"({"type":"session.ended","end":{"id":")" + session + R"(","cause":"killed","at":30,"lastOutput":[]}})");
    nextToRunner("task.cleanup");
    send(R"({"type":"task.cleaned","taskId":"SMP-101","ok":true,"branchDeleted":true,"message":"removed"})");
    const json::object cleaned = taskWhere([](const json::object& task) { return task.at("events").as_array().back().at("text") == "Cleaned up: removed"; });
    EXPECT_FALSE(cleaned.contains("question")) << cleaned;
    EXPECT_FALSE(cleaned.contains("waiting")) << cleaned;
}

// The loop's task up to review: the agent is done, the runner pushed the branch and read its diff.
class ReviewedTaskTest : public LoopTaskTest {
protected:
    void SetUp() override
    {
        LoopTaskTest::SetUp();
        send(R"({"type":"session.activity","id":")" + session + R"(","activity":{"state":"done","at":20}})");
        nextToRunner("task.finish");
        send(R"({"type":"task.finished","taskId":"SMP-101","ok":true,"branch":"agent/smp-101","commit":"0123456789abcdef"})");
        nextToRunner("task.diff");
        send(R"({"type":"task.diff","taskId":"SMP-101","ok":true,"files":[{"path":"NOTE.md","added":1,"removed":0}],"patch":"","truncated":false})");
        EXPECT_EQ(nextToRunner("task.merge_check"), (json::object{{"type", "task.merge_check"}, {"taskId", "SMP-101"}, {"cwd", "/w/smp-101"}, {"base", "main"}}))
            << "a task in review has its merge forecast asked of the runner";
    }
};

// The runner's merge check is the task's forecast; a failed merge raises the owner's hand with the two
// ways forward, and nothing merges until one is picked: the merge again, or the task back to its agent.
TEST_F(ReviewedTaskTest, AFailedMergeRaisesTheHandWhoseWaysForwardArePlayed)
{
    send(R"({"type":"task.merge_check","taskId":"SMP-101","ok":true,"clean":false,"conflicts":["NOTE.md"]})");
    const json::object forecast = taskWhere([](const json::object& task) { return task.contains("mergeForecast"); });
    EXPECT_EQ(forecast.at("mergeForecast").at("conflicts"), (json::array{"NOTE.md"}));
    EXPECT_EQ(forecast.at("mergeForecast").at("base"), "main");

    ask(R"({"type":"task.merge","id":"SMP-101"})");
    nextToRunner("task.merge");
    send(R"({"type":"task.merged","taskId":"SMP-101","ok":false,"message":"It doesn't merge cleanly into main: git merge failed"})");
    const json::object failed = taskWhere([](const json::object& task) { return task.contains("hand"); });
    EXPECT_EQ(failed.at("hand").at("reason"), "mergeFailed");
    EXPECT_EQ(failed.at("hand").at("summary"), "It doesn't merge cleanly into main: git merge failed");
    EXPECT_EQ(failed.at("hand").at("options").at(0).at("title"), "Send it back to fix");
    EXPECT_EQ(failed.at("hand").at("options").at(1).at("title"), "Try the merge again");
    nextToRunner("task.merge_check");
    ask(R"({"type":"task.merge","id":"SMP-101"})");
    EXPECT_EQ(next(*person.socket, "error").at("message"), "Can't merge SMP-101: its merge failed; send it back to fix or retry the merge")
        << "a refusal ends the app's merge under way";

    ask(R"({"type":"task.resolveHand","id":"SMP-101","option":"Try the merge again","note":""})");
    nextToRunner("task.merge");
    send(R"({"type":"task.merged","taskId":"SMP-101","ok":false,"message":"It doesn't merge cleanly into main: git merge failed"})");
    nextToRunner("task.merge_check");
    ask(R"({"type":"task.resolveHand","id":"SMP-101","option":"Send it back to fix","note":""})");
    const json::object input = nextToRunner("session.input").at("input").as_object();
    EXPECT_EQ(input.at("text"), "The merge into main failed. Merge main into your branch, resolve the conflicts, and commit.");
    const json::object back = taskWhere([](const json::object& task) { return task.at("state") == "building"; });
    EXPECT_FALSE(back.contains("hand")) << back;
}

// Retry puts a cancelled task back into the loop: a new session of its agent on its branch.
TEST_F(LoopTaskTest, RetryPutsACancelledTaskBackOnItsBranch)
{
    ask(R"({"type":"task.retry","id":"SMP-101"})");
    EXPECT_EQ(next(*person.socket, "toast").at("text"), "Can't retry SMP-101: the trial retries a cancelled or failed task, and it is building");
    ask(R"({"type":"task.cancel","id":"SMP-101"})");
    nextToRunner("session.kill");
    send(R"({"type":"session.ended","end":{"id":")" + session + R"(","cause":"killed","at":30,"lastOutput":[]}})");
    nextToRunner("task.cleanup");
    send(R"({"type":"task.cleaned","taskId":"SMP-101","ok":true,"branchDeleted":true,"message":"removed"})");
    taskWhere([](const json::object& task) { return task.at("events").as_array().back().at("text") == "Cleaned up: removed"; });

    ask(R"({"type":"task.retry","id":"SMP-101"})");
    const json::object open = nextToRunner("session.open");
    EXPECT_NE(open.at("id"), json::value(session));
    EXPECT_EQ(open.at("worktree").at("name"), "smp-101");
    const json::object again = taskWhere([](const json::object& task) { return task.at("state") == "building"; });
    EXPECT_EQ(again.at("branch"), "agent/smp-101");
}

// Retry puts a task whose agent could not start back into the loop, as a new session.
TEST_F(LoopTaskTest, RetryStartsATaskWhoseAgentCouldNotStartAgain)
{
    send(R"({"type":"session.error","id":")" + session + R"(","message":"tmux is not installed"})");
    taskWhere([](const json::object& task) { return task.contains("waiting") && task.at("waiting") == "tmux is not installed"; });
    ask(R"({"type":"task.retry","id":"SMP-101"})");
    const json::object open = nextToRunner("session.open");
    EXPECT_NE(open.at("id"), json::value(session));
    EXPECT_EQ(open.at("task").at("id"), "SMP-101");
}

// The app's every kind of message is answered: played, or told in a toast that the trial does not do
// it. The kinds are the message union's own, so a kind added to it is covered at once.
TEST_F(FakeOrganisationTest, EveryKindOfTheAppsMessagesIsAnswered)
{
    auto person = app();
    std::vector<std::string> unanswered;
    boost::mp11::mp_for_each<Wire::ClientMessageKinds>([&](auto row) {
        using Row = decltype(row);
        const std::string kind(Row::kind);
        // Leaving a session's events is the one kind that asks for nothing back.
        if (kind == "session.unsubscribeEvents")
            return;
        const auto text = Wire::encodeJSON(Wire::ClientMessage(typename Row::PayloadType{}));
        ASSERT_TRUE(text) << kind;
        run(io, transmit(*person.socket, Frame::text(*text)));
        // Answers come in order: what comes before the marker's answer answers the kind.
        const bool reportAsked = kind == "report.get";
        run(io, transmit(*person.socket, Frame::text(reportAsked ? R"({"type":"stats.get","days":1})" : R"({"type":"report.get","since":0,"until":1})")));
        std::vector<json::object> answers;
        for (json::object got = parsed(run(io, receive(*person.socket)).frame.value().data); got.at("type") != (reportAsked ? "stats" : "report");
             got = parsed(run(io, receive(*person.socket)).frame.value().data))
            answers.push_back(std::move(got));
        if (answers.empty())
            unanswered.push_back(kind);
        for (const json::object& answer : answers)
            if (answer.at("type") == "toast" && answer.at("text").as_string().starts_with("The trial's factory does not play"))
                EXPECT_NE(std::string_view(answer.at("text").as_string()).find('"' + kind + '"'), std::string_view::npos) << answer;
    });
    EXPECT_EQ(unanswered, std::vector<std::string>{});
}

// The owner's rename and settings reach every app as the machine's next report, and a paused machine
// gets no task: the task waits, says why, and goes to the machine once it resumes.
TEST_F(FakeOrganisationTest, AMachineTakesItsNewNameAndSettingsAndAPausedOneGetsNoTask)
{
    auto ends = appAndGreetedRunner();
    auto& person = ends.first;
    auto& machine = ends.second;
    const json::object greeted = next(*person.socket, "machine.updated").at("machine").as_object();
    EXPECT_EQ(greeted.at("online"), true);
    ASSERT_TRUE(greeted.contains("settings")) << "a machine carries its settings from the first: " << greeted;
    EXPECT_EQ(greeted.at("settings"), (json::object{{"teamSlots", 0}, {"lendIdle", false}, {"loadCap", 0.85}, {"paused", false}}));

    run(io, transmit(*person.socket, Frame::text(R"({"type":"machine.rename","machine":"studio","name":"Big box"})")));
    EXPECT_EQ(next(*person.socket, "machine.updated").at("machine").at("name"), "Big box");
    run(io, transmit(*person.socket, Frame::text(R"({"type":"machine.rename","machine":"studio","name":""})")));
    EXPECT_EQ(next(*person.socket, "machine.updated").at("machine").at("name"), "studio") << "an empty name brings the machine's own back";

    const auto settings = [&](bool paused) {
        return std::string(R"({"type":"machine.settings","machine":"studio","settings":{"capacity":2,"teamSlots":0,"lendIdle":false,"loadCap":0,"paused":)") +
               (paused ? "true" : "false") + "}}";
    };
    run(io, transmit(*person.socket, Frame::text(settings(true))));
    const json::object paused = next(*person.socket, "machine.updated").at("machine").as_object();
    EXPECT_EQ(paused.at("settings").at("paused"), true);
    EXPECT_EQ(paused.at("capacity"), 2) << "the owner's slot count stands for the cores'";

    run(io, transmit(*person.socket, Frame::text(
        R"({"type":"task.create","goal":"goal-sample","title":"Add a note","brief":"","shareable":false,"plan":true,"tickets":[]})")));
    for (int tries = 0; tries < 5; ++tries) {
        const json::object task = next(*person.socket, "task.updated").at("task").as_object();
        if (task.contains("waiting") && task.at("waiting") == "Waiting for a free slot: studio is paused")
            break;
        ASSERT_LT(tries, 4) << "the task never said why it waits: " << task;
    }
    // The fake takes frames one at a time: a session ordered while the machine was paused would reach the
    // runner before this marker does.
    run(io, transmit(*person.socket, Frame::text(R"({"type":"session.kill","machine":"studio","id":"marker"})")));
    const Received first = run(io, receive(*machine.socket));
    ASSERT_TRUE(first.frame && first.frame->isText());
    EXPECT_EQ(parsed(first.frame->data).at("type"), "session.kill") << "the paused machine was given the task";
    run(io, transmit(*person.socket, Frame::text(settings(false))));
    const json::object order = next(*machine.socket, "session.open");
    EXPECT_EQ(order.at("task").at("id"), "SMP-101") << "the task goes to the machine once it resumes";
}

// A task cancelled while its agent works: its session is ended, then its worktree cleaned up as not
// merged, and the slot is free for the next task.
TEST_F(FakeOrganisationTest, ACancelledTasksSessionAndWorktreeAreTidiedAwayAndItsSlotFreed)
{
    auto person = app();
    run(io, transmit(*person.socket, Frame::text(R"({"type":"subscribe"})")));
    next(*person.socket, "snapshot");
    auto machine = runner();
    const auto send = [&](const std::string& text) { run(io, transmit(*machine.socket, Frame::text(text))); };
    send(R"({"type":"hello","runnerId":"studio","hostname":"studio-box","os":"linux","arch":"x86_64","version":"1","sessions":[],"ended":[]})");
    const auto create = [&](const char* title) {
        run(io, transmit(*person.socket, Frame::text(std::string(R"({"type":"task.create","goal":"goal-sample","title":")") + title +
                                                     R"(","brief":"","shareable":false,"plan":true,"tickets":[]})")));
    };
    create("First");
    const json::object open = next(*machine.socket, "session.open");
    const std::string session(open.at("id").as_string());
    send(R"({"type":"task.started","taskId":"SMP-101","repoDir":"~/repos/acme/sample","base":"main"})");
    send(R"({"type":"session.opened","session":{"id":")" + session + R"(","agent":"claude","cwd":"/w/smp-101","startedAt":1}})");
    next(*machine.socket, "session.events.subscribe");
    create("Second");

    run(io, transmit(*person.socket, Frame::text(R"({"type":"task.cancel","id":"SMP-101"})")));
    EXPECT_EQ(next(*machine.socket, "session.kill").at("id"), json::value(session));
    send(R"({"type":"session.ended","end":{"id":")" + session + R"(","cause":"killed","at":3,"lastOutput":[]}})");
    const json::object cleanup = next(*machine.socket, "task.cleanup");
    EXPECT_EQ(cleanup.at("cwd"), "/w/smp-101");
    EXPECT_EQ(cleanup.at("merged"), false);
    EXPECT_TRUE(cleanup.at("heads").as_array().empty()) << "nothing was pushed";
    send(R"({"type":"task.cleaned","taskId":"SMP-101","ok":true,"branchDeleted":true,"message":"removed"})");
    EXPECT_EQ(next(*machine.socket, "session.open").at("task").at("id"), "SMP-102") << "the freed slot takes the next task";
}

// The runner "studio" greeted with the sessions it holds, as JSON text.
std::string helloWith(const std::string& sessions)
{
    return R"({"type":"hello","runnerId":"studio","hostname":"studio-box","os":"linux","arch":"x86_64","version":"1","ended":[],"sessions":)" +
           sessions + "}";
}

// An app that took its snapshot and the runner "studio", which restarts after it was given a task.
class RestartTest : public FakeOrganisationTest {
protected:
    void SetUp() override
    {
        run(io, transmit(*person.socket, Frame::text(R"({"type":"subscribe"})")));
        next(*person.socket, "snapshot");
        run(io, transmit(*first.socket, Frame::text(helloWith("[]"))));
        run(io, transmit(*person.socket, Frame::text(
                                             R"({"type":"task.create","goal":"goal-sample","title":"Add a note","brief":"","shareable":false,"plan":true,"tickets":[]})")));
        given = next(*first.socket, "session.open");
        session = given.at("id").as_string();
    }

    // The first connection ends, and the runner connects again with that hello.
    Opened<PlainSocket> restart(const std::string& hello)
    {
        run(io, closeFromClient(*first.socket, 1000, "restarting"));
        EXPECT_TRUE(eventually([&] { return !organisation.machines().at(0).online; }));
        auto again = runner();
        run(io, transmit(*again.socket, Frame::text(hello)));
        return again;
    }
    std::string listed() const { return R"([{"session":{"id":")" + session + R"(","agent":"claude","cwd":"/w/smp","startedAt":1}}])"; }

    Opened<PlainSocket> person = app();
    Opened<PlainSocket> first = runner();
    json::object given;
    std::string session;
};

// A runner that comes back after a restart and lists a task's session again: the factory follows the
// session's events again, and every app still sees which task the session works for.
TEST_F(RestartTest, ARunnerBackFromARestartIsFollowedAgainAndItsSessionKeepsItsTask)
{
    run(io, transmit(*first.socket, Frame::text(
        R"({"type":"session.opened","session":{"id":")" + session + R"(","agent":"claude","cwd":"/w/smp","startedAt":1}})")));
    next(*first.socket, "session.events.subscribe");
    auto again = restart(helloWith(listed()));
    EXPECT_EQ(next(*again.socket, "session.events.subscribe").at("id"), json::value(session)) << "the session's events are followed again";
    bool wentOffline = false;
    for (int tries = 0; tries < 10; ++tries) {
        const json::object shown = next(*person.socket, "machine.updated").at("machine").as_object();
        wentOffline = wentOffline || shown.at("online") == json::value(false);
        if (!wentOffline || shown.at("online") != json::value(true))
            continue;
        ASSERT_EQ(shown.at("sessions").as_array().size(), 1u);
        EXPECT_EQ(shown.at("sessions").at(0).at("session").at("taskId"), "SMP-101");
        return;
    }
    ADD_FAILURE() << "the machine never came back online";
}

// A runner back from a restart without the session of a run it was given, which it stopped opening at
// the task's token request, gets the run again as a new session, and the task says so.
TEST_F(RestartTest, ARunWhoseSessionNeverOpenedGoesToTheRunnerBackAgain)
{
    run(io, transmit(*first.socket, Frame::text(R"({"type":"task.token_request","reqId":"r1","taskId":"SMP-101","owner":"acme","repo":"sample"})")));
    next(*first.socket, "task.token");
    auto again = restart(helloWith("[]"));
    const json::object sentAgain = next(*again.socket, "session.open");
    EXPECT_NE(sentAgain.at("id"), given.at("id")) << "a new session for the run";
    EXPECT_EQ(sentAgain.at("worktree"), given.at("worktree"));
    EXPECT_EQ(sentAgain.at("task").at("id"), "SMP-101");
}

// A runner back from a restart that lists the session of a run whose opening it never reported: the
// session is the run's, so once its agent is done the task is finished in the session's worktree.
TEST_F(RestartTest, ARunWhoseSessionOpenedUnreportedIsTakenFromTheRunnerBack)
{
    auto again = restart(helloWith(listed()));
    EXPECT_EQ(next(*again.socket, "session.events.subscribe").at("id"), json::value(session));
    run(io, transmit(*again.socket, Frame::text(R"({"type":"session.activity","id":")" + session + R"(","activity":{"state":"done","at":9}})")));
    EXPECT_EQ(next(*again.socket, "task.finish").at("cwd"), "/w/smp");
}

// A runner killed after it reported the session open but before its agent could start in it ends the
// session as failed to open when it comes back: the task says why, as one whose agent could not start, and
// can be retried.
TEST_F(RestartTest, ARunWhoseAgentNeverStartedInItsSessionSaysWhyAndCanBeRetried)
{
    run(io, transmit(*first.socket, Frame::text(
                                        R"({"type":"session.opened","session":{"id":")" + session + R"(","agent":"claude","cwd":"/w/smp","startedAt":1}})")));
    next(*first.socket, "session.events.subscribe");
    const std::string why = "failed to open: the runner stopped before it wrote the session down";
    std::string hello = helloWith("[]");
    hello.replace(hello.find(R"("ended":[])"), 10, R"("ended":[{"id":")" + session + R"(","cause":"unknown","detail":")" + why + R"(","at":2,"lastOutput":[]}])");
    first = restart(hello);
    for (int tries = 0; tries < 10; ++tries) {
        const json::object task = next(*person.socket, "task.updated").at("task").as_object();
        if (!task.contains("waiting") || task.at("waiting") != json::value(why))
            continue;
        EXPECT_EQ(task.at("events").as_array().back().at("text"), json::value("The runner could not start the agent: " + why));
        run(io, transmit(*person.socket, Frame::text(R"({"type":"task.retry","id":"SMP-101"})")));
        EXPECT_EQ(next(*first.socket, "session.open").at("task").at("id"), "SMP-101") << "the task was retried";
        return;
    }
    ADD_FAILURE() << "the task never said why its agent did not start";
}

// A runner killed while it carried out an order of the task's road answers nothing: the runner back is
// given that order again, from the finish to the cleanup, and a session it no longer holds has ended, so the
// order to end it is carried out and the worktree's cleanup follows.
TEST_F(RestartTest, AnOrderLeftUnansweredIsGivenAgainToTheRunnerBack)
{
    const auto send = [&](const std::string& text) { run(io, transmit(*first.socket, Frame::text(text))); };
    // The runner restarts with the order under way, and gets the same order again.
    const auto restartedAt = [&](const json::object& order, const std::string& sessions) {
        first = restart(helloWith(sessions));
        EXPECT_EQ(next(*first.socket, std::string(order.at("type").as_string())), order) << "the order is given again";
    };
    send(R"({"type":"session.opened","session":{"id":")" + session + R"(","agent":"claude","cwd":"/w/smp","startedAt":1}})");
    next(*first.socket, "session.events.subscribe");
    send(R"({"type":"session.activity","id":")" + session + R"(","activity":{"state":"done","at":9}})");
    restartedAt(next(*first.socket, "task.finish"), listed());
    send(R"({"type":"task.finished","taskId":"SMP-101","ok":true,"branch":"agent/smp-101","commit":"abc"})");
    restartedAt(next(*first.socket, "task.diff"), listed());
    send(R"({"type":"task.diff","taskId":"SMP-101","ok":true,"files":[{"path":"NOTE.md","added":1,"removed":0}],"patch":"","truncated":false})");
    run(io, transmit(*person.socket, Frame::text(R"({"type":"task.merge","id":"SMP-101"})")));
    restartedAt(next(*first.socket, "task.merge"), listed());
    send(R"({"type":"task.merged","taskId":"SMP-101","ok":true,"commit":"def"})");
    restartedAt(next(*first.socket, "session.kill"), listed());
    // Its session ended while the runner was away: the hello lists it no more.
    first = restart(helloWith("[]"));
    const json::object cleanup = next(*first.socket, "task.cleanup");
    EXPECT_EQ(cleanup.at("merged"), true);
    restartedAt(cleanup, "[]");
    send(R"({"type":"task.cleaned","taskId":"SMP-101","ok":true,"branchDeleted":true,"message":"removed"})");
    // An order answered is never given again: the runner's frames are taken in order, so whatever the
    // hello brought comes before the answer to a token request sent after it.
    first = restart(helloWith("[]"));
    send(R"({"type":"task.token_request","reqId":"r9","taskId":"SMP-101","owner":"acme","repo":"sample"})");
    std::vector<std::string> given;
    for (Received got = run(io, receive(*first.socket)); got.frame; got = run(io, receive(*first.socket))) {
        const std::string type(parsed(got.frame->data).at("type").as_string());
        if (type == "task.token")
            break;
        if (type.starts_with("task.") || type.starts_with("session."))
            given.push_back(type);
    }
    EXPECT_EQ(given, std::vector<std::string>{});
}

// A second runner connecting under the same id, and leaving again, leaves the machine online while the
// first one still runs; it goes offline once the last of them has gone.
TEST_F(FakeOrganisationTest, AMachineStaysOnlineWhileAnyOfItsRunnersIsConnected)
{
    const std::string hello = R"({"type":"hello","runnerId":"studio","hostname":"studio-box","os":"linux","arch":"x86_64","version":"1","sessions":[],"ended":[]})";
    auto first = runner();
    run(io, transmit(*first.socket, Frame::text(hello)));
    ASSERT_TRUE(eventually([&] { return !organisation.machines().empty() && organisation.machines()[0].online; }));
    auto second = runner();
    run(io, transmit(*second.socket, Frame::text(hello)));
    run(io, closeFromClient(*second.socket, 1000, "bye"));
    ASSERT_TRUE(eventually([&] { return factory.connections(Endpoint::Runner).size() == 2 && !factory.connections(Endpoint::Runner).back().isOpen(); }));
    // Frames are taken in order: the first runner's report comes after the second's end.
    run(io, transmit(*first.socket, Frame::text(R"({"type":"capabilities","capabilities":["linux"]})")));
    ASSERT_TRUE(eventually([&] {
        const auto frames = factory.connections(Endpoint::Runner).front().frames();
        return std::ranges::any_of(frames, [](const Frame& frame) { return frame.data.find("capabilities") != std::string::npos; });
    }));
    EXPECT_TRUE(organisation.machines().at(0).online) << "the first runner still runs";
    run(io, closeFromClient(*first.socket, 1000, "bye"));
    EXPECT_TRUE(eventually([&] { return !organisation.machines().at(0).online; }));
}

TEST_F(FakeFactoryTest, HandlersAnswerFramesOnTheFakesThread)
{
    factory.addMemberToken("member-token");
    factory.onConnect(Endpoint::Client, [](FakeSocket socket) { socket.sendText(R"({"type":"snapshot"})"); });
    factory.onFrame(Endpoint::Client, [](FakeSocket socket, const Frame& frame) {
        socket.sendText("echo " + frame.data);
    });
    auto opened = open("/client/connect", "member-token");
    ASSERT_EQ(opened.status, 101u);
    EXPECT_EQ(run(io, receive(*opened.socket)).frame, Frame::text(R"({"type":"snapshot"})"));
    run(io, transmit(*opened.socket, Frame::text("hi")));
    EXPECT_EQ(run(io, receive(*opened.socket)).frame, Frame::text("echo hi"));
}

TEST_F(FakeFactoryTest, RestartDropsConnectionsAndListensOnTheSamePortAgain)
{
    auto [client, server] = connectRunner();
    const std::uint16_t port = factory.port();
    factory.stop();
    EXPECT_FALSE(factory.isRunning());
    const auto info = server.waitClosed();
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(info->by, CloseInfo::By::Dropped);
    EXPECT_TRUE(run(io, receive(*client.socket)).error);
    EXPECT_THROW(get("/healthz"), boost::system::system_error);

    factory.start();
    EXPECT_TRUE(factory.isRunning());
    EXPECT_EQ(factory.port(), port);
    EXPECT_EQ(open("/runner/connect?runner=runner-1", "runner-token").status, 101u);
    EXPECT_TRUE(factory.waitForConnection(Endpoint::Runner));

    factory.restart();
    EXPECT_EQ(factory.port(), port);
    EXPECT_EQ(get("/healthz").status, 200u);
}

TEST_F(FakeFactoryTest, ScriptConfiguresEndpointsRoutesAndAutomaticAnswers)
{
    const auto manifest = ownTempPath("fake-factory-script-latest.json");
    std::ofstream(manifest) << R"({"version":"1.0.0","targets":{}})";
    const std::string script = R"({
        "health": {"protocol": 5, "org": null},
        "memberTokens": ["m"],
        "runners": [{"runnerId": "r1", "token": "t1"}],
        "enrollCodes": [{"code": "ABCD-1234", "token": "t2"}],
        "routes": [{"path": "/api/usage", "json": {"total": 1}},
                   {"method": "POST", "path": "/api/fail", "status": 500, "text": "boom"}],
        "release": {"manifest": ")" + manifest.string() + R"("},
        "onConnect": {"runner": [{"type": "welcome"}]},
        "onFrame": [{"endpoint": "runner", "type": "hello", "send": ["plain text", {"type": "ok"}]}]
    })";
    const auto failure = applyScript(factory, script);
    ASSERT_FALSE(failure) << *failure;
    std::filesystem::remove(manifest);

    EXPECT_EQ(parsed(get("/healthz").body), (json::object{{"ok", true}, {"protocol", 5}, {"signIn", "github"}}));
    EXPECT_EQ(get("/api/usage", "m").body, R"({"total":1})");
    const Answer failed = post("/api/fail", "{}", "m");
    EXPECT_EQ(failed.status, 500u);
    EXPECT_EQ(failed.body, "boom");
    EXPECT_EQ(post("/runner/enroll", R"({"code":"ABCD-1234","runnerId":"r2"})").status, 200u);
    EXPECT_EQ(get("/releases/tarvo-runner/latest.json").body, R"({"version":"1.0.0","targets":{}})");

    auto opened = open("/runner/connect?runner=r1", "t1");
    ASSERT_EQ(opened.status, 101u);
    EXPECT_EQ(run(io, receive(*opened.socket)).frame, Frame::text(R"({"type":"welcome"})"));
    run(io, transmit(*opened.socket, Frame::text(R"({"type":"other"})")));
    run(io, transmit(*opened.socket, Frame::text(R"({"type":"hello"})")));
    EXPECT_EQ(run(io, receive(*opened.socket)).frame, Frame::text("plain text"));
    EXPECT_EQ(run(io, receive(*opened.socket)).frame, Frame::text(R"({"type":"ok"})"));
}

TEST(FakeFactoryScript, BadScriptsAreRefusedWithWhereTheyAreWrong)
{
    FakeFactory factory;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{", "the script is not JSON"},
        {"[]", "the script: expected an object"},
        {R"({"health": {"protocol": "2"}})", "health.protocol: expected an integer"},
        {R"({"routes": [{"path": "/a"}, {"status": 200}]})", "routes[1].path: missing"},
        {R"({"routes": [{"path": "/a", "status": 99}]})", "routes[0].status: expected an HTTP status"},
        {R"({"routes": [{"path": "/a", "file": "/nonexistent/x"}]})", "routes[0].file: fake factory: cannot read"},
        {R"({"onConnect": {"app": []}})", "onConnect.app: expected runner, client or terminal"},
        {R"({"onFrame": [{"endpoint": "runner", "type": "hello"}]})", "onFrame[0].send: missing"},
        {R"({"runners": [{"runnerId": "r1"}]})", "runners[0].token: missing"},
        {R"({"memberTokens": [1]})", "memberTokens[0]: expected a string"},
    };
    for (const auto& [script, expected] : cases) {
        SCOPED_TRACE(script);
        const auto failure = applyScript(factory, script);
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->starts_with(expected)) << *failure;
    }
}

TEST(FakeFactoryTls, TrustedClientsGetThroughAndUntrustedOnesFail)
{
    FakeFactory factory({.tls = true});
    factory.addRunner("runner-1", "runner-token");
    EXPECT_EQ(factory.baseUrl(), "https://127.0.0.1:" + std::to_string(factory.port()));
    EXPECT_EQ(factory.wsUrl("/runner/connect"), "wss://127.0.0.1:" + std::to_string(factory.port()) + "/runner/connect");
    std::ifstream file(factory.caCertificateFile());
    const std::string fromFile((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(fromFile, factory.caCertificatePem());
    EXPECT_TRUE(fromFile.starts_with("-----BEGIN CERTIFICATE-----"));

    asio::io_context io;
    ssl::context trusted(ssl::context::tls_client);
    trusted.add_certificate_authority(asio::buffer(factory.caCertificatePem()));
    EXPECT_EQ(run(io, fetch(factory.port(), {http::verb::get, "/healthz", {}, {}}, &trusted)).status, 200u);

    auto opened = run(io, openTls(factory.port(), trusted, "/runner/connect?runner=runner-1", "runner-token"));
    ASSERT_EQ(opened.status, 101u);
    auto server = factory.waitForConnection(Endpoint::Runner);
    ASSERT_TRUE(server) << server.error();
    run(io, transmit(*opened.socket, Frame::text("over tls")));
    EXPECT_EQ(server->waitFor(anyFrame())->data, "over tls");
    EXPECT_TRUE(server->sendText("back"));
    EXPECT_EQ(run(io, receive(*opened.socket)).frame, Frame::text("back"));

    ssl::context untrusted(ssl::context::tls_client);
    untrusted.set_default_verify_paths();
    try {
        run(io, fetch(factory.port(), {http::verb::get, "/healthz", {}, {}}, &untrusted));
        ADD_FAILURE() << "a client without the test CA got through";
    } catch (const boost::system::system_error& e) {
        EXPECT_EQ(e.code().category(), asio::error::get_ssl_category()) << e.what();
    }
    const auto requests = factory.requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == "/healthz"; }), 1);
}

TEST(FakeFactoryTls, RequestInTheSameSegmentAsTheHandshakesLastFlightIsAnswered)
{
    FakeFactory factory({.tls = true});
    asio::io_context io;
    ssl::context trusted(ssl::context::tls_client);
    trusted.add_certificate_authority(asio::buffer(factory.caCertificatePem()));
    const Answer answer = run(io, fetchWithTheLastFlight(factory.port(), trusted, "/healthz"));
    EXPECT_EQ(answer.status, 200u);
    EXPECT_EQ(parsed(answer.body).at("ok"), true);
}

}  // namespace
