#include <TarvoZezuzoz/Models/Compose/ComposeLayout.h>

#include <TarvoZezuzoz/Models/CountText.h>

namespace ComposeLayout {

bool isStacked(double windowWidth, double sidebarSpace, bool taskPanelVisible)
{
    const double available = windowWidth - sidebarSpace;
    if (taskPanelVisible && windowWidth >= taskPanelCountsFrom)
        return available - taskPanelWidth < sideBySideWidth;
    return available < sideBySideWidth;
}

bool isAIBusy(bool asked, std::optional<Wire::DraftState> state)
{
    if (!asked)
        return false;
    if (!state)
        return true;
    return *state == Wire::DraftState::choosing || *state == Wire::DraftState::reading;
}

std::string checklistLine(std::size_t checks, std::string_view planner)
{
    std::string line;
    if (checks == 0) {
        line = "No “Done when” checklist yet. ";
        line += planner;
        line += " will propose one with the plan.";
        return line;
    }
    line = countText(checks, "check becomes a proof requirement", "checks become proof requirements");
    line += " for ";
    line += planner;
    line += '.';
    return line;
}

} // namespace ComposeLayout
