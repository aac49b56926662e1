// The proxy against a real web app on loopback: bodies in both directions, the credit window, cancels,
// the reset of a new connection, and the requests it refuses.
#include "proxy/Proxy.h"

#include "Eventually.h"
#include "LocalApp.h"
#include "Messages.h"
#include "NoTmux.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/detail/base64.hpp>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

namespace out = protocol::outbound;
using runner_test::eventually;

std::string base64(std::string_view bytes) {
    std::string text(boost::beast::detail::base64::encoded_size(bytes.size()), '\0');
    text.resize(boost::beast::detail::base64::encode(text.data(), bytes.data(), bytes.size()));
    return text;
}

std::string unbase64(std::string_view text) {
    std::string bytes(boost::beast::detail::base64::decoded_size(text.size()), '\0');
    bytes.resize(boost::beast::detail::base64::decode(bytes.data(), text.data(), text.size()).first);
    return bytes;
}

// What the factory saw of one request.
struct Seen {
    std::optional<out::HttpResponse> response;
    std::optional<out::HttpError> error;
    std::string body;
    int pieces = 0;
    int ends = 0;
    bool after_end = false;
};

class Proxying : public ::testing::Test {
protected:
    void SetUp() override {
        tasks = std::make_shared<runtime::TaskGroup>(io.get_executor());
        auto outbox = runner_test::calls([this](protocol::Outbound message) { record(std::move(message)); });
        proxy = std::make_shared<proxy::Proxy>(io.get_executor(), outbox, tasks, [this](std::uint16_t port) {
            return host_for(port);
        });
        thread = std::thread([this] { io.run(); });
    }

    void TearDown() override {
        proxy->reset();
        tasks->cancel();
        work.reset();
        thread.join();
    }

    void record(protocol::Outbound message) {
        std::lock_guard lock(mutex);
        if (const auto* response = runner_test::message_as<out::HttpResponse>(message)) {
            seen[response->reqId].response = *response;
        } else if (const auto* piece = runner_test::message_as<out::HttpResponseBody>(message)) {
            auto& request = seen[piece->reqId];
            if (request.ends > 0) request.after_end = true;
            request.body += unbase64(piece->data);
            ++request.pieces;
            request.ends += piece->end ? 1 : 0;
            // The window: never more unacknowledged than it holds.
            if (request.body.size() > proxy::window_bytes + acked[piece->reqId]) window_broken = true;
        } else if (const auto* error = runner_test::message_as<out::HttpError>(message)) {
            seen[error->reqId].error = *error;
        }
        ++messages;
    }

    Seen of(const std::string& id) {
        std::lock_guard lock(mutex);
        return seen[id];
    }

    void ack(const std::string& id, std::uint32_t bytes) {
        {
            std::lock_guard lock(mutex);
            acked[id] += std::min<std::uint64_t>(bytes, proxy::window_bytes);
        }
        proxy->ack(id, bytes);
    }

    proxy::Head head(std::string id, std::string path, std::string method = "GET") {
        proxy::Head head;
        head.reqId = std::move(id);
        head.port = app.port();
        head.method = std::move(method);
        head.path = std::move(path);
        head.origin = "https://app.share.example.com";
        return head;
    }

    ::testing::AssertionResult answered(const std::string& id) {
        return eventually(fmt::format("the request {} to end", id), [&] {
            const auto request = of(id);
            return request.error || request.ends > 0;
        });
    }

    errors::Result<std::string> host_for(std::uint16_t port) {
        if (port == unlistened) return std::string("127.0.0.1");
        if (port != app.port()) return errors::Error(fmt::format("Nothing is listening on port {} on this machine right now.", port));
        return std::string("127.0.0.1");
    }

    runner_test::LocalApp app;
    std::uint16_t unlistened = 0;
    boost::asio::io_context io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{io.get_executor()};
    std::shared_ptr<runtime::TaskGroup> tasks;
    std::shared_ptr<proxy::Proxy> proxy;
    std::thread thread;
    std::mutex mutex;
    std::map<std::string, Seen> seen;
    std::map<std::string, std::uint64_t> acked;
    bool window_broken = false;
    int messages = 0;
};

