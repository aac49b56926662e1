#pragma once
// Reading one capture of a session's pane for its thumbnail: the size query and the capture go to tmux
// as one invocation, whose first output line is the pane's size.
#include "sessions/Sessions.h"
#include "tmux/Command.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sessions {

// The tmux commands that print "<width> <height>" and then the pane's lines with their escape sequences,
// preceded by up to `rows` lines of scrollback when `history`.
tmux::Command screen_arguments(const std::string& name, std::uint16_t rows, bool history);

// Splits that output into the size line and the captured text. An unreadable width counts as 80 and an
// unreadable height as 0; the lines beyond the pane's height are the scrollback ones.
Screen read_screen(std::string_view output, bool history);

}  // namespace sessions
