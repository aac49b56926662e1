#pragma once
// What an agent's hook events say about a session's activity, and how each one folds into the activity
// the registry keeps and reports.
#include "protocol/AgentState.h"

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace hooks {

// The agent works; it may say on what.
struct Working {
    std::optional<std::string> description;
};
// The person submitted a prompt.
struct Prompted {
    std::string prompt;
};
// The agent waits for the person; it may say why.
struct Waiting {
    std::optional<std::string> attention;
};
// The turn ended; it may carry the agent's last message.
struct Done {
    std::optional<std::string> message;
};

using Activity = std::variant<Working, Prompted, Waiting, Done>;

// What `sessions::Sessions::set_activity` makes of an activity before folding it in.
struct ActivityUpdate {
    std::optional<std::string> message;
    std::optional<std::string> prompt;
    std::string state;
};

ActivityUpdate update_of(const Activity& activity);

// The session's next activity state from its previous one and one update.
protocol::AgentState next_state(const std::optional<protocol::AgentState>& previous, const ActivityUpdate& update,
                                std::optional<std::string> summary, std::optional<boost::json::value> question,
                                std::optional<boost::json::value> pending, std::uint64_t at);

}  // namespace hooks
