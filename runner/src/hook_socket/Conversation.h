#pragma once
// Which agent conversation runs in a session, recorded so that a later session can resume it.
#include "sessions/Sessions.h"

#include <TarvoKit/Wire/Strict/Uuid.h>

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hooks {

// What recording needs, taken from the registry when the event arrives.
struct ConversationNote {
    wire::Uuid session;
    std::string agent;
    // The id the payload names, if it names one.
    std::optional<std::string> id;
    std::string cwd;
    std::uint64_t started = 0;
};

// The note for a claude or codex event of a session in the registry; none otherwise.
std::optional<ConversationNote> remember_conversation(const sessions::Sessions& sessions, const wire::Uuid& session,
                                                      std::string_view agent, const boost::json::value& payload);
// Saves the conversation record: the named id when it is valid, else, for codex, the id of the session's
// rollout file unless one is known already. Blocking file work.
void record_conversation(const ConversationNote& note);

}  // namespace hooks
