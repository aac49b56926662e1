#pragma once

// The settings window's fourteen panes: their stored names, titles, symbols and tile colours, the
// sidebar's groups and order, and which pane a stored "settingsTab" selects. The account header's
// texts live here too, so a test reads them without a window.

#include <TarvoZezuzoz/Models/ColorPair.h>

#include <TarvoKit/Wire/Members.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SettingsPanes {

inline constexpr std::string_view tabKey = "settingsTab";

enum class Pane { general, account, appearance, repos, secrets, people, prompts, connectors, integrations, merging, scout, runner, notifications, updates };

struct PaneInfo {
    Pane pane;
    std::string_view raw;
    std::string_view title;
    std::string_view icon;
    ColorPair color;
};

// Every pane, in declaration order.
const std::array<PaneInfo, 14>& all();
const PaneInfo& info(Pane pane);
// Exactly one of the fourteen raw names, letter case included; none for anything else.
std::optional<Pane> fromRaw(std::string_view raw);
// The pane a stored value selects: the one it names, else Repositories.
Pane selected(const std::optional<std::string>& stored);

struct SidebarGroup {
    std::optional<std::string_view> title;
    std::vector<Pane> panes;
    friend bool operator==(const SidebarGroup&, const SidebarGroup&) = default;
};
const std::vector<SidebarGroup>& sidebarGroups();
// Account, the groups' panes in order, then Updates: the sidebar from top to bottom.
std::vector<Pane> sidebarPanes();

// The factory's name as the settings show it: its display name or organisation while signed in,
// "Studio Workspace" otherwise.
std::string factoryName(bool signedIn, const std::optional<std::string>& displayName, const std::string& orgName);

struct AccountHeader {
    std::string title;
    std::string factory;
    std::string help;
    friend bool operator==(const AccountHeader&, const AccountHeader&) = default;
};
AccountHeader accountHeader(const std::optional<Wire::Member>& me, const std::string& factory);

} // namespace SettingsPanes
