#include "base/Http.h"

#include "base/Destination.h"
#include "base/Version.h"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <fmt/format.h>
#include <openssl/ssl.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using asio::ip::tcp;
using errors::Error;
using errors::Result;

namespace http {

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

Error transport(const boost::system::error_code& ec) {
    if (ec == beast::error::timeout) return Error("timed out");
    return Error(ec.message());
}

template <class Stream>
asio::awaitable<Result<Response>> exchange(Stream& stream, const destination::Destination& target,
                                           const Request& request) {
    bhttp::request<bhttp::string_body> message{bhttp::string_to_verb(request.method), target.resource, 11};
    message.set(bhttp::field::host, target.authority);
    message.set(bhttp::field::user_agent, version::user_agent);
    if (!request.bearer.empty()) message.set(bhttp::field::authorization, "Bearer " + request.bearer);
    if (!request.extra_header_name.empty()) message.set(request.extra_header_name, request.extra_header_value);
    if (!request.body.empty() || request.method == "POST") {
        message.set(bhttp::field::content_type, request.content_type);
        message.body() = request.body;
        message.prepare_payload();
    }
    auto [write_ec, written] = co_await bhttp::async_write(stream, message, use_tuple);
    if (write_ec) co_return transport(write_ec);

    beast::flat_buffer buffer;
    bhttp::response_parser<bhttp::string_body> parser;
    parser.body_limit(request.body_limit);
    auto [head_ec, head_bytes] = co_await bhttp::async_read_header(stream, buffer, parser, use_tuple);
    // A length announced past the limit fails the head, after the status line was read.
    const bool announced_over = head_ec == bhttp::error::body_limit;
    if (head_ec && !announced_over) co_return transport(head_ec);

    Response response;
    response.status = parser.get().result_int();
    response.reason = std::string(parser.get().reason());
    if (response.reason.empty()) response.reason = std::string(bhttp::obsolete_reason(parser.get().result()));
    if (announced_over) {
        response.over_limit = true;
        response.body_error = transport(head_ec);
        co_return response;
    }
    auto [body_ec, body_bytes] = co_await bhttp::async_read(stream, buffer, parser, use_tuple);
    if (body_ec) {
        response.body_error = transport(body_ec);
        response.over_limit = body_ec == bhttp::error::body_limit;
        if (response.over_limit) co_return response;
    }
    response.body = std::move(parser.get().body());
    co_return response;
}

// Connects within the request's connect limit; the rest of the request then has what is left of its time.
template <class Endpoints>
asio::awaitable<errors::Status> connect(beast::tcp_stream& stream, const Endpoints& endpoints, const Request& request) {
    const auto deadline = std::chrono::steady_clock::now() + request.timeout;
    stream.expires_after(request.connect_limit ? std::min(*request.connect_limit, request.timeout) : request.timeout);
    auto [connect_ec, endpoint] = co_await stream.async_connect(endpoints, use_tuple);
    if (connect_ec) co_return transport(connect_ec);
    stream.expires_at(deadline);
    co_return errors::Status{};
}

}  // namespace

asio::awaitable<Result<Response>> send(Request request) {
    auto target = destination::read(request.url, destination::Protocol::http);
    if (!target) co_return target.error();
    auto executor = co_await asio::this_coro::executor;

    auto endpoints = co_await destination::endpoints(*target);
    if (!endpoints) co_return endpoints.error();

    if (!target->tls) {
        beast::tcp_stream stream(executor);
        if (auto connected = co_await connect(stream, *endpoints, request); !connected) co_return connected.error();
        auto answer = co_await exchange(stream, *target, request);
        boost::system::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        co_return answer;
    }

    asio::ssl::context context(asio::ssl::context::tls_client);
    boost::system::error_code ec;
    context.set_default_verify_paths(ec);
    if (ec) co_return Error(ec.message()).context("loading the system's certificate roots");
    beast::ssl_stream<beast::tcp_stream> stream(executor, context);
    stream.set_verify_mode(asio::ssl::verify_peer);
    stream.set_verify_callback(asio::ssl::host_name_verification(target->host));
    if (!target->ip_address && !SSL_set_tlsext_host_name(stream.native_handle(), target->host.c_str()))
        co_return Error("setting the TLS server name");

    if (auto connected = co_await connect(beast::get_lowest_layer(stream), *endpoints, request); !connected)
        co_return connected.error();
    auto [handshake_ec] = co_await stream.async_handshake(asio::ssl::stream_base::client, use_tuple);
    if (handshake_ec) co_return transport(handshake_ec).context("TLS handshake");
    auto answer = co_await exchange(stream, *target, request);
    // The whole answer is in; a TLS close-notify exchange would only add a wait on the peer.
    beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_both, ec);
    co_return answer;
}

}  // namespace http
