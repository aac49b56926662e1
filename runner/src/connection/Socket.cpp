#include "connection/Socket.h"

#include "base/Destination.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <fmt/format.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <openssl/ssl.h>
#include <sys/socket.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using errors::Error;
using namespace asio::experimental::awaitable_operators;

namespace connection {

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

std::string error_text(const boost::system::error_code& ec) {
    if (ec == beast::error::timeout) return "timed out";
    return ec.message();
}

template <class Stream>
class StreamSocket final : public Socket, public std::enable_shared_from_this<StreamSocket<Stream>> {
public:
    template <class... Args>
    explicit StreamSocket(SocketOptions options, Args&&... args)
        : m_options(std::move(options)), m_ws(std::forward<Args>(args)...), m_write_timer(m_ws.get_executor()) {
        m_ws.write_buffer_bytes(WRITE_BUFFER_BYTES);
    }

    Stream& ws() { return m_ws; }

    asio::awaitable<Incoming> read() override {
        beast::flat_buffer buffer;
        auto [ec, size] = co_await m_ws.async_read(buffer, use_tuple);
        (void)size;
        if (!ec) {
            co_return Incoming{m_ws.got_text() ? Incoming::Kind::Text : Incoming::Kind::Binary,
                               beast::buffers_to_string(buffer.data()), std::nullopt};
        }
        if (ec == websocket::error::closed) {
            const auto code = static_cast<std::uint16_t>(m_ws.reason().code);
            co_return Incoming{Incoming::Kind::Close, {},
                               code == websocket::close_code::none ? std::nullopt : std::optional(code)};
        }
        if (ec == asio::error::eof || ec == beast::http::error::end_of_stream || ec == asio::ssl::error::stream_truncated)
            co_return Incoming{Incoming::Kind::End, {}, std::nullopt};
        co_return Incoming{Incoming::Kind::Error, error_text(ec), std::nullopt};
    }

    asio::awaitable<errors::Status> write(bool binary, std::string_view data) override {
        m_writing_since = std::chrono::steady_clock::now();
        m_timed_out = false;
        if (!m_watching) watch(m_options.write_timeout);
        m_ws.binary(binary);
        auto [ec, size] = co_await m_ws.async_write(asio::buffer(data.data(), data.size()), use_tuple);
        (void)size;
        m_writing_since.reset();
        if (!ec) co_return errors::Status{};
        co_return Error(m_timed_out ? fmt::format("writing a frame timed out after {} ms", m_options.write_timeout.count())
                                    : fmt::format("writing a frame: {}", error_text(ec)));
    }

    void gather(bool on) override {
        const int flag = on ? 1 : 0;
        // Only a hint: a socket that refuses it sends each frame at once, as it would anyway.
        (void)::setsockopt(beast::get_lowest_layer(m_ws).socket().native_handle(), IPPROTO_TCP, TCP_CORK, &flag,
                           sizeof flag);
    }

