#pragma once
// A small web app on a loopback port for the proxy's tests and benchmark, served on a thread of its own.
// Paths: /bytes/N answers N bytes of a known pattern (with a length); /stream/N the same in chunks without
// one; /held/N sends N such bytes as a first chunk and ends the answer only once `release()` is called;
// /short/N promises N such bytes but sends half and closes; /closing/N sends N with neither a length nor
// chunks, ending them by closing;
// /echo answers the method, target, headers and body it got; /redirect answers 302 to a loopback link;
// /hang never answers. It counts the connections that ended.
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <atomic>
#include <charconv>
#include <string>
#include <thread>

namespace runner_test {

class LocalApp {
public:
    LocalApp() : m_acceptor(m_io, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        boost::asio::co_spawn(m_io, accept(), boost::asio::detached);
        m_thread = std::thread([this] { m_io.run(); });
    }
    ~LocalApp() {
        m_io.stop();
        m_thread.join();
    }
    LocalApp(const LocalApp&) = delete;
    LocalApp& operator=(const LocalApp&) = delete;

    std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }
    int ended() const { return m_ended.load(); }
    // Lets every /held/N answer, started or still to come, end.
    void release() {
        boost::asio::post(m_io, [this] {
            m_released = true;
            m_held.cancel();
        });
    }

    // The byte at `index` of every pattern body.
    static char pattern(std::size_t index) { return static_cast<char>('a' + index % 23); }

private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    boost::asio::awaitable<void> accept() {
        for (;;) {
            auto [error, socket] = co_await m_acceptor.async_accept(boost::asio::as_tuple(boost::asio::use_awaitable));
            if (error) co_return;
            boost::asio::co_spawn(m_io, serve(std::move(socket)), boost::asio::detached);
        }
    }

    static std::size_t number_after(std::string_view target, std::string_view prefix) {
        std::size_t n = 0;
        const auto digits = target.substr(prefix.size());
        std::from_chars(digits.data(), digits.data() + digits.size(), n);
        return n;
    }

    static std::string pattern_body(std::size_t n) {
        std::string body(n, '\0');
        for (std::size_t i = 0; i < n; ++i) body[i] = pattern(i);
        return body;
    }

    boost::asio::awaitable<void> serve(boost::asio::ip::tcp::socket socket) {
        namespace http = boost::beast::http;
        const auto as_tuple = boost::asio::as_tuple(boost::asio::use_awaitable);
        boost::beast::flat_buffer buffer;
        http::request_parser<http::string_body> parser;
        parser.body_limit(boost::none);
        auto [read_error, got] = co_await http::async_read(socket, buffer, parser, as_tuple);
        if (!read_error) {
            const auto& request = parser.get();
            const std::string target(request.target());
            if (target == "/hang") {
                char byte;
                co_await socket.async_read_some(boost::asio::buffer(&byte, 1), as_tuple);
            } else if (target.rfind("/stream/", 0) == 0) {
                co_await stream(socket, number_after(target, "/stream/"));
            } else if (target.rfind("/held/", 0) == 0) {
                co_await held(socket, number_after(target, "/held/"));
            } else if (target.rfind("/short/", 0) == 0) {
                const auto n = number_after(target, "/short/");
                co_await raw(socket, "Content-Length: " + std::to_string(n) + "\r\n", n / 2);
            } else if (target.rfind("/closing/", 0) == 0) {
                co_await raw(socket, "Connection: close\r\n", number_after(target, "/closing/"));
            } else {
                auto response = answer(request, target);
                co_await http::async_write(socket, response, as_tuple);
            }
        }
        boost::system::error_code ignored;
        socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        ++m_ended;
    }

    boost::asio::awaitable<void> stream(boost::asio::ip::tcp::socket& socket, std::size_t n) {
        namespace http = boost::beast::http;
        const auto as_tuple = boost::asio::as_tuple(boost::asio::use_awaitable);
        http::response<http::empty_body> head{http::status::ok, 11};
        head.chunked(true);
        http::response_serializer<http::empty_body> serializer{head};
        co_await http::async_write_header(socket, serializer, as_tuple);
        const auto body = pattern_body(n);
        for (std::size_t at = 0; at < n; at += 1000) {
            const auto piece = std::string_view(body).substr(at, 1000);
            co_await boost::asio::async_write(socket, http::make_chunk(boost::asio::buffer(piece)), as_tuple);
        }
        co_await boost::asio::async_write(socket, http::make_chunk_last(), as_tuple);
    }

    boost::asio::awaitable<void> held(boost::asio::ip::tcp::socket& socket, std::size_t n) {
        namespace http = boost::beast::http;
        const auto as_tuple = boost::asio::as_tuple(boost::asio::use_awaitable);
        http::response<http::empty_body> head{http::status::ok, 11};
        head.chunked(true);
        http::response_serializer<http::empty_body> serializer{head};
        co_await http::async_write_header(socket, serializer, as_tuple);
        const auto body = pattern_body(n);
        co_await boost::asio::async_write(socket, http::make_chunk(boost::asio::buffer(body)), as_tuple);
        while (!m_released) co_await m_held.async_wait(as_tuple);
        co_await boost::asio::async_write(socket, http::make_chunk_last(), as_tuple);
    }

    // A head with the given header lines, then n pattern bytes.
    static boost::asio::awaitable<void> raw(boost::asio::ip::tcp::socket& socket, const std::string& headers,
                                            std::size_t n) {
        const auto as_tuple = boost::asio::as_tuple(boost::asio::use_awaitable);
        const std::string text = "HTTP/1.1 200 OK\r\n" + headers + "\r\n" + pattern_body(n);
        co_await boost::asio::async_write(socket, boost::asio::buffer(text), as_tuple);
    }

    Response answer(const Request& request, const std::string& target) {
        namespace http = boost::beast::http;
        Response response{http::status::ok, 11};
        if (target.rfind("/bytes/", 0) == 0) {
            response.body() = pattern_body(number_after(target, "/bytes/"));
        } else if (target == "/redirect") {
            response.result(http::status::found);
            response.set(http::field::location, location());
        } else if (target.rfind("/echo", 0) == 0) {
            std::string text = std::string(request.method_string()) + " " + std::string(request.target()) + "\n";
            for (const auto& field : request) {
                text += std::string(field.name_string()) + ": " + std::string(field.value()) + "\n";
            }
            text += "\n";
            text += request.body();
            response.body() = std::move(text);
            response.set("Set-Cookie", "app=1; Domain=localhost; Path=/");
        } else {
            response.result(http::status::not_found);
        }
        response.prepare_payload();
        return response;
    }

    std::string location() const {
        std::string link = "http://localhost:";
        link += std::to_string(port());
        link += "/next?x=1";
        return link;
    }

    boost::asio::io_context m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_held{m_io, boost::asio::steady_timer::time_point::max()};
    bool m_released = false;
    std::atomic<int> m_ended{0};
    std::thread m_thread;
};

}  // namespace runner_test
