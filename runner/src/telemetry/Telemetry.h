#pragma once
// Error reporting: ERROR log lines become events posted to the build's reporting address (a DSN), scrubbed
// of secret values, unless TARVO_TELEMETRY is "off".
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <optional>
#include <spdlog/sinks/sink.h>
#include <string>
#include <string_view>

namespace telemetry {

// Where events go, read from a DSN "scheme://key@host[:port][/prefix]/project".
struct Dsn {
    std::string store_url;   // scheme://host[:port][/prefix]/api/project/store/
    std::string public_key;

    static std::optional<Dsn> parse(std::string_view dsn);
};

// The reporting address this build was made with; empty when none.
std::string_view build_dsn();
// Whether reporting is on for this build and this TARVO_TELEMETRY value (null when unset).
bool reporting_on(std::string_view dsn, const char* telemetry_switch);

// The reporting client, which sends from a thread of its own.
class Client;

// Owns the reporting client, when reporting is on, from start-up to the end of the process; on release it
// sends what is still queued. Whatever reports is handed the guard (or the sink it makes) explicitly.
class Guard {
public:
    Guard() = default;
    explicit Guard(std::shared_ptr<Client> client);
    Guard(Guard&&) noexcept = default;
    Guard& operator=(Guard&&) noexcept = default;
    ~Guard();

    // Whether reporting is on.
    bool active() const { return m_client != nullptr; }
    // Sets a tag on the reporting scope; nothing when reporting is off.
    void set_tag(std::string name, std::string value) const;
    // The logging layer: hands ERROR records to this guard's client for as long as the guard holds it.
    std::shared_ptr<spdlog::sinks::sink> error_sink() const;

private:
    std::shared_ptr<Client> m_client;
};

// Starts reporting when it is on; the guard owns the client.
Guard start(std::string_view dsn, const char* telemetry_switch);

// The factory's health address of a control plane, or nothing.
std::optional<std::string> healthz_url(std::string_view control_plane);
// Tags reports with the organisation the factory names in its health answer. Never fails, says nothing.
boost::asio::awaitable<void> org(const Guard& reporting, std::string control_plane);
// The `sentry-test` subcommand.
boost::asio::awaitable<errors::Status> test(const Guard& reporting, std::optional<std::string> url);

}  // namespace telemetry
