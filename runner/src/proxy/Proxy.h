#pragma once
// proxy::Proxy: HTTP requests the factory relays from a browser to a web app on this machine, and the
// app's answers streamed back in pieces under a credit window, so a slow browser never makes the runner
// hold a large response. The table of requests in flight lives here; each started request is one task.
#include "base/Errors.h"
#include "connection/Sender.h"
#include "proxy/Window.h"
#include "runtime/TaskGroup.h"
#include "runtime/Wake.h"

#include <TarvoKit/Wire/ServerToRunnerToolOrders.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace proxy {

// A request's head as "http.request" carries it.
using Head = Wire::ServerToRunnerHttpRequest;

// The largest request body the proxy collects.
inline constexpr std::size_t body_limit = 10 * 1024 * 1024;
// The largest response piece sent in one message (before base64).
inline constexpr std::size_t piece_bytes = 256 * 1024;

// The loopback address a port is reached on ("127.0.0.1" or "[::1]"), or why the port cannot be served.
using HostFor = std::function<errors::Result<std::string>(std::uint16_t port)>;

class Proxy : public std::enable_shared_from_this<Proxy> {
public:
    Proxy(boost::asio::any_io_executor executor, std::shared_ptr<connection::Sender> outbox,
          std::shared_ptr<runtime::TaskGroup> tasks, HostFor host_for);

    // "http.request": collects its body and starts it once the body is complete.
    void request(Head head);
    // "http.request.body": one more piece of a collecting request's body (base64).
    void request_body(const std::string& id, std::string_view data, bool end);
    // "http.ack": the factory took `bytes` more body bytes of the response.
    void ack(const std::string& id, std::uint32_t bytes);
    // "http.cancel": forgets the request and stops its transfer; nothing more is sent for it.
    void cancel(const std::string& id);
    // A new connection: every request of the previous one is forgotten and its transfer stopped.
    void reset();
    // The factory's own address: when it runs on this machine its port is never served. Only the first
    // call counts.
    void set_control_url(std::string_view url);
    std::optional<std::uint16_t> control_port() const;

    // Requests in flight (collecting or transferring).
    std::size_t in_flight() const;

    struct Entry {
        std::string body;
        std::optional<Head> head;
        std::shared_ptr<Window> window;
        // Raised to stop the transfer; none until it starts.
        std::shared_ptr<runtime::Wake> abort;
        // Tells this request apart from a later one that reuses its id.
        std::uint64_t generation = 0;
    };

    // Hands `message` to the factory only while the request `generation` of `id` is still in the table:
    // a cancelled or reset request gets no further message. Then the entry is removed when `last`.
    bool emit_for(const std::string& id, std::uint64_t generation, protocol::Outbound message, bool last = false);
    void finished(const std::string& id, std::uint64_t generation);
    const HostFor& host_for() const { return m_host_for; }

private:
    void start(const std::string& id);
    void refuse(const std::string& id, std::uint16_t status, std::string message);

    boost::asio::any_io_executor m_executor;
    std::shared_ptr<connection::Sender> m_outbox;
    std::shared_ptr<runtime::TaskGroup> m_tasks;
    HostFor m_host_for;
    mutable std::mutex m_mutex;
    std::map<std::string, Entry, std::less<>> m_requests;
    std::uint64_t m_generations = 0;
    std::optional<std::optional<std::uint16_t>> m_control_port;
};

// The control port of a factory address: its port when it runs on this machine, else none.
std::optional<std::uint16_t> local_port_of(std::string_view url);
// Whether `method` is an HTTP token (a method or a header name).
bool valid_method(std::string_view method);

// Runs one started request to its end (the task `start` spawns).
boost::asio::awaitable<void> transfer(std::weak_ptr<Proxy> proxy, std::string id, std::uint64_t generation, Head head,
                                      std::string body, std::shared_ptr<Window> window,
                                      std::shared_ptr<runtime::Wake> abort);

}  // namespace proxy
