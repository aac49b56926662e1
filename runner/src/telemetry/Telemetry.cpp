#include "telemetry/Telemetry.h"

#include "config/Config.h"
#include "base/Http.h"
#include "base/SecretValues.h"
#include "base/Version.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>
#include <thread>

#ifndef TARVO_SENTRY_DSN
#define TARVO_SENTRY_DSN ""
#endif

namespace asio = boost::asio;
namespace json = boost::json;

namespace telemetry {

std::string_view build_dsn() { return TARVO_SENTRY_DSN; }

bool reporting_on(std::string_view dsn, const char* telemetry_switch) {
    return !dsn.empty() && !(telemetry_switch != nullptr && std::string_view(telemetry_switch) == "off");
}

std::optional<Dsn> Dsn::parse(std::string_view text) {
    auto parsed = boost::urls::parse_uri(text);
    if (!parsed || !parsed->has_userinfo() || parsed->host().empty()) return std::nullopt;
    const std::string scheme = parsed->scheme();
    if (scheme != "http" && scheme != "https") return std::nullopt;
    std::string path = parsed->path();
    while (!path.empty() && path.back() == '/') path.pop_back();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return std::nullopt;
    const std::string prefix = path.substr(0, slash);
    const std::string project = path.substr(slash + 1);
    Dsn dsn;
    dsn.public_key = parsed->user();
    dsn.store_url = fmt::format("{}://{}{}/api/{}/store/", scheme, std::string(parsed->encoded_host_and_port()), prefix,
                                project);
    if (dsn.public_key.empty()) return std::nullopt;
    return dsn;
}

// Sends events from its own thread so logging never waits on the network.
class Client {
public:
    explicit Client(Dsn dsn) : m_dsn(std::move(dsn)), m_work(asio::make_work_guard(m_io)) {
        m_thread = std::thread([this] { m_io.run(); });
    }

    ~Client() { flush(std::chrono::seconds(5)); }

    void set_tag(std::string name, std::string value) {
        std::lock_guard lock(m_mutex);
        m_tags[std::move(name)] = std::move(value);
    }

    void capture(std::string_view message) {
        json::object event;
        event["event_id"] = event_id();
        event["timestamp"] = fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", fmt::gmtime(std::time(nullptr)));
        event["level"] = "error";
        event["logger"] = "tarvo-runner";
        event["platform"] = "native";
        event["release"] = fmt::format("tarvo-runner@{}", version::number);
        event["message"] = json::object{{"formatted", secrets::scrub(message)}};
        {
            std::lock_guard lock(m_mutex);
            if (m_closed) return;
            json::object tags;
            for (const auto& [name, value] : m_tags) tags[name] = secrets::scrub(value);
            event["tags"] = std::move(tags);
            ++m_pending;
        }
        http::Request request;
        request.method = "POST";
        request.url = m_dsn.store_url;
        request.body = json::serialize(event);
        request.extra_header_name = "X-Sentry-Auth";
        request.extra_header_value = fmt::format("Sentry sentry_version=7, sentry_key={}, sentry_client={}",
                                                 m_dsn.public_key, version::user_agent);
        request.timeout = std::chrono::seconds(10);
        asio::co_spawn(m_io, post(std::move(request)), asio::detached);
    }

    // Takes no more events, waits until every queued one has been sent or has failed, at most `limit`, then
    // stops the thread.
    void flush(std::chrono::milliseconds limit) {
        {
            std::unique_lock lock(m_mutex);
            m_closed = true;
            m_done.wait_for(lock, limit, [this] { return m_pending == 0; });
        }
        m_work.reset();
        m_io.stop();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    asio::awaitable<void> post(http::Request request) {
        // A failed report is dropped: telling the log would only produce another report.
        (void)co_await http::send(std::move(request));
        std::lock_guard lock(m_mutex);
        --m_pending;
        m_done.notify_all();
    }

    static std::string event_id() {
        thread_local std::mt19937_64 random{std::random_device{}()};
        return fmt::format("{:016x}{:016x}", random(), random());
    }

    Dsn m_dsn;
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::map<std::string, std::string> m_tags;
    int m_pending = 0;
    bool m_closed = false;
};

namespace {

// Holds the client weakly: the logger may outlive the guard, and once the guard has let the client go,
// error lines are no longer reported.
class ErrorSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit ErrorSink(std::weak_ptr<Client> client) : m_client(std::move(client)) {}

protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        if (message.level != spdlog::level::err) return;
        if (auto client = m_client.lock())
            client->capture(std::string_view(message.payload.data(), message.payload.size()));
    }
    void flush_() override {}

private:
    std::weak_ptr<Client> m_client;
};

}  // namespace

Guard::Guard(std::shared_ptr<Client> client) : m_client(std::move(client)) {}

// The flush closes the client: a sink that still reaches it afterwards reports nothing more.
Guard::~Guard() {
    if (m_client) m_client->flush(std::chrono::seconds(5));
}

void Guard::set_tag(std::string name, std::string value) const {
    if (m_client) m_client->set_tag(std::move(name), std::move(value));
}

std::shared_ptr<spdlog::sinks::sink> Guard::error_sink() const { return std::make_shared<ErrorSink>(m_client); }

Guard start(std::string_view dsn, const char* telemetry_switch) {
    if (!reporting_on(dsn, telemetry_switch)) return Guard();
    auto parsed = Dsn::parse(dsn);
    if (!parsed) return Guard();
    return Guard(std::make_shared<Client>(std::move(*parsed)));
}

std::optional<std::string> healthz_url(std::string_view control_plane) {
    auto parsed = boost::urls::parse_uri(control_plane);
    if (!parsed) return std::nullopt;
    boost::urls::url url = *parsed;
    if (url.scheme() == "ws") url.set_scheme("http");
    else if (url.scheme() == "wss") url.set_scheme("https");
    url.set_path("/healthz");
    url.remove_query();
    return std::string(url.buffer());
}

asio::awaitable<void> org(const Guard& reporting, std::string control_plane) {
    const auto address = healthz_url(control_plane);
    if (!address) co_return;
    http::Request get;
    get.url = *address;
    auto answer = co_await http::send(std::move(get));
    if (!answer || answer->body_error) co_return;
    boost::system::error_code ec;
    const json::value health = json::parse(answer->body, ec);
    if (ec || !health.is_object()) co_return;
    if (const auto* name = health.as_object().if_contains("org"); name && name->is_string())
        reporting.set_tag("org", std::string(name->get_string()));
}

asio::awaitable<errors::Status> test(const Guard& reporting, std::optional<std::string> url) {
    if (!reporting.active())
        std::cout << "This build doesn't report errors (no TARVO_SENTRY_DSN at build time, or TARVO_TELEMETRY=off).\n"
                  << std::flush;
    std::optional<std::string> control_plane = std::move(url);
    if (!control_plane) {
        if (auto path = config::settings_path()) {
            if (auto file = config::Config::load(*path); file && *file) control_plane = (*file)->url;
        }
    }
    if (control_plane) co_await org(reporting, *control_plane);
    spdlog::error("tarvo-runner: Sentry test error");
    co_return errors::Status{};
}

}  // namespace telemetry
