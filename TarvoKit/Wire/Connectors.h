#pragma once

// The organisation's connections to outside services: MCP servers every factory session gets, and
// integrations with chat and ticket systems. Values of a connector's `env` and `headers` and of an
// integration's secret fields may be secrets: they travel only from the app to the factory and must
// never reach a log, so these records are described for logging by `redacted`, and streaming one
// writes that description.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// A "stdio" connector uses `command`, `args` and `env`; an "http" one `url` and `headers`. The record
// carries whatever it is given.
struct McpConnector {
    // Agents see the connector's tools under this name.
    std::string name;
    McpTransport transport = McpTransport::stdio;
    std::optional<std::string> command;
    std::vector<std::string> args;
    std::optional<std::string> url;
    std::map<std::string, std::string> env;
    std::map<std::string, std::string> headers;
    bool enabled = false;
    // True lets unattended sessions use its tools without asking for permission.
    bool autoAllow = false;
};
BOOST_DESCRIBE_STRUCT(McpConnector, (), (name, transport, command, args, url, env, headers, enabled, autoAllow))

// One setting of an integration, shown as one input field.
struct IntegrationField {
    // The setting's key in the integration's `values` and `fromEnv`.
    std::string name;
    std::string label;
    // A secret is entered masked and a stored value is only ever shown as set.
    bool secret = false;
    bool required = false;
    std::string help;
};
BOOST_DESCRIBE_STRUCT(IntegrationField, (), (name, label, secret, required, help))

struct Integration {
    IntegrationKind kind = IntegrationKind::slack;
    std::string label;
    std::vector<IntegrationField> fields;
    bool enabled = false;
    // By field name; for a secret field the name's presence says a value is stored.
    std::map<std::string, std::string> values;
    // Fields whose value the factory takes from its own environment.
    std::vector<std::string> fromEnv;
    // A value beginning with "/" is a path on the factory's own address.
    std::string webhookUrl;
    std::optional<std::string> setupUrl;
    std::optional<std::string> status;
    std::optional<std::uint64_t> lastEventAt;
    std::optional<std::string> lastError;
    std::optional<std::string> updatedBy;
    std::optional<std::uint64_t> updatedAt;
};
BOOST_DESCRIBE_STRUCT(Integration, (),
    (kind, label, fields, enabled, values, fromEnv, webhookUrl, setupUrl, status, lastEventAt, lastError, updatedBy,
        updatedAt))

// The record as JSON text for logs, every `env` and `headers` value replaced by a mark.
std::string redacted(const McpConnector& connector);
// The record as JSON text for logs, with the value of every field marked secret, and of every value
// no field describes, replaced by a mark.
std::string redacted(const Integration& integration);

std::ostream& operator<<(std::ostream& out, const McpConnector& connector);
std::ostream& operator<<(std::ostream& out, const Integration& integration);

} // namespace Wire

WIRE_DEFAULTS(Wire::McpConnector, args, env, headers)
WIRE_DEFAULTS(Wire::Integration, fields, values, fromEnv)

WIRE_CODING(Wire::McpConnector)
WIRE_CODING(Wire::IntegrationField)
WIRE_CODING(Wire::Integration)