    void close() override {
        boost::system::error_code ignored;
        beast::get_lowest_layer(m_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(m_ws).close();
    }

    asio::awaitable<void> leave(std::chrono::milliseconds limit) override {
        asio::steady_timer deadline(m_ws.get_executor(), limit);
        (void)co_await (m_ws.async_close(websocket::close_code::going_away, use_tuple) || deadline.async_wait(use_tuple));
        close();
    }

private:
    // The deadline closes the socket: a write that cannot go on must not hold the connection forever. One
    // watch looks at the write going on when it ends and follows it up to its own deadline, rather than a
    // timer set and cancelled for every frame, which cost a wake-up of the connection each.
    void watch(std::chrono::steady_clock::duration after) {
        m_watching = true;
        m_write_timer.expires_after(after);
        std::weak_ptr<StreamSocket> weak = this->shared_from_this();
        m_write_timer.async_wait([weak](const boost::system::error_code& ec) {
            auto self = weak.lock();
            if (!self) return;
            self->m_watching = false;
            if (ec || !self->m_writing_since) return;
            const auto deadline = *self->m_writing_since + self->m_options.write_timeout;
            if (std::chrono::steady_clock::now() < deadline) return self->watch(deadline - std::chrono::steady_clock::now());
            self->m_timed_out = true;
            self->close();
        });
    }

    SocketOptions m_options;
    Stream m_ws;
    asio::steady_timer m_write_timer;
    std::optional<std::chrono::steady_clock::time_point> m_writing_since;
    bool m_watching = false;
    bool m_timed_out = false;
};

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// The upgrade handshake on a stream whose transport is up; a non-upgrade answer becomes Refused.
template <class Stream>
asio::awaitable<Opened> upgrade(std::shared_ptr<StreamSocket<Stream>> socket, const destination::Destination& target,
                                const std::string& authorization) {
    Stream& ws = socket->ws();
    ws.set_option(websocket::stream_base::decorator(
        [authorization](websocket::request_type& request) { request.set(http::field::authorization, authorization); }));
    websocket::response_type response;
    auto [ec] = co_await ws.async_handshake(response, target.authority, target.resource, use_tuple);
    if (ec == websocket::error::upgrade_declined) {
        co_return Refused{response.result_int(), std::string(http::obsolete_reason(response.result())), response.body()};
    }
    if (ec) co_return Error(fmt::format("the WebSocket handshake failed: {}", error_text(ec)));
    beast::get_lowest_layer(ws).expires_never();
    co_return std::shared_ptr<Socket>(std::move(socket));
}

}  // namespace

bool valid_header_value(std::string_view value) {
    for (const unsigned char c : value)
        if (c != '\t' && (c < 32 || c == 127)) return false;
    return true;
}

asio::awaitable<Opened> Socket::open(std::string url, std::string authorization, SocketOptions options) {
    auto target = destination::read(url, destination::Protocol::websocket);
    if (!target) co_return target.error();
    if (!valid_header_value(authorization)) co_return Error("the token can't be sent: it holds a control character");

    const auto executor = co_await asio::this_coro::executor;
    asio::steady_timer deadline(executor);
    deadline.expires_after(options.open_timeout);
    auto lookup = co_await (destination::endpoints(*target) || deadline.async_wait(use_tuple));
    if (lookup.index() == 1) co_return Error(fmt::format("looking up {} timed out", target->host));
    auto addresses = std::get<0>(std::move(lookup));
    if (!addresses) co_return addresses.error();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.expiry() - asio::steady_timer::clock_type::now());

    if (!target->tls) {
        auto socket = std::make_shared<StreamSocket<PlainStream>>(options, executor);
        auto& transport = beast::get_lowest_layer(socket->ws());
        transport.expires_after(left);
        auto [ec, endpoint] = co_await transport.async_connect(*addresses, use_tuple);
        (void)endpoint;
        if (ec) co_return Error(fmt::format("connecting to {}:{}: {}", target->host, target->port, error_text(ec)));
        co_return co_await upgrade(std::move(socket), *target, authorization);
    }

    // The roots are loaded afresh for every attempt, so a renewed system store is picked up.
    asio::ssl::context context(asio::ssl::context::tls_client);
    boost::system::error_code ec;
    context.set_default_verify_paths(ec);
    if (!options.extra_ca_pem.empty()) {
        context.add_certificate_authority(asio::buffer(options.extra_ca_pem), ec);
        if (ec) co_return Error(fmt::format("reading the extra certificate authority: {}", ec.message()));
    }
    auto socket = std::make_shared<StreamSocket<TlsStream>>(options, executor, context);
    auto& tls = socket->ws().next_layer();
    tls.set_verify_mode(asio::ssl::verify_peer);
    tls.set_verify_callback(asio::ssl::host_name_verification(target->host));
    if (!target->ip_address && !SSL_set_tlsext_host_name(tls.native_handle(), target->host.c_str()))
        co_return Error("setting the TLS server name failed");
    auto& transport = beast::get_lowest_layer(socket->ws());
    transport.expires_after(left);
    auto [connect_ec, endpoint] = co_await transport.async_connect(*addresses, use_tuple);
    (void)endpoint;
    if (connect_ec)
        co_return Error(fmt::format("connecting to {}:{}: {}", target->host, target->port, error_text(connect_ec)));
    auto [tls_ec] = co_await tls.async_handshake(asio::ssl::stream_base::client, use_tuple);
    if (tls_ec) co_return Error(fmt::format("TLS with {}: {}", target->host, error_text(tls_ec)));
    co_return co_await upgrade(std::move(socket), *target, authorization);
}

}  // namespace connection
