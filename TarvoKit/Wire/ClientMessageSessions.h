#pragma once

// Payloads of the client messages that report what the user views and that open, follow, drive,
// share and end live agent sessions. A session is named by its machine's id and its own id.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/SessionEvents.h>
#include <TarvoKit/Wire/Sessions.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct ClientMessagePresence {
    // The task the user is viewing; absent when no task is open.
    std::optional<std::string> viewing;
};
BOOST_DESCRIBE_STRUCT(ClientMessagePresence, (), (viewing))

struct ClientMessageSessionOpen {
    std::string machine;
    std::string agent;
    // The folder on the machine in which the agent starts.
    std::string cwd;
    std::uint16_t cols = 0;
    std::uint16_t rows = 0;
    std::optional<std::string> prompt;
};
BOOST_DESCRIBE_STRUCT(ClientMessageSessionOpen, (), (machine, agent, cwd, cols, rows, prompt))

struct ClientMessageSessionAttach {
    std::string machine;
    std::string id;
    std::uint16_t cols = 0;
    std::uint16_t rows = 0;
};
BOOST_DESCRIBE_STRUCT(ClientMessageSessionAttach, (), (machine, id, cols, rows))

struct ClientMessageSessionDetach {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageSessionDetach, (), (id))

// `since` and `epoch` name the last event the app already holds, in that epoch of the stream.
struct ClientMessageSessionSubscribeEvents {
    std::string machine;
    std::string id;
    std::optional<std::uint64_t> since;
    std::optional<std::string> epoch;
    std::optional<std::uint32_t> limit;
};
BOOST_DESCRIBE_STRUCT(ClientMessageSessionSubscribeEvents, (), (machine, id, since, epoch, limit))

struct ClientMessageSessionUnsubscribeEvents {
    std::string machine;
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageSessionUnsubscribeEvents, (), (machine, id))

// `input` travels nested under its key, with its own "type".
struct ClientMessageSessionSendInput {
    std::string machine;
    std::string id;
    SessionInput input;
};
BOOST_DESCRIBE_STRUCT(ClientMessageSessionSendInput, (), (machine, id, input))

struct ClientMessageSessionResize {
    std::string machine;
    std::string id;
    std::uint16_t cols = 0;
    std::uint16_t rows = 0;
};
BOOST_DESCRIBE_STRUCT(ClientMessageSessionResize, (), (machine, id, cols, rows))

struct ClientMessageSessionKill {
    std::string machine;
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageSessionKill, (), (machine, id))

// The complete new list of teammates who may reach the session; empty shares it with nobody.
struct ClientMessageSessionShare {
    std::string machine;
    std::string id;
    std::vector<ShareGrant> shares;
};
BOOST_DESCRIBE_STRUCT(ClientMessageSessionShare, (), (machine, id, shares))

} // namespace Wire

WIRE_DEFAULTS(Wire::ClientMessageSessionShare, shares)

WIRE_CODING(Wire::ClientMessagePresence)
WIRE_CODING(Wire::ClientMessageSessionOpen)
WIRE_CODING(Wire::ClientMessageSessionAttach)
WIRE_CODING(Wire::ClientMessageSessionDetach)
WIRE_CODING(Wire::ClientMessageSessionSubscribeEvents)
WIRE_CODING(Wire::ClientMessageSessionUnsubscribeEvents)
WIRE_CODING(Wire::ClientMessageSessionSendInput)
WIRE_CODING(Wire::ClientMessageSessionResize)
WIRE_CODING(Wire::ClientMessageSessionKill)
WIRE_CODING(Wire::ClientMessageSessionShare)
