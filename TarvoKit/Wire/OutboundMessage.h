#pragma once

// Writing one client message from its payload: the kind comes from the table, the keys from the
// payload's record. A file that sends one kind compiles that kind's coder and nothing of the
// union of all kinds.

#include <TarvoKit/Wire/ClientMessageKinds.h>

#include <boost/mp11/algorithm.hpp>

#include <string>
#include <string_view>
#include <type_traits>

namespace Wire {

template <class Payload>
struct KindOfPayload {
    template <class Row>
    using fn = std::is_same<typename Row::PayloadType, Payload>;
};

// The kind string of a client message payload; a type that is no payload does not compile.
template <class Payload>
constexpr std::string_view clientKind()
{
    using Position = boost::mp11::mp_find_if_q<ClientMessageKinds, KindOfPayload<Payload>>;
    static_assert(Position::value < boost::mp11::mp_size<ClientMessageKinds>::value, "not a client message payload");
    return boost::mp11::mp_at<ClientMessageKinds, Position>::kind;
}

// The message text: "type" with the kind, beside the payload's keys.
Result<std::string> outboundJSON(std::string_view kind, Result<boost::json::value> payload);

template <class Payload>
Result<std::string> outbound(const Payload& payload)
{
    return outboundJSON(clientKind<Payload>(), encode(payload));
}

} // namespace Wire