TEST_F(Proxying, HeadWithoutEndStartsAtOnceAndHeadersAreRewritten) {
    auto request = head("r1", "/echo?q=1");
    request.headers = {{"Cookie", "tarvo_session=secret; app=1"}, {"Accept-Encoding", "gzip"}};
    proxy->request(request);
    ASSERT_TRUE(answered("r1"));
    const auto got = of("r1");
    ASSERT_TRUE(got.response);
    EXPECT_EQ(got.response->status, 200);
    EXPECT_NE(got.body.find("GET /echo?q=1\n"), std::string::npos) << got.body;
    EXPECT_NE(got.body.find("cookie: app=1\n"), std::string::npos) << got.body;
    EXPECT_EQ(got.body.find("tarvo_session"), std::string::npos) << got.body;
    EXPECT_NE(got.body.find("accept-encoding: identity\n"), std::string::npos) << got.body;
    EXPECT_NE(got.body.find(fmt::format("host: localhost:{}", app.port())), std::string::npos) << got.body;
    const auto cookie = std::find_if(got.response->headers.begin(), got.response->headers.end(),
                                     [](const auto& h) { return h.first == "set-cookie"; });
    ASSERT_NE(cookie, got.response->headers.end());
    EXPECT_EQ(cookie->second, "app=1; Path=/");
    EXPECT_EQ(got.ends, 1);
    EXPECT_FALSE(got.after_end);
    EXPECT_TRUE(eventually("the entry to go", [&] { return proxy->in_flight() == 0; }));
}

TEST_F(Proxying, BodyInPiecesReachesTheAppOnlyOnceComplete) {
    auto request = head("r2", "/echo", "POST");
    request.end = false;
    request.body = base64("first,");
    proxy->request(request);
    proxy->request_body("r2", base64("second"), false);
    proxy->request_body("r2", base64(",third"), true);
    proxy->request_body("r2", base64("late"), true);
    ASSERT_TRUE(answered("r2"));
    const auto got = of("r2");
    ASSERT_TRUE(got.response);
    EXPECT_EQ(got.body.substr(got.body.size() - 18), "first,second,third");
    EXPECT_NE(got.body.find("Content-Length: 18\n"), std::string::npos);
}

TEST_F(Proxying, BadBodiesAreRefusedAndForgotten) {
    struct Row {
        const char* name;
        std::optional<std::string> head_body;
        std::vector<std::string> pieces;
        std::uint16_t status;
        const char* message;
    };
    const std::string nine_mib(9 * 1024 * 1024, 'x');
    const Row rows[] = {
        {"head body not base64", std::string("not base64!"), {}, 400, "The request body wasn't base64."},
        {"head body padded wrongly", std::string("YQ"), {}, 400, "The request body wasn't base64."},
        {"piece not base64", std::nullopt, {"%%%"}, 400, "The request body wasn't base64."},
        {"pieces over the limit", std::nullopt, {base64(nine_mib), base64(std::string(1024 * 1024 + 1, 'y'))}, 413,
         "The request body is over 10 MB."},
    };
    int n = 0;
    for (const auto& row : rows) {
        const auto id = fmt::format("bad{}", n++);
        auto request = head(id, "/echo", "POST");
        request.end = false;
        request.body = row.head_body;
        proxy->request(request);
        for (const auto& piece : row.pieces) proxy->request_body(id, piece, false);
        ASSERT_TRUE(answered(id)) << row.name;
        const auto got = of(id);
        ASSERT_TRUE(got.error) << row.name;
        EXPECT_EQ(got.error->status, row.status) << row.name;
        EXPECT_EQ(got.error->message, row.message) << row.name;
        EXPECT_EQ(proxy->in_flight(), 0u) << row.name;
    }
}

TEST_F(Proxying, ExactlyTenMebibytesIsAccepted) {
    auto request = head("full", "/bytes/3", "POST");
    request.end = false;
    proxy->request(request);
    const std::string half(5 * 1024 * 1024, 'z');
    proxy->request_body("full", base64(half), false);
    proxy->request_body("full", base64(half), true);
    ASSERT_TRUE(answered("full"));
    EXPECT_FALSE(of("full").error);
}

