#pragma once

// Which settings pane the sidebar's Settings row opens, and the panes its menu offers.
//
// Admin-only panes are left out of the menu and skipped by the click for members, but that is a
// convenience, not a safeguard: whatever the app shows, only the factory can refuse admin changes
// from someone who is not an admin, and it has to.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SidebarSettings {

// The settings window's pane, shared with it and with the sidebar.
inline constexpr std::string_view tabKey = "settingsTab";
inline constexpr std::string_view defaultTab = "repos";
// The scripted demo's notice that opens the settings window, optionally at a named pane.
inline constexpr std::string_view demoNotice = "SidebarSettings.demo";

struct MenuPane {
    std::string raw;
    std::string title;
    // The symbol name of the pane's icon.
    std::string icon;

    friend bool operator==(const MenuPane&, const MenuPane&) = default;
};

struct MenuSection {
    std::string title;
    std::vector<MenuPane> panes;

    friend bool operator==(const MenuSection&, const MenuSection&) = default;
};

// Admin panes are offered while no factory is signed in (the demo) and to a factory's admins.
bool countsAsAdmin(bool signedIn, bool isAdmin);
// "Zezuzoz" then "You" for an admin, "You" alone otherwise.
std::vector<MenuSection> sections(bool admin);
// The raw names of the panes of `sections(admin)`, in order.
std::vector<std::string> panes(bool admin);
// An admin lands on an admin pane: the stored one when it is one, else "repos". Anyone else keeps
// the stored pane.
std::string clickTab(const std::string& current, bool admin);
// A demo notice naming a pane the person is offered selects it; anything else acts as a click.
std::string demoTab(const std::optional<std::string>& named, const std::string& current, bool admin);

} // namespace SidebarSettings
