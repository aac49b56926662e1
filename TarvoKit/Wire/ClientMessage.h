#pragma once

// Every message the app sends to the factory over the live socket: one JSON object whose "type"
// holds the kind and whose other keys are the kind's payload record. The table in
// ClientMessageKinds.h is the one place where the kind strings are written; reading compares them
// in its order, and a kind the table does not hold reads as UnknownKind: its text alone, the rest
// of its object left unread.

#include <TarvoKit/Wire/ClientMessageKinds.h>

#include <boost/mp11/algorithm.hpp>

namespace Wire {

struct ClientMessage : boost::mp11::mp_apply<TaggedUnion, boost::mp11::mp_push_front<ClientMessageKinds, ClientMessage>> {
    using TaggedUnion::TaggedUnion;
    static constexpr bool keepsUnknownFields = false;
    WIRE_UNION_MEMBERS(ClientMessage)
};
WIRE_UNION(ClientMessage)

} // namespace Wire

WIRE_CODING(Wire::ClientMessage)
