#include "proxy/Proxy.h"

#include "proxy/Rewrite.h"
#include "update/Base64.h"

#include <algorithm>
#include <boost/url/parse.hpp>
#include <fmt/format.h>

namespace proxy {

namespace out = protocol::outbound;

namespace {

constexpr std::string_view not_base64 = "The request body wasn't base64.";
constexpr std::string_view too_big = "The request body is over 10 MB.";

}  // namespace

Proxy::Proxy(boost::asio::any_io_executor executor, std::shared_ptr<connection::Sender> outbox,
             std::shared_ptr<runtime::TaskGroup> tasks, HostFor host_for)
    : m_executor(std::move(executor)),
      m_outbox(std::move(outbox)),
      m_tasks(std::move(tasks)),
      m_host_for(std::move(host_for)) {}

void Proxy::refuse(const std::string& id, std::uint16_t status, std::string message) {
    m_outbox->emit(out::HttpError{id, status, std::move(message)});
}

void Proxy::request(Head head) {
    std::string body;
    if (head.body) {
        auto decoded = update::decode_base64(*head.body);
        if (!decoded) return refuse(head.reqId, 400, std::string(not_base64));
        if (decoded->size() > body_limit) return refuse(head.reqId, 413, std::string(too_big));
        body = std::move(*decoded);
        head.body.reset();
    }
    const auto id = head.reqId;
    const bool complete = head.end;
    {
        std::lock_guard lock(m_mutex);
        // A second request under an id still in flight would mix two answers under one id: refused, and
        // the first one goes on.
        if (m_requests.count(id)) {
            m_outbox->emit(out::HttpError{id, 409, "A request with this id is already in flight."});
            return;
        }
        Entry entry{std::move(body), std::move(head), std::make_shared<Window>(m_executor), nullptr, ++m_generations};
        m_requests.emplace(id, std::move(entry));
    }
    if (complete) start(id);
}

void Proxy::request_body(const std::string& id, std::string_view data, bool end) {
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_requests.find(id);
        if (found == m_requests.end() || !found->second.head) return;
        const auto decoded = update::decode_base64(data);
        std::optional<std::pair<std::uint16_t, std::string_view>> refused;
        if (!decoded)
            refused.emplace(400, not_base64);
        else if (found->second.body.size() + decoded->size() > body_limit)
            refused.emplace(413, too_big);
        if (refused) {
            m_requests.erase(found);
            m_outbox->emit(out::HttpError{id, refused->first, std::string(refused->second)});
            return;
        }
        found->second.body += *decoded;
    }
    if (end) start(id);
}

void Proxy::start(const std::string& id) {
    std::unique_lock lock(m_mutex);
    const auto found = m_requests.find(id);
    if (found == m_requests.end() || !found->second.head) return;
    auto& entry = found->second;
    auto head = std::move(*entry.head);
    entry.head.reset();
    auto body = std::exchange(entry.body, {});
    entry.abort = std::make_shared<runtime::Wake>(m_executor);
    auto task = transfer(weak_from_this(), id, entry.generation, std::move(head), std::move(body), entry.window, entry.abort);
    lock.unlock();
    m_tasks->spawn("an HTTP request to a local app", std::move(task));
}

void Proxy::ack(const std::string& id, std::uint32_t bytes) {
    std::shared_ptr<Window> window;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_requests.find(id);
        if (found == m_requests.end()) return;
        window = found->second.window;
    }
    window->add(std::min<std::uint64_t>(bytes, window_bytes));
}

void Proxy::cancel(const std::string& id) {
    std::lock_guard lock(m_mutex);
    const auto found = m_requests.find(id);
    if (found == m_requests.end()) return;
    if (found->second.abort) found->second.abort->raise();
    m_requests.erase(found);
}

void Proxy::reset() {
    std::lock_guard lock(m_mutex);
    for (auto& [id, entry] : m_requests)
        if (entry.abort) entry.abort->raise();
    m_requests.clear();
}

bool Proxy::emit_for(const std::string& id, std::uint64_t generation, protocol::Outbound message, bool last) {
    std::lock_guard lock(m_mutex);
    const auto found = m_requests.find(id);
    if (found == m_requests.end() || found->second.generation != generation) return false;
    m_outbox->emit(std::move(message));
    if (last) m_requests.erase(found);
    return true;
}

void Proxy::finished(const std::string& id, std::uint64_t generation) {
    std::lock_guard lock(m_mutex);
    const auto found = m_requests.find(id);
    if (found != m_requests.end() && found->second.generation == generation) m_requests.erase(found);
}

std::size_t Proxy::in_flight() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void Proxy::set_control_url(std::string_view url) {
    std::lock_guard lock(m_mutex);
    if (!m_control_port) m_control_port = local_port_of(url);
}

std::optional<std::uint16_t> Proxy::control_port() const {
    std::lock_guard lock(m_mutex);
    return m_control_port ? *m_control_port : std::nullopt;
}

std::optional<std::uint16_t> local_port_of(std::string_view url) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return std::nullopt;
    const std::string host(parsed->encoded_host());
    if (host != "localhost" && host != "127.0.0.1" && host != "[::1]" && host != "::1") return std::nullopt;
    if (parsed->has_port() && !parsed->port().empty()) return valid_port(parsed->port());
    const auto scheme = parsed->scheme();
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

bool valid_method(std::string_view method) {
    constexpr std::string_view specials = "!#$%&'*+-.^_`|~";
    if (method.empty()) return false;
    return std::all_of(method.begin(), method.end(), [specials](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               specials.find(c) != std::string_view::npos;
    });
}

}  // namespace proxy
