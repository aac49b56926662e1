#pragma once

// Names and colours the reading panel shows for things of other systems: agent kinds as people read
// them, and the colour of each ticket system's tags.

#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/TicketLink.h>

#include <string>
#include <string_view>

namespace ReadingPanelLabels {

// "Claude Code" for "claude", "Codex" for "codex", else the kind with its first letter capitalised.
std::string agentTitle(std::string_view kind);
ColorPair ticketColor(TicketLink::System system);

} // namespace ReadingPanelLabels
