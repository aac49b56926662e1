#pragma once
// The variables an agent session sets for the programs it runs. The runner may itself have been started
// from such a session; the programs it starts for its own ends (checks, probes, sign-ins, its tmux server)
// must not inherit them, or they would think they run inside an agent's session.
#include <array>
#include <string_view>

namespace agents {

inline constexpr std::array<std::string_view, 11> kSessionVariables = {
    "AI_AGENT",
    "CLAUDECODE",
    "CLAUDE_CODE_CHILD_SESSION",
    "CLAUDE_CODE_ENTRYPOINT",
    "CLAUDE_CODE_EXECPATH",
    "CLAUDE_CODE_MESSAGING_SOCKET",
    "CLAUDE_CODE_MESSAGING_TOKEN",
    "CLAUDE_CODE_SESSION_ATTENDED",
    "CLAUDE_CODE_SESSION_ID",
    "CLAUDE_EFFORT",
    "CLAUDE_PID",
};

}  // namespace agents
