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
    return system == TicketLink::System::jira ? ColorPair::fromHex(0x0052CC, 0x4C9AFF) : ColorPair::fromHex(0x5E6AD2, 0x8B93E8);
}

} // namespace ReadingPanelLabels
