#include "update/Fetch.h"

#include "base/Destination.h"
#include "base/Version.h"

#include <array>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/url.hpp>
#include <fmt/format.h>
#include <openssl/ssl.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using errors::Error;

namespace update {

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
constexpr int kMostRedirects = 10;
constexpr std::size_t kChunk = 64 * 1024;

Error transport(const boost::system::error_code& ec) {
    if (ec == beast::error::timeout) return Error("timed out");
    return Error(ec.message());
}

FetchFailure unreachable(const std::string& url, Error cause) {
    return {FetchFailure::Kind::request, cause.context(fmt::format("could not reach {}", url))};
}

// Where one hop of a GET ended: the body was delivered, or the answer sent the request on.
struct Hop {
    std::optional<FetchFailure> failure;
    std::optional<std::string> redirect;
};

bool is_redirect(unsigned status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<std::string> resolved(const std::string& base, std::string_view location) {
    const auto base_url = boost::urls::parse_uri(base);
    const auto reference = boost::urls::parse_uri_reference(location);
    if (!base_url || !reference) return std::nullopt;
    boost::urls::url target;
    if (!boost::urls::resolve(*base_url, *reference, target)) return std::nullopt;
    return std::string(target.buffer());
}

template <class Stream>
asio::awaitable<Hop> exchange(Stream& stream, beast::tcp_stream& lowest, const destination::Destination& target,
                              const std::string& url, const std::string& original, Timeouts timeouts,
                              const Sink& sink) {
    bhttp::request<bhttp::empty_body> request{bhttp::verb::get, target.resource, 11};
    request.set(bhttp::field::host, target.authority);
    request.set(bhttp::field::user_agent, version::user_agent);
    lowest.expires_after(timeouts.read);
    if (auto [ec, n] = co_await bhttp::async_write(stream, request, use_tuple); ec)
        co_return Hop{unreachable(original, transport(ec)), {}};

    beast::flat_buffer buffer;
    bhttp::response_parser<bhttp::buffer_body> parser;
    parser.body_limit(boost::none);
    lowest.expires_after(timeouts.read);
    if (auto [ec, n] = co_await bhttp::async_read_header(stream, buffer, parser, use_tuple); ec)
        co_return Hop{unreachable(original, transport(ec)), {}};
    const auto& head = parser.get();
    const unsigned status = head.result_int();
    if (is_redirect(status) && head.count(bhttp::field::location) != 0) {
        const auto location = head[bhttp::field::location];
        if (auto next = resolved(url, std::string_view(location.data(), location.size()))) co_return Hop{{}, next};
    }
    if (status < 200 || status > 299) {
        std::string reason(head.reason());
        if (reason.empty()) reason = std::string(bhttp::obsolete_reason(head.result()));
        co_return Hop{FetchFailure{FetchFailure::Kind::request,
                                   Error(fmt::format("{} answered {} {}", original, status, reason))},
                      {}};
    }
    std::array<char, kChunk> chunk{};
    while (!parser.is_done()) {
        parser.get().body().data = chunk.data();
        parser.get().body().size = chunk.size();
        lowest.expires_after(timeouts.read);
        auto [ec, n] = co_await bhttp::async_read(stream, buffer, parser, use_tuple);
        if (ec == bhttp::error::need_buffer) ec = {};
        if (ec) co_return Hop{FetchFailure{FetchFailure::Kind::body, transport(ec)}, {}};
        const std::size_t got = chunk.size() - parser.get().body().size;
        if (got == 0) continue;
        if (auto taken = sink(std::string_view(chunk.data(), got)); !taken)
            co_return Hop{FetchFailure{FetchFailure::Kind::sink, taken.error()}, {}};
    }
    co_return Hop{};
}

asio::awaitable<Hop> hop(const std::string& url, const std::string& original, Timeouts timeouts, const Sink& sink) {
    auto target = destination::read(url, destination::Protocol::http);
    if (!target) co_return Hop{unreachable(original, target.error()), {}};
    auto endpoints = co_await destination::endpoints(*target);
    if (!endpoints) co_return Hop{unreachable(original, endpoints.error()), {}};
    auto executor = co_await asio::this_coro::executor;

    if (!target->tls) {
        beast::tcp_stream stream(executor);
        stream.expires_after(timeouts.connect);
        if (auto [ec, endpoint] = co_await stream.async_connect(*endpoints, use_tuple); ec)
            co_return Hop{unreachable(original, transport(ec)), {}};
        co_return co_await exchange(stream, stream, *target, url, original, timeouts, sink);
    }
    asio::ssl::context context(asio::ssl::context::tls_client);
    boost::system::error_code ec;
    context.set_default_verify_paths(ec);
    if (ec) co_return Hop{unreachable(original, Error(ec.message()).context("loading the system's certificate roots")), {}};
    beast::ssl_stream<beast::tcp_stream> stream(executor, context);
    stream.set_verify_mode(asio::ssl::verify_peer);
    stream.set_verify_callback(asio::ssl::host_name_verification(target->host));
    if (!target->ip_address && !SSL_set_tlsext_host_name(stream.native_handle(), target->host.c_str()))
        co_return Hop{unreachable(original, Error("setting the TLS server name")), {}};
    auto& lowest = beast::get_lowest_layer(stream);
    lowest.expires_after(timeouts.connect);
    if (auto [connect_ec, endpoint] = co_await lowest.async_connect(*endpoints, use_tuple); connect_ec)
        co_return Hop{unreachable(original, transport(connect_ec)), {}};
    if (auto [handshake_ec] = co_await stream.async_handshake(asio::ssl::stream_base::client, use_tuple); handshake_ec)
        co_return Hop{unreachable(original, transport(handshake_ec).context("TLS handshake")), {}};
    co_return co_await exchange(stream, lowest, *target, url, original, timeouts, sink);
}

}  // namespace

asio::awaitable<std::optional<FetchFailure>> get(std::string url, Timeouts timeouts, Sink sink) {
    std::string current = url;
    for (int redirects = 0;; ++redirects) {
        Hop result = co_await hop(current, url, timeouts, sink);
        if (!result.redirect) co_return std::move(result.failure);
        if (redirects == kMostRedirects)
            co_return unreachable(url, Error(fmt::format("more than {} redirects", kMostRedirects)));
        current = std::move(*result.redirect);
    }
}

}  // namespace update