TEST_F(Proxying, ALargeBodyWaitsForTheWindowAndArrivesWhole) {
    constexpr std::size_t size = 10 * 1024 * 1024 + 123;
    proxy->request(head("big", fmt::format("/bytes/{}", size)));
    ASSERT_TRUE(eventually("the first window to be used up", [&] { return of("big").body.size() + proxy::piece_bytes > proxy::window_bytes; }));
    for (;;) {
        const auto got = of("big");
        if (got.ends > 0) break;
        const auto before = got.body.size();
        ack("big", 256 * 1024);
        ASSERT_TRUE(eventually("a piece after an acknowledgement", [&] {
            const auto now = of("big");
            return now.body.size() > before || now.ends > 0;
        }));
    }
    const auto got = of("big");
    ASSERT_EQ(got.body.size(), size);
    for (std::size_t i = 0; i < size; i += 4099) ASSERT_EQ(got.body[i], runner_test::LocalApp::pattern(i)) << i;
    EXPECT_EQ(got.ends, 1);
    EXPECT_FALSE(got.after_end);
    std::lock_guard lock(mutex);
    EXPECT_FALSE(window_broken);
}

TEST_F(Proxying, ChunkedAndEmptyBodiesEndWithOneEndPiece) {
    proxy->request(head("chunked", "/stream/300000"));
    proxy->request(head("empty", "/bytes/0"));
    ASSERT_TRUE(answered("chunked"));
    ASSERT_TRUE(answered("empty"));
    const auto chunked = of("chunked");
    EXPECT_EQ(chunked.body.size(), 300000u);
    EXPECT_EQ(chunked.ends, 1);
    const auto empty = of("empty");
    EXPECT_EQ(empty.body, "");
    EXPECT_EQ(empty.pieces, 1);
    EXPECT_EQ(empty.ends, 1);
}

