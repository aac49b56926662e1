#pragma once
// One request on the hook socket: a single JSON object on the first line a local client sends. Its kind
// is the first of a fixed list of top-level keys it has; anything else is an agent's hook event.
#include <boost/json/value.hpp>
#include <cstddef>
#include <optional>
#include <string_view>

namespace hooks {

// The most a client may send over one connection, its request line included.
inline constexpr std::size_t kRequestLimit = 1024 * 1024;

// The request kinds other than hook events, in the order their keys are looked for, and whether the
// client waits for an answer line.
struct RequestKind {
    std::string_view key;
    bool answered;
};
inline constexpr RequestKind kRequestKinds[] = {
    {"lock", true}, {"locks", true}, {"usage", false}, {"secrets", true}, {"mcp", true},
};

// The request in the bytes a client sent: the JSON text up to the first line feed, or all of it when no
// line feed comes; none when that is not JSON.
std::optional<boost::json::value> read_request(std::string_view bytes);

// The request's kind, or none for a hook event.
std::optional<RequestKind> request_kind(const boost::json::value& request);

}  // namespace hooks
