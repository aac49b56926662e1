#pragma once

// The rules of the new-task composer that do not depend on a widget: when its reading panel moves
// under the editor, when the AI button is busy, and the line its action bar says about checks.

#include <TarvoKit/Wire/Enums.h>

#include <optional>
#include <string>
#include <string_view>

namespace ComposeLayout {

// The narrowest room, after the sidebar, in which the editor and the panel stand side by side.
inline constexpr double sideBySideWidth = 1060;
// From this window width the visible task panel takes its own room from the composer.
inline constexpr double taskPanelCountsFrom = 1180;
inline constexpr double taskPanelWidth = 380;
inline constexpr double editorWidth = 760;
inline constexpr double panelWidth = 320;

bool isStacked(double windowWidth, double sidebarSpace, bool taskPanelVisible);

// `asked` is whether an AI draft was asked for; `state` is the factory's record of it, when one came.
// A draft asked for and not reported yet counts as busy, so the button cannot be pressed twice.
bool isAIBusy(bool asked, std::optional<Wire::DraftState> state);

// What the action bar says about the brief's checklist, naming who will plan the task.
std::string checklistLine(std::size_t checks, std::string_view planner);

} // namespace ComposeLayout
