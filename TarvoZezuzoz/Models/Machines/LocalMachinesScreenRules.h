#pragma once

// What the machines screen shows over the local machines model: the explainer, the pills of the
// fleet figures, which machines get an offline banner, and where its scroll view starts. Its narrow
// layout follows the signed-in screen's rule (MachinesScreenRules).

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/Machines/StatPill.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LocalMachinesScreenRules {

inline constexpr std::string_view addTitle = "Add this computer";
inline constexpr std::string_view explainer =
    "Agents run on your own computers, and every machine runs its owner's tasks first. Owners can open some slots to the team; "
    "only tasks marked shareable can use those. Anyone can watch or steer any session, wherever it runs.";

enum class StatTone { running, team, queued, offline };
using StatPill = StatPillOf<StatTone>;
// Running, busy team slots and queued always; offline only when a machine is.
std::vector<StatPill> statPills(const FleetFigures& fleet, std::size_t queued, std::size_t offline);
std::size_t offlineCount(const std::vector<Machine>& machines);

// The machines with sessions left behind, in model order, whatever their status now.
std::vector<std::string> bannerMachines(const std::vector<Machine>& machines);

// The app defaults key the screen's scroll start is read from; only the exact text "bottom" starts
// it at the bottom.
inline constexpr std::string_view scrollKey = "scroll";
bool startsAtBottom(const std::optional<std::string>& scroll);

} // namespace LocalMachinesScreenRules