// A body with a length comes straight from the socket, one ended by closing through the parser: each
// arrives whole, and one that stops short of its length is told as broken off.
TEST_F(Proxying, BodiesWithALengthOrEndedByClosingArriveWholeAndAShortOneIsTold) {
    constexpr std::size_t size = 700'001;
    proxy->request(head("counted", fmt::format("/bytes/{}", size)));
    proxy->request(head("closing", fmt::format("/closing/{}", size)));
    proxy->request(head("short", "/short/3000"));
    for (const char* id : {"counted", "closing"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(eventually("the first window to be used up", [&] {
            const auto got = of(id);
            return got.ends > 0 || got.body.size() + proxy::piece_bytes > proxy::window_bytes;
        }));
        ack(id, proxy::window_bytes);
        ASSERT_TRUE(answered(id));
        const auto got = of(id);
        ASSERT_EQ(got.body.size(), size);
        for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(got.body[i], runner_test::LocalApp::pattern(i)) << i;
        EXPECT_EQ(got.ends, 1);
        EXPECT_FALSE(got.error);
    }
    ASSERT_TRUE(answered("short"));
    const auto cut = of("short");
    ASSERT_TRUE(cut.error);
    EXPECT_EQ(cut.error->status, 502);
    EXPECT_EQ(cut.error->message, fmt::format("The response from port {} broke off: partial message", app.port()));
    EXPECT_EQ(cut.ends, 0);
}

// An answer that comes slowly (server-sent events, a long poll, a progress stream) is passed on as it
// arrives, not held until a read's worth has come together.
TEST_F(Proxying, AnAnswerIsPassedOnAsItArrives) {
    proxy->request(head("held", "/held/100"));
    ASSERT_TRUE(eventually("the first part of the answer", [&] { return of("held").body.size() == 100; }));
    EXPECT_EQ(of("held").ends, 0);
    app.release();
    ASSERT_TRUE(answered("held"));
    const auto held = of("held");
    ASSERT_EQ(held.body.size(), 100u);
    for (std::size_t i = 0; i < held.body.size(); ++i) ASSERT_EQ(held.body[i], runner_test::LocalApp::pattern(i)) << i;
    EXPECT_EQ(held.ends, 1);
}

TEST_F(Proxying, RedirectsArePassedBackWithTheirLinkRewritten) {
    proxy->request(head("redirect", "/redirect"));
    ASSERT_TRUE(answered("redirect"));
    const auto got = of("redirect");
    ASSERT_TRUE(got.response);
    EXPECT_EQ(got.response->status, 302);
    const auto location = std::find_if(got.response->headers.begin(), got.response->headers.end(),
                                       [](const auto& h) { return h.first == "location"; });
    ASSERT_NE(location, got.response->headers.end());
    EXPECT_EQ(location->second, "https://app.share.example.com/next?x=1");
}

TEST_F(Proxying, CancelStopsTheTransferWithoutAnotherMessage) {
    proxy->request(head("hang", "/hang"));
    proxy->request(head("stalled", fmt::format("/bytes/{}", 64 * 1024 * 1024)));
    ASSERT_TRUE(eventually("the stalled body to fill its window",
                           [&] { return of("stalled").body.size() + proxy::piece_bytes > proxy::window_bytes; }));
    const int ended_before = app.ended();
    proxy->cancel("hang");
    proxy->cancel("stalled");
    proxy->cancel("never-seen");
    const auto at_cancel = of("stalled").body.size();
    EXPECT_EQ(proxy->in_flight(), 0u);
    ASSERT_TRUE(eventually("both connections to the app to close", [&] { return app.ended() >= ended_before + 2; }));
    EXPECT_FALSE(of("hang").response);
    EXPECT_FALSE(of("hang").error);
    EXPECT_EQ(of("stalled").ends, 0);
    ack("stalled", 1024 * 1024);
    EXPECT_EQ(of("stalled").body.size(), at_cancel);
}

TEST_F(Proxying, ResetForgetsTheOldConnectionsRequests) {
    proxy->request(head("r", "/hang"));
    proxy->request(head("s", fmt::format("/bytes/{}", 64 * 1024 * 1024)));
    ASSERT_TRUE(eventually("the body to fill its window", [&] { return of("s").body.size() + proxy::piece_bytes > proxy::window_bytes; }));
    const int ended_before = app.ended();
    proxy->reset();
    EXPECT_EQ(proxy->in_flight(), 0u);
    ASSERT_TRUE(eventually("the old connections to close", [&] { return app.ended() >= ended_before + 2; }));
    // The id is free again: a request of the new connection under it is served on its own.
    proxy->request(head("r", "/echo/again"));
    ASSERT_TRUE(answered("r"));
    const auto got = of("r");
    ASSERT_TRUE(got.response);
    EXPECT_NE(got.body.find("GET /echo/again"), std::string::npos);
    EXPECT_EQ(of("s").ends, 0);
}

TEST_F(Proxying, ARepeatedIdIsRefusedAndTheFirstGoesOn) {
    proxy->request(head("twice", fmt::format("/bytes/{}", 5 * 1024 * 1024)));
    ASSERT_TRUE(eventually("the first to fill its window", [&] { return of("twice").body.size() + proxy::piece_bytes > proxy::window_bytes; }));
    proxy->request(head("twice", "/echo"));
    ASSERT_TRUE(eventually("the refusal", [&] { return of("twice").error.has_value(); }));
    EXPECT_EQ(of("twice").error->status, 409);
    ack("twice", proxy::window_bytes);
    ASSERT_TRUE(eventually("the first to finish", [&] { return of("twice").ends == 1; }));
    EXPECT_EQ(of("twice").body.size(), 5u * 1024 * 1024);
    EXPECT_TRUE(eventually("the entry to go", [&] { return proxy->in_flight() == 0; }));
}

TEST_F(Proxying, RefusedTargets) {
    proxy->set_control_url("http://localhost");
    proxy->set_control_url("http://localhost:1");
    // A socket bound and never listening holds its port, so a connection to it is refused and no
    // other test's server can take the port meanwhile.
    boost::asio::io_context reserving;
    boost::asio::ip::tcp::socket reserved(reserving, {boost::asio::ip::make_address("127.0.0.1"), 0});
    unlistened = reserved.local_endpoint().port();
    struct Row {
        const char* name;
        proxy::Head head;
        std::uint16_t status;
        std::string message;
    };
    auto with = [&](auto change) {
        auto request = head("t", "/echo");
        change(request);
        return request;
    };
    const Row rows[] = {
        {"bad host", with([](proxy::Head& h) { h.host = "[::1]:80"; }), 400, "Bad host."},
        {"bad local domain", with([](proxy::Head& h) { h.localDomain = "a..b"; }), 400, "Bad local domain."},
        {"the control plane", with([](proxy::Head& h) { h.port = 80; }), 403,
         "Port 80 is this machine's control plane; it can't be shared."},
        {"nothing listening", with([](proxy::Head& h) { h.port = 9; }), 502,
         "Nothing is listening on port 9 on this machine right now."},
        {"path without slash", with([](proxy::Head& h) { h.path = "echo"; }), 400, "Bad path."},
        {"empty path", with([](proxy::Head& h) { h.path = ""; }), 400, "Bad path."},
        {"path starting with a user name", with([](proxy::Head& h) { h.path = "@evil.example/"; }), 400, "Bad path."},
        {"path with a space", with([](proxy::Head& h) { h.path = "/a b"; }), 400, "Bad path."},
        {"bad method", with([](proxy::Head& h) { h.method = "GE T"; }), 405, "Bad method."},
        {"header value ending the line", with([](proxy::Head& h) { h.headers = {{"x-a", "1\r\nx-b: 2"}}; }), 400, "Bad header."},
        {"header name not a token", with([](proxy::Head& h) { h.headers = {{"x a", "1"}}; }), 400, "Bad header."},
        {"connection refused", with([&](proxy::Head& h) { h.port = unlistened; }), 502,
         fmt::format("Couldn't connect to port {}. Is the app still running?", unlistened)},
    };
    int n = 0;
    for (auto row : rows) {
        row.head.reqId = fmt::format("refused{}", n++);
        proxy->request(row.head);
        ASSERT_TRUE(answered(row.head.reqId)) << row.name;
        const auto got = of(row.head.reqId);
        ASSERT_TRUE(got.error) << row.name;
        EXPECT_FALSE(got.response) << row.name;
        EXPECT_EQ(got.error->status, row.status) << row.name;
        EXPECT_EQ(got.error->message, row.message) << row.name;
    }
    EXPECT_TRUE(eventually("every entry to go", [&] { return proxy->in_flight() == 0; }));
}

TEST_F(Proxying, APathOfTwoSlashesStaysOnTheLoopbackHost) {
    proxy->request(head("slashes", "//evil.example/echo"));
    ASSERT_TRUE(answered("slashes"));
    const auto got = of("slashes");
    ASSERT_TRUE(got.response);
    EXPECT_EQ(got.response->status, 404);
}

TEST(ControlPort, LocalFactoryAddresses) {
    using P = std::optional<std::uint16_t>;
    const std::pair<const char*, P> rows[] = {
        {"http://localhost", P(80)},          {"https://127.0.0.1", P(443)},    {"ws://[::1]", P(80)},
        {"wss://localhost", P(443)},          {"http://localhost:8787/x", P(8787)}, {"ftp://localhost", P(21)},
        {"https://factory.example", {}},      {"gopher://localhost", {}},       {"not a url", {}},
        {"http://localhost:99999", {}},
    };
    for (const auto& [url, port] : rows) EXPECT_EQ(proxy::local_port_of(url), port) << url;
}

TEST(Methods, AreTokens) {
    const std::pair<const char*, bool> rows[] = {{"GET", true}, {"PROPFIND", true}, {"M-SEARCH", true},
                                                 {"", false},   {"GE T", false},    {"GET\r\n", false}};
    for (const auto& [method, valid] : rows) EXPECT_EQ(proxy::valid_method(method), valid) << method;
}

}  // namespace
