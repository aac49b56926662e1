#pragma once

// How the factories a person has saved are shown and chosen: the name of the factory on screen,
// which saved factory is current, the monogram of a factory without an icon, the items of the
// factory menu and the texts of the factory rail.

#include <TarvoKit/Client/SavedZezuzoz.h>

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZezuzozSwitching {

// The name while no factory is signed in and the sample organisation shows.
inline constexpr std::string_view demoName = "Studio Workspace";
// Factories 1 to 9 have a keyboard shortcut each.
inline constexpr std::size_t shortcutCount = 9;

// Signed in: the display name the admins set, else the organisation's name; else the demo's name.
std::string zezuzozName(bool signedIn, const std::optional<std::string>& displayName, const std::string& orgName);
// Current: signed in, and the saved factory has the identity of the client's server.
bool isCurrent(const SavedZezuzoz& factory, bool signedIn, const std::string& serverKey);
// The first user-perceived character of the name, upper-cased; "F" for an empty name.
QString initial(const QString& name);

struct MenuItem {
    enum class Kind { factory, divider, addFactory, signOut };
    Kind kind = Kind::factory;
    std::string title;
    bool checked = false;
    // For a factory: its identity, its saved name and its saved icon file.
    std::string key;
    std::string name;
    std::optional<std::string> icon;

    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// The saved factories ("name — key", the current one checked), a divider after them, "Add new
// factory…", and while signed in "Sign out of " and the shown name.
std::vector<MenuItem> menuItems(const std::vector<SavedZezuzoz>& saved, bool signedIn, const std::string& serverKey,
                                const std::string& shownName);

// Whether the factory numbered `number` (from 1) has a keyboard shortcut.
bool hasShortcut(std::size_t number);
// The rail tile's second tooltip text: the factory's identity, then " · " and its shortcut.
std::string railDetail(const std::string& key, const std::optional<std::string>& shortcut);

// The one item of a rail tile's context menu.
struct TileMenuItem {
    std::string title;
    bool signsOut = false;

    friend bool operator==(const TileMenuItem&, const TileMenuItem&) = default;
};
TileMenuItem tileMenuItem(bool current, const std::string& savedName);

} // namespace ZezuzozSwitching
