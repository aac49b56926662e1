#pragma once

// Names and colours the reading panel shows for things of other systems: agent kinds as people read
// them, and the colour of each ticket system's tags.

#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/TicketLink.h>

#include <string>
#include <string_view>

namespace ReadingPanelLabels {

// The title of an agent kind, which every screen shows: "Claude Code" for "claude", "Codex" for
// "codex", "Shell" for "shell"; any other kind capitalised word by word, the first letter of each
// word upper case and the rest lower case ("AIDER" reads "Aider").
std::string agentTitle(std::string_view kind);
ColorPair ticketColor(TicketLink::System system);

} // namespace ReadingPanelLabels
