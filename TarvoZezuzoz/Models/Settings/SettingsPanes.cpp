#include <TarvoZezuzoz/Models/Settings/SettingsPanes.h>

#include <algorithm>

namespace SettingsPanes {

namespace systemcolors {
inline constexpr ColorPair gray = ColorPair::fromHex(0x8E8E93, 0x8E8E93);
inline constexpr ColorPair blue = ColorPair::fromHex(0x007AFF, 0x0A84FF);
inline constexpr ColorPair pink = ColorPair::fromHex(0xFF2D55, 0xFF375F);
inline constexpr ColorPair brown = ColorPair::fromHex(0xA2845E, 0xAC8E68);
inline constexpr ColorPair yellow = ColorPair::fromHex(0xFFCC00, 0xFFD60A);
inline constexpr ColorPair purple = ColorPair::fromHex(0xAF52DE, 0xBF5AF2);
inline constexpr ColorPair indigo = ColorPair::fromHex(0x5856D6, 0x5E5CE6);
inline constexpr ColorPair orange = ColorPair::fromHex(0xFF9500, 0xFF9F0A);
inline constexpr ColorPair green = ColorPair::fromHex(0x34C759, 0x30D158);
inline constexpr ColorPair teal = ColorPair::fromHex(0x30B0C7, 0x40C8E0);
inline constexpr ColorPair red = ColorPair::fromHex(0xFF3B30, 0xFF453A);
} // namespace systemcolors

const std::array<PaneInfo, 14>& all()
{
    using namespace systemcolors;
    static const std::array<PaneInfo, 14> panes{{
        {Pane::general, "general", "General", "gearshape", gray},
        {Pane::account, "account", "Account", "person.crop.circle", blue},
        {Pane::appearance, "appearance", "Appearance", "paintpalette", pink},
        {Pane::repos, "repos", "Repositories", "shippingbox", brown},
        {Pane::secrets, "secrets", "Secrets", "key", yellow},
        {Pane::people, "people", "People", "person.2", blue},
        {Pane::prompts, "prompts", "Prompts", "text.bubble", purple},
        {Pane::connectors, "connectors", "Connectors", "puzzlepiece.extension", indigo},
        {Pane::integrations, "integrations", "Integrations", "link", orange},
        {Pane::merging, "merging", "Merging", "arrow.triangle.merge", green},
        {Pane::scout, "scout", "Scout", "binoculars", teal},
        {Pane::runner, "runner", "Runner", "laptopcomputer", gray},
        {Pane::notifications, "notifications", "Notifications", "bell", red},
        {Pane::updates, "updates", "Updates", "arrow.down.circle", blue},
    }};
    return panes;
}

const PaneInfo& info(Pane pane)
{
    return all()[static_cast<std::size_t>(pane)];
}

std::optional<Pane> fromRaw(std::string_view raw)
{
    const auto& panes = all();
    const auto found = std::find_if(panes.begin(), panes.end(), [raw](const PaneInfo& entry) { return entry.raw == raw; });
    if (found == panes.end())
        return std::nullopt;
    return found->pane;
}

Pane selected(const std::optional<std::string>& stored)
{
    if (!stored)
        return Pane::repos;
    return fromRaw(*stored).value_or(Pane::repos);
}

const std::vector<SidebarGroup>& sidebarGroups()
{
    static const std::vector<SidebarGroup> groups{
        {std::nullopt, {Pane::general}},
        {"Zezuzoz",
         {Pane::appearance, Pane::repos, Pane::secrets, Pane::people, Pane::prompts, Pane::connectors, Pane::integrations, Pane::merging,
          Pane::scout}},
        {"This computer", {Pane::runner, Pane::notifications}},
    };
    return groups;
}

std::vector<Pane> sidebarPanes()
{
    std::vector<Pane> panes{Pane::account};
    for (const SidebarGroup& group : sidebarGroups())
        panes.insert(panes.end(), group.panes.begin(), group.panes.end());
    panes.push_back(Pane::updates);
    return panes;
}

std::string factoryName(bool signedIn, const std::optional<std::string>& displayName, const std::string& orgName)
{
    if (!signedIn)
        return "Studio Workspace";
    return displayName ? *displayName : orgName;
}

AccountHeader accountHeader(const std::optional<Wire::Member>& me, const std::string& factory)
{
    if (!me)
        return {"Not signed in", factory, "Account"};
    return {me->name ? *me->name : "@" + me->login, factory, "@" + me->login + " \u00B7 " + factory};
}

} // namespace SettingsPanes
