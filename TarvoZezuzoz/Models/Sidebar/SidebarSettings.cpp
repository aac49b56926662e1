#include <TarvoZezuzoz/Models/Sidebar/SidebarSettings.h>

#include <TarvoZezuzoz/Models/Palette/PaletteItem.h>

#include <algorithm>
#include <array>

namespace SidebarSettings {
namespace {

struct PaneIcon {
    std::string_view raw;
    std::string_view icon;
};

constexpr std::array adminPanes{PaneIcon{"repos", "shippingbox"}, PaneIcon{"secrets", "key"}, PaneIcon{"people", "person.2"},
                                PaneIcon{"prompts", "text.bubble"}, PaneIcon{"merging", "arrow.triangle.merge"}};
constexpr std::array ownPanes{PaneIcon{"account", "person.crop.circle"}, PaneIcon{"runner", "laptopcomputer"},
                              PaneIcon{"notifications", "bell"}};

template <std::size_t count>
MenuSection section(std::string title, const std::array<PaneIcon, count>& rows)
{
    MenuSection made{std::move(title), {}};
    const auto& all = PaletteSettingsPane::sidebarPanes();
    for (const PaneIcon& row : rows) {
        const auto pane = std::ranges::find(all, row.raw, &PaletteSettingsPane::raw);
        made.panes.push_back({std::string(row.raw), pane == all.end() ? std::string(row.raw) : pane->title, std::string(row.icon)});
    }
    return made;
}

bool isAdminPane(const std::string& raw)
{
    return std::ranges::find(adminPanes, std::string_view(raw), &PaneIcon::raw) != adminPanes.end();
}

} // namespace

bool countsAsAdmin(bool signedIn, bool isAdmin)
{
    return !signedIn || isAdmin;
}

std::vector<MenuSection> sections(bool admin)
{
    std::vector<MenuSection> shown;
    if (admin)
        shown.push_back(section("Zezuzoz", adminPanes));
    shown.push_back(section("You", ownPanes));
    return shown;
}

std::vector<std::string> panes(bool admin)
{
    std::vector<std::string> raws;
    for (const MenuSection& group : sections(admin))
        for (const MenuPane& pane : group.panes)
            raws.push_back(pane.raw);
    return raws;
}

std::string clickTab(const std::string& current, bool admin)
{
    if (!admin || isAdminPane(current))
        return current;
    return std::string(defaultTab);
}

std::string demoTab(const std::optional<std::string>& named, const std::string& current, bool admin)
{
    const std::vector<std::string> offered = panes(admin);
    if (named && std::ranges::find(offered, *named) != offered.end())
        return *named;
    return clickTab(current, admin);
}

} // namespace SidebarSettings
