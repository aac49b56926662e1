#pragma once
// What a session's take-back restores, kept on disk while the session lives: the activity its agent's hooks
// last reported (a permission question among it), the transcript its native view follows and the prompt it
// waits on. A runner that stops while an agent waits on a person leaves all of it here, so that the next
// one shows the same prompt, under the same id, and an answer to it still reaches the agent.
#include "base/Errors.h"
#include "protocol/AgentState.h"

#include <TarvoKit/Wire/Strict/SessionEvent.h>
#include <TarvoKit/Wire/Strict/Uuid.h>

#include <cstdint>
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
    // When the session opened. Written before its agent is let go, so that every session a runner let go
    // has its record: one without is none this runner's kind opened, and is not followed blind.
    std::uint64_t started = 0;
    // The agent waits for the task's words, which the runner hands it through its terminal.
    bool awaits_prompt = false;

    bool empty() const { return !activity && !transcript && !prompt && started == 0 && !awaits_prompt; }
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
// Removes every file of `folder` but those named for a session in `live` with `extension`.
void sweep_session_files(const std::filesystem::path& folder, const std::set<wire::Uuid>& live,
                         std::string_view extension);
// Removes what was kept for every session not in `live`: those ended while no runner ran.
void sweep_kept(const std::set<wire::Uuid>& live);

}  // namespace sessions
