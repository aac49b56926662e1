#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>

#include <QString>

namespace ReadingPanelLabels {

std::string agentTitle(std::string_view kind)
{
    if (kind == "claude")
        return "Claude Code";
    if (kind == "codex")
        return "Codex";
    if (kind == "shell")
        return "Shell";
    QString title = QString::fromUtf8(kind.data(), qsizetype(kind.size())).toLower();
    bool wordStart = true;
    for (QChar& character : title) {
        if (wordStart && character.isLetter())
            character = character.toUpper();
        wordStart = !character.isLetterOrNumber() && character != QLatin1Char('\'');
    }
    return title.toStdString();
}

ColorPair ticketColor(TicketLink::System system)
{
    // Each system's brand colour, the same in light and dark.
    return system == TicketLink::System::jira ? ColorPair::fromHex(0x2684FF, 0x2684FF) : ColorPair::fromHex(0x5E6AD2, 0x5E6AD2);
}

} // namespace ReadingPanelLabels
