#pragma once
// A stand-in Claude that asks for permission to run a command, through its hooks and its screen, as Claude
// does: it starts on the first line typed (what a pane prints before the runner has attached to it reaches
// a viewer only through a replay), reports the tool call to the runner's hook, shows the menu, reports the
// permission prompt, and reads one key. It prints the key it got ("answered:1", or "answered:Escape" for
// the menu's way out) and stays until its session is ended. The runner's end-to-end tests and the app's
// run it the same way.
#include <string_view>

namespace runner_test {

inline constexpr std::string_view kClaudeAsksPermission = R"SH(IFS= read -r go
dir="$HOME/.claude/projects/proj"
mkdir -p "$dir"
transcript="$dir/0b7e1c2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d.jsonl"
: > "$transcript"
printf '{"hook_event_name":"PreToolUse","tool_name":"Bash","tool_input":{"command":"rm -rf build"},"tool_use_id":"toolu_1","session_id":"0b7e1c2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d","transcript_path":"%s"}' "$transcript" | "$TARVO_RUNNER" hook claude
echo "Do you want to proceed?"
echo " > 1. Yes"
echo "   2. No, and tell Claude what to do differently (esc)"
stty -icanon min 1
printf '{"hook_event_name":"Notification","notification_type":"permission_prompt","message":"Claude needs your permission to use Bash","transcript_path":"%s"}' "$transcript" | "$TARVO_RUNNER" hook claude
key=$(dd bs=1 count=1 2>/dev/null)
[ "$key" = "$(printf '\033')" ] && key=Escape
echo "answered:$key"
exec tail -f /dev/null
)SH";

}  // namespace runner_test
