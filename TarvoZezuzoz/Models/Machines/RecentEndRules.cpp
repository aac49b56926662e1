#include <TarvoZezuzoz/Models/Machines/RecentEndRules.h>

#include <TarvoZezuzoz/Models/Sessions/LiveSessionRules.h>

namespace RecentEndRules {

std::string explanation(const Wire::SessionEnd& end)
{
    if (end.detail)
        return *end.detail;
    if (end.by)
        return "Killed from Tarvo.";
    return LiveSessionRules::endExplanation(end);
}

std::string lastScreen(const std::vector<std::string>& lastOutput)
{
    const std::size_t first = lastOutput.size() > lastScreenLines ? lastOutput.size() - lastScreenLines : 0;
    std::string text;
    for (std::size_t line = first; line < lastOutput.size(); ++line) {
        if (line > first)
            text += '\n';
        text += lastOutput[line];
    }
    return text;
}

std::optional<std::string> toggled(const std::optional<std::string>& expanded, const std::string& clicked)
{
    if (expanded == clicked)
        return std::nullopt;
    return clicked;
}

} // namespace RecentEndRules
