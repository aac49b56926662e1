#pragma once
// What a session's take-back restores, kept on disk while the session lives: the activity its agent's hooks
// last reported (a permission question among it), the transcript its native view follows and the prompt it
// waits on. A runner that stops while an agent waits on a person leaves all of it here, so that the next
// one shows the same prompt, under the same id, and an answer to it still reaches the agent.
#include "base/Errors.h"
#include "protocol/AgentState.h"

#include <TarvoKit/Wire/Strict/SessionEvent.h>
#include <TarvoKit/Wire/Strict/Uuid.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace sessions {

struct Kept {
    std::optional<protocol::AgentState> activity;
    std::optional<std::filesystem::path> transcript;
    std::optional<wire::event::Prompt> prompt;

    bool empty() const { return !activity && !transcript && !prompt; }
};

// The file's content: one compact JSON object.
std::string kept_text(const Kept& kept);
// Its reading; none for a text that is not such an object. A part that does not read is left out.
std::optional<Kept> parse_kept(std::string_view text);

// <config>/session-state/<id>.json, in a folder only this user may enter.
errors::Result<std::filesystem::path> kept_path(const wire::Uuid& id);
// Written whole or not at all (a fresh private file renamed into place); none is written for nothing kept.
errors::Status save_kept(const wire::Uuid& id, const Kept& kept);
std::optional<Kept> load_kept(const wire::Uuid& id);
void remove_kept(const wire::Uuid& id);
// Removes what was kept for every session not in `live`: those ended while no runner ran.
void sweep_kept(const std::set<wire::Uuid>& live);

}  // namespace sessions
