// The HTTP proxy's throughput: a 100 MB answer from a web app on loopback, relayed by the runner's proxy
// as base64 pieces over a WebSocket to a stand-in factory that acknowledges each piece as it reads it,
// against fetching the same answer from the app directly. Built, never run as a test.
#include "connection/Socket.h"
#include "proxy/Proxy.h"

#include "LocalApp.h"

#include <benchmark/benchmark.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/detail/base64.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <deque>
#include <fmt/format.h>
#include <functional>
#include <future>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = asio::ip::tcp;

constexpr std::size_t kAnswerBytes = 100 * 1024 * 1024;

// The stand-in factory: reads the runner's frames, counts the body bytes of each answer and acknowledges
// every piece at once; an answer's last piece fulfils the promise waiting for it.
class Factory {
public:
    Factory() : m_acceptor(m_io, {asio::ip::make_address("127.0.0.1"), 0}) {}
    std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }

    void serve() {
        m_thread = std::thread([this] {
            websocket::stream<tcp::socket> ws(m_acceptor.accept());
            ws.accept();
            ws.text(true);
            beast::flat_buffer buffer;
            boost::system::error_code error;
            for (ws.read(buffer, error); !error; ws.read(buffer, error)) {
                const auto frame = json::parse(beast::buffers_to_string(buffer.data()));
                buffer.consume(buffer.size());
                const auto& message = frame.as_object();
                if (message.at("type").as_string() != "http.response.body") continue;
                const auto data = message.at("data").as_string();
                const auto bytes = beast::detail::base64::decoded_size(data.size());
                std::string decoded(bytes, '\0');
                const auto got = beast::detail::base64::decode(decoded.data(), data.data(), data.size()).first;
                m_received += got;
                const json::object ack{{"type", "http.ack"}, {"reqId", message.at("reqId")}, {"bytes", got}};
                ws.write(asio::buffer(json::serialize(ack)), error);
                if (message.at("end").as_bool()) m_done.set_value(std::exchange(m_received, 0));
            }
        });
    }

    std::future<std::size_t> next_answer() {
        m_done = std::promise<std::size_t>();
        return m_done.get_future();
    }

    void join() { m_thread.join(); }

private:
    asio::io_context m_io;
    tcp::acceptor m_acceptor;
    std::thread m_thread;
    std::promise<std::size_t> m_done;
    std::size_t m_received = 0;
};

// The runner's side of the socket, masking through the write buffer the runner's connection uses: what the
// proxy emits is written in order, acknowledgements read from the socket go to the proxy.
class RunnerSocket final : public connection::Sender {
public:
    RunnerSocket(asio::io_context& io, std::uint16_t port) : m_strand(asio::make_strand(io)), m_ws(m_strand) {
        m_ws.next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
        m_ws.handshake("127.0.0.1", "/runner");
        m_ws.text(true);
        m_ws.write_buffer_bytes(connection::WRITE_BUFFER_BYTES);
    }

    void attach(const std::shared_ptr<proxy::Proxy>& relay) {
        m_proxy = relay;
        read_next();
    }

    void emit(protocol::Outbound message) override {
        asio::post(m_strand, [this, text = message.to_text()]() mutable {
            m_queue.push_back(std::move(text));
            if (m_queue.size() == 1) write_next();
        });
    }
    void emit_output(wire::Uuid, std::string) override {}
    bool room_for_output(const wire::Uuid&, std::function<void()>) override { return true; }

    void close() {
        asio::post(m_strand, [this] { m_ws.next_layer().close(); });
    }

private:
    void write_next() {
        m_ws.async_write(asio::buffer(m_queue.front()), [this](boost::system::error_code error, std::size_t) {
            m_queue.pop_front();
            if (!error && !m_queue.empty()) write_next();
        });
    }

    void read_next() {
        m_ws.async_read(m_buffer, [this](boost::system::error_code error, std::size_t) {
            if (error) return;
            const auto frame = json::parse(beast::buffers_to_string(m_buffer.data()));
            m_buffer.consume(m_buffer.size());
            const auto& ack = frame.as_object();
            if (const auto relay = m_proxy.lock())
                relay->ack(std::string(ack.at("reqId").as_string()), ack.at("bytes").to_number<std::uint32_t>());
            read_next();
        });
    }

    asio::strand<asio::io_context::executor_type> m_strand;
    websocket::stream<tcp::socket> m_ws;
    std::deque<std::string> m_queue;
    beast::flat_buffer m_buffer;
    // Not owned: the proxy owns this socket as its outbox.
    std::weak_ptr<proxy::Proxy> m_proxy;
};

void BM_ProxyRelay(benchmark::State& state) {
    runner_test::LocalApp app;
    Factory factory;
    factory.serve();
    asio::io_context io;
    auto work = asio::make_work_guard(io);
    auto socket = std::make_shared<RunnerSocket>(io, factory.port());
    auto tasks = std::make_shared<runtime::TaskGroup>(io.get_executor());
    auto relay = std::make_shared<proxy::Proxy>(io.get_executor(), socket, tasks,
                                                [](std::uint16_t) { return errors::Result<std::string>("127.0.0.1"); });
    socket->attach(relay);
    std::thread runner([&io] { io.run(); });
    int n = 0;
    for (auto _ : state) {
        auto answered = factory.next_answer();
        proxy::Head head;
        head.reqId = fmt::format("bench{}", n++);
        head.port = app.port();
        head.method = "GET";
        head.path = fmt::format("/bytes/{}", kAnswerBytes);
        head.origin = "https://app.share.example.com";
        relay->request(std::move(head));
        if (answered.get() != kAnswerBytes) state.SkipWithError("the relayed answer was cut short");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kAnswerBytes));
    socket->close();
    factory.join();
    tasks->cancel();
    work.reset();
    runner.join();
}

void BM_DirectFetch(benchmark::State& state) {
    runner_test::LocalApp app;
    asio::io_context io;
    for (auto _ : state) {
        tcp::socket socket(io);
        socket.connect({asio::ip::make_address("127.0.0.1"), app.port()});
        http::request<http::empty_body> request{http::verb::get, fmt::format("/bytes/{}", kAnswerBytes), 11};
        request.set(http::field::host, "localhost");
        http::write(socket, request);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(boost::none);
        http::read(socket, buffer, parser);
        if (parser.get().body().size() != kAnswerBytes) state.SkipWithError("the answer was cut short");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kAnswerBytes));
}

}  // namespace

BENCHMARK(BM_DirectFetch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ProxyRelay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
