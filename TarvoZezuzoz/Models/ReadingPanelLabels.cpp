#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>

namespace ReadingPanelLabels {

std::string agentTitle(std::string_view kind)
{
    if (kind == "claude")
        return "Claude Code";
    if (kind == "codex")
        return "Codex";
    std::string title(kind);
    if (!title.empty() && title.front() >= 'a' && title.front() <= 'z')
        title.front() = char(title.front() - 'a' + 'A');
    return title;
}

ColorPair ticketColor(TicketLink::System system)
{
    // Each system's brand colour, the same in light and dark.
    return system == TicketLink::System::jira ? ColorPair::fromHex(0x2684FF, 0x2684FF) : ColorPair::fromHex(0x5E6AD2, 0x5E6AD2);
}

} // namespace ReadingPanelLabels
