#pragma once

// The numbers of the sidebar's navigation rows, read from the app state and, signed in, its client.

#include <TarvoZezuzoz/Models/Sidebar/SidebarRules.h>

class AppState;

namespace SidebarFactsReader {

SidebarFacts read(const AppState& state);
// New intake requests, not yet looked at.
std::int64_t newIntake(const AppState& state);
// When the quiet hours now in force end; none outside quiet hours or without a factory's setting.
std::optional<SidebarRules::TimePoint> quietUntil(const AppState& state);

} // namespace SidebarFactsReader
