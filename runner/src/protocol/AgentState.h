#pragma once
// A session's activity as the agent's hooks last reported it: the hooks fold each event into it and the
// session table keeps and reports it.
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>

namespace protocol {

struct AgentState {
    std::string state;
    std::optional<std::string> message;
    std::optional<std::string> step;
    std::optional<std::string> summary;
    std::optional<boost::json::value> question;
    // The permission description of the latest tool call; it stays on this machine.
    std::optional<boost::json::value> pending;
    std::uint64_t at = 0;
};

}  // namespace protocol
