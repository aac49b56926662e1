#include <TarvoZezuzoz/Models/Machines/RecentEndRules.h>

#include <TarvoZezuzoz/Models/Sessions/LiveSessionRules.h>

namespace RecentEndRules {

bool cleanupAfterMerge(const Wire::SessionEnd& end, bool taskMerged)
{
    return taskMerged && end.cause == Wire::EndCause::killed && !end.by;
}

std::string title(const Wire::SessionEnd& end, const std::optional<std::string>& me, bool taskMerged)
{
    if (cleanupAfterMerge(end, taskMerged))
        return "Cleaned up after the merge";
    return LiveSessionRules::endTitle(end, me);
}

std::string explanation(const Wire::SessionEnd& end, bool taskMerged)
{
    if (end.detail)
        return *end.detail;
    if (end.by)
        return "Killed from Tarvo.";
    if (cleanupAfterMerge(end, taskMerged))
        return "Its task merged, and the cleanup after the merge ended the session.";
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
