// One started request: checks, the call to the local app, and its answer streamed back under the window.
#include "proxy/PieceText.h"
#include "proxy/Proxy.h"
#include "proxy/Rewrite.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/url/parse.hpp>
#include <algorithm>
#include <fmt/format.h>
#include <variant>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace out = protocol::outbound;
using namespace boost::asio::experimental::awaitable_operators;
using namespace std::chrono_literals;

namespace proxy {

namespace {

constexpr auto connect_limit = 5s;
constexpr auto head_limit = 30s;
constexpr std::size_t queued_pieces = 8;
constexpr std::size_t read_bytes = 64 * 1024;
constexpr std::size_t header_limit = 64 * 1024;

const auto as_tuple = asio::as_tuple(asio::use_awaitable);

struct Failure {
    std::uint16_t status = 502;
    std::string message;
};

// Everything one request sends goes through the table, so nothing reaches the factory once the request
// was cancelled or forgotten on a new connection.
struct Reply {
    std::weak_ptr<Proxy> proxy;
    std::string id;
    std::uint64_t generation = 0;

    bool send(protocol::Outbound message) const {
        const auto table = proxy.lock();
        return table && table->emit_for(id, generation, std::move(message));
    }
    void fail(Failure failure) const { send(out::HttpError{id, failure.status, std::move(failure.message)}); }
};

struct Prepared {
    Target target;
    asio::ip::tcp::endpoint endpoint;
    http::request<http::string_body> request;
};

// The request target on the loopback address: the path may not name another host or port.
std::optional<std::string> loopback_target(const std::string& loopback, std::uint16_t port, const std::string& path) {
    if (path.empty() || path.front() != '/') return std::nullopt;
    const auto address = fmt::format("http://{}:{}{}", loopback, port, path);
    const auto parsed = boost::urls::parse_uri(address);
    if (!parsed || parsed->encoded_host() != loopback || !parsed->has_port() || parsed->port_number() != port)
        return std::nullopt;
    std::string target(parsed->encoded_target());
    return target.empty() ? std::string("/") : target;
}

// A header that can be written as it is: a token for its name, and a value that cannot end the line (so
// it cannot add headers or requests of its own).
bool writable(const std::pair<std::string, std::string>& header) {
    return valid_method(header.first) && header.second.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

std::variant<Prepared, Failure> prepare(const Head& head, std::string body, std::optional<std::uint16_t> control_port,
                                        const HostFor& host_for) {
    auto target = Target::make(head.port, head.origin, head.host, head.localDomain, head.base);
    if (!target) return Failure{400, target.error().message()};
    if (control_port && *control_port == head.port)
        return Failure{403, fmt::format("Port {} is this machine's control plane; it can't be shared.", head.port)};
    const auto loopback = host_for(head.port);
    if (!loopback) return Failure{502, loopback.error().message()};
    const auto path = loopback_target(*loopback, head.port, head.path);
    if (!path) return Failure{400, "Bad path."};
    if (!valid_method(head.method)) return Failure{405, "Bad method."};
    auto headers = request_headers(head.headers, *target);
    if (!std::all_of(headers.begin(), headers.end(), writable)) return Failure{400, "Bad header."};
    Prepared prepared{std::move(*target), {}, {}};
    const auto address = *loopback == "[::1]" ? asio::ip::address(asio::ip::address_v6::loopback())
                                              : asio::ip::address(asio::ip::address_v4::loopback());
    prepared.endpoint = asio::ip::tcp::endpoint(address, head.port);
    auto& request = prepared.request;
    request.method_string(head.method);
    request.target(*path);
    request.version(11);
    for (const auto& [name, value] : headers) request.insert(name, value);
    if (!body.empty()) {
        request.body() = std::move(body);
        request.prepare_payload();
    }
    return prepared;
}

bool timed_out(const boost::system::error_code& error) { return error == beast::error::timeout; }

// What the reader hands the pump: body bytes, the end of the body, or why it broke off.
struct Ended {};
struct Broke {
    std::string message;
};
using Piece = std::variant<std::string, Ended, Broke>;
using Queue = asio::experimental::channel<void(boost::system::error_code, Piece)>;

asio::awaitable<void> broke_off(Queue& queue, std::uint16_t port, const boost::system::error_code& error) {
    co_await queue.async_send({}, Broke{fmt::format("The response from port {} broke off: {}", port, error.message())},
                              as_tuple);
}

// A body of known length: what came in with the header first, then straight from the socket into each
// piece, never through Beast's read buffer and its parser's copy out of it.
asio::awaitable<void> read_counted(beast::tcp_stream& stream, beast::flat_buffer& buffer, std::uint64_t length,
                                   Queue& queue, std::uint16_t port) {
    std::uint64_t left = length;
    if (const auto early = std::min<std::uint64_t>(buffer.size(), left); early > 0) {
        std::string bytes(static_cast<const char*>(buffer.data().data()), early);
        buffer.consume(early);
        left -= early;
        co_await queue.async_send({}, std::move(bytes), as_tuple);
    }
    while (left > 0) {
        // A read ends with what has arrived, so an answer that comes slowly (a long poll, a progress
        // stream) is passed on as it comes rather than once a piece's worth has come together.
        std::string bytes(std::min<std::uint64_t>(left, read_bytes), '\0');
        auto [error, got] = co_await stream.async_read_some(asio::buffer(bytes), as_tuple);
        if (error == asio::error::eof) error = http::error::partial_message;
        if (error) co_return co_await broke_off(queue, port, error);
        bytes.resize(got);
        left -= got;
        co_await queue.async_send({}, std::move(bytes), as_tuple);
    }
    co_await queue.async_send({}, Ended{}, as_tuple);
}

// A chunked body, or one that ends when the app closes the connection, through the parser.
asio::awaitable<void> read_parsed(beast::tcp_stream& stream, beast::flat_buffer& buffer,
                                  http::response_parser<http::buffer_body>& parser, Queue& queue, std::uint16_t port) {
    // The parser reads into `buffer` only as much as it has room for beyond what it holds, and never less
    // than 512 bytes: left at the size the header needed, every read would fetch a few hundred bytes.
    buffer.reserve(buffer.size() + read_bytes);
    while (!parser.is_done()) {
        // Each read lands in a piece of its own, which is handed on as it is, never copied.
        std::string bytes(read_bytes, '\0');
        parser.get().body().data = bytes.data();
        parser.get().body().size = bytes.size();
        auto [error, ignored] = co_await http::async_read_some(stream, buffer, parser, as_tuple);
        if (error == http::error::need_buffer) error = {};
        if (error) co_return co_await broke_off(queue, port, error);
        bytes.resize(bytes.size() - parser.get().body().size);
        if (!bytes.empty()) co_await queue.async_send({}, std::move(bytes), as_tuple);
    }
    co_await queue.async_send({}, Ended{}, as_tuple);
}

asio::awaitable<void> read_body(beast::tcp_stream& stream, beast::flat_buffer& buffer,
                                http::response_parser<http::buffer_body>& parser, Queue& queue, std::uint16_t port) {
    if (!parser.is_done() && !parser.chunked() && parser.content_length())
        co_return co_await read_counted(stream, buffer, *parser.content_length(), queue, port);
    co_await read_parsed(stream, buffer, parser, queue, port);
}

// Sends the body on in pieces of at most `piece_bytes`, each only once the window holds its whole length.
// What has arrived is sent once nothing more waits in the queue, so a slow answer is passed on as it comes.
asio::awaitable<void> pump(Queue& queue, Window& window, const Reply& reply) {
    PieceText piece(piece_bytes);
    // The read the piece being built had no room for all of, and the part of it still to go.
    std::string read;
    std::string_view rest;
    bool complete = false;
    std::optional<std::string> broke;
    const auto take = [&](Piece got) {
        if (auto* bytes = std::get_if<std::string>(&got)) {
            read = std::move(*bytes);
            rest = piece.add(read);
        } else if (auto* broken = std::get_if<Broke>(&got)) {
            broke = std::move(broken->message);
        } else {
            complete = true;
        }
    };
    bool ended_sent = false;
    while (!complete) {
        auto [error, got] = co_await queue.async_receive(as_tuple);
        if (error) co_return;
        take(std::move(got));
        while (!complete && !broke && !piece.full() &&
               queue.try_receive([&](boost::system::error_code, Piece more) { take(std::move(more)); })) {
        }
        if (broke) co_return reply.fail({502, std::move(*broke)});
        for (;;) {
            const bool last = complete && rest.empty();
            if (piece.empty() && !last) break;
            co_await window.take(piece.size());
            if (!reply.send(out::HttpResponseBody{reply.id, piece.take(), last})) co_return;
            ended_sent = last;
            if (rest.empty()) break;
            rest = piece.add(rest);
        }
    }
    if (!ended_sent) reply.send(out::HttpResponseBody{reply.id, "", true});
}

asio::awaitable<void> exchange(beast::tcp_stream& stream, Prepared& prepared, const Reply& reply, Window& window,
                               bool head_only) {
    const auto port = prepared.target.port;
    stream.expires_after(connect_limit);
    if (const auto [error] = co_await stream.async_connect(prepared.endpoint, as_tuple); error)
        co_return reply.fail({502, fmt::format("Couldn't connect to port {}. Is the app still running?", port)});
    const auto failed = [&](const boost::system::error_code& error) {
        if (timed_out(error)) return Failure{504, fmt::format("The app on port {} didn't answer within 30 seconds.", port)};
        return Failure{502, fmt::format("The request to port {} failed: {}", port, error.message())};
    };
    stream.expires_after(head_limit);
    if (const auto [error, ignored] = co_await http::async_write(stream, prepared.request, as_tuple); error)
        co_return reply.fail(failed(error));
    beast::flat_buffer buffer;
    http::response_parser<http::buffer_body> parser;
    parser.body_limit(boost::none);
    parser.header_limit(header_limit);
    parser.skip(head_only);
    if (const auto [error, ignored] = co_await http::async_read_header(stream, buffer, parser, as_tuple); error)
        co_return reply.fail(failed(error));
    stream.expires_never();
    Headers upstream;
    for (const auto& field : parser.get()) upstream.emplace_back(std::string(field.name_string()), std::string(field.value()));
    const auto status = static_cast<std::uint16_t>(parser.get().result_int());
    if (!reply.send(out::HttpResponse{reply.id, status, response_headers(upstream, prepared.target)})) co_return;
    Queue queue(co_await asio::this_coro::executor, queued_pieces);
    co_await (read_body(stream, buffer, parser, queue, port) && pump(queue, window, reply));
}

// Ends when the request is cancelled or forgotten; closing the socket stops whatever the exchange waits on.
asio::awaitable<void> aborted(runtime::Wake& abort, beast::tcp_stream& stream) {
    co_await abort.raised();
    stream.close();
}

}  // namespace

asio::awaitable<void> transfer(std::weak_ptr<Proxy> proxy, std::string id, std::uint64_t generation, Head head,
                               std::string body, std::shared_ptr<Window> window, std::shared_ptr<runtime::Wake> abort) {
    const Reply reply{proxy, id, generation};
    std::optional<std::uint16_t> control_port;
    HostFor host_for;
    if (const auto table = proxy.lock()) {
        control_port = table->control_port();
        host_for = table->host_for();
    }
    if (!host_for) co_return;
    auto prepared = prepare(head, std::move(body), control_port, host_for);
    if (auto* failure = std::get_if<Failure>(&prepared)) {
        reply.fail(std::move(*failure));
    } else {
        beast::tcp_stream stream(co_await asio::this_coro::executor);
        co_await (exchange(stream, std::get<Prepared>(prepared), reply, *window, head.method == "HEAD") ||
                  aborted(*abort, stream));
    }
    if (const auto table = proxy.lock()) table->finished(id, generation);
}

}  // namespace proxy
