#pragma once
// Finding one kind of message among those the runner sent, wherever the outbound union keeps it.
#include "protocol/Outbound.h"

#include <type_traits>
#include <variant>

namespace runner_test {

template <class Kind, class Union>
struct one_of : std::false_type {};
template <class Kind, class... Kinds>
struct one_of<Kind, std::variant<Kinds...>> : std::bool_constant<(std::is_same_v<Kind, Kinds> || ...)> {};

// The message as `Kind`, whether that is one of the outbound union's own kinds or a shared one; else null.
template <class Kind>
const Kind* message_as(const protocol::Outbound& message) {
    if constexpr (one_of<Kind, wire::RunnerMessage>::value) {
        const auto* shared = std::get_if<wire::RunnerMessage>(&message.kind);
        return shared != nullptr ? std::get_if<Kind>(shared) : nullptr;
    } else {
        return std::get_if<Kind>(&message.kind);
    }
}

}  // namespace runner_test
