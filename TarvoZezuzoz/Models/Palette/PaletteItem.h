#pragma once

// What the command palette can offer and remember: one row's item, the app's pages and commands,
// the settings panes, and the small records for docs and other factories. Only tasks and docs are
// remembered as recent items; the other kinds are offered fresh each time.

#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/TaskActions.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An app command of the palette.
enum class PaletteAction {
    newTask, newGoal, newDoc, toggleSidebar, toggleTaskPanel, settings, themeSystem, themeLight, themeDark,
    sendFeedback, stopTheLine, restartTheLine, checkForUpdates, addZezuzoz, snoozeNotifications1h,
    snoozeUntilTomorrow, resumeNotifications, keyboardShortcuts
};

inline constexpr std::size_t paletteActionCount = 18;
const std::array<PaletteAction, paletteActionCount>& allPaletteActions();
// The case name.
std::string_view rawValue(PaletteAction action);
// None unless the text is one of the case names, exactly as written.
std::optional<PaletteAction> paletteActionFromRaw(std::string_view raw);
std::string_view title(PaletteAction action);
std::string_view icon(PaletteAction action);
// The further words a search finds the action by.
const std::vector<std::string_view>& keywords(PaletteAction action);
// The further words a search finds a task action by.
const std::vector<std::string_view>& keywords(TaskAction action);

// A page the palette jumps to.
struct PalettePage {
    Destination destination;
    std::string title;
    std::string icon;
    std::vector<std::string> keywords;

    // The thirteen pages, in the palette's order.
    static const std::vector<PalettePage>& all();

    friend bool operator==(const PalettePage&, const PalettePage&) = default;
};

// A pane of the settings window.
struct PaletteSettingsPane {
    // The value stored under "settingsTab".
    std::string raw;
    std::string title;

    // The panes in the settings sidebar's order.
    static const std::vector<PaletteSettingsPane>& sidebarPanes();

    friend bool operator==(const PaletteSettingsPane&, const PaletteSettingsPane&) = default;
};

struct PaletteDoc {
    std::string id;
    std::string title;
    // The name of the doc's goal.
    std::optional<std::string> goal;

    friend bool operator==(const PaletteDoc&, const PaletteDoc&) = default;
};

// Another factory to switch to.
struct PaletteZezuzoz {
    // The factory's key.
    std::string id;
    std::string name;

    friend bool operator==(const PaletteZezuzoz&, const PaletteZezuzoz&) = default;
};

struct PaletteItem {
    enum class Kind { task, goal, page, action, doc, taskAction, zezuzoz, settingsPane, moveTarget };

    Kind kind = Kind::task;
    // The task id (also of a task action or a move target), goal id, doc id, factory key, the
    // page's encoded destination, or the raw value of the action or the settings pane.
    std::string id;
    // The task action's raw value, the id of the goal a move target moves to, or a goal's name.
    std::string detail;

    static PaletteItem task(std::string id) { return {Kind::task, std::move(id), {}}; }
    static PaletteItem doc(std::string id) { return {Kind::doc, std::move(id), {}}; }
    static PaletteItem goal(std::string id, std::string name) { return {Kind::goal, std::move(id), std::move(name)}; }
    static PaletteItem page(const PalettePage& page) { return {Kind::page, page.destination.encoded(), {}}; }
    static PaletteItem action(PaletteAction action) { return {Kind::action, std::string(rawValue(action)), {}}; }
    static PaletteItem taskAction(std::string taskID, TaskAction action)
    {
        return {Kind::taskAction, std::move(taskID), std::string(rawValue(action))};
    }
    static PaletteItem zezuzoz(std::string key) { return {Kind::zezuzoz, std::move(key), {}}; }
    static PaletteItem settingsPane(const PaletteSettingsPane& pane) { return {Kind::settingsPane, pane.raw, {}}; }
    static PaletteItem moveTarget(std::string taskID, std::string goalID)
    {
        return {Kind::moveTarget, std::move(taskID), std::move(goalID)};
    }

    // What the item carries, for the kinds that carry it; none for the other kinds.
    std::optional<PalettePage> pageValue() const;
    std::optional<PaletteAction> actionValue() const;
    std::optional<TaskAction> taskActionValue() const;
    std::optional<PaletteSettingsPane> paneValue() const;

    // Tells rows apart: "task:" and the id, "taskAction:T-1:merge", "move:T-1:Billing" and so on.
    std::string key() const;

    friend bool operator==(const PaletteItem&, const PaletteItem&) = default;
};

namespace PaletteRecent {

inline constexpr std::size_t limit = 10;

inline bool isRemembered(const PaletteItem& item)
{
    return item.kind == PaletteItem::Kind::task || item.kind == PaletteItem::Kind::doc;
}

// The item first, then the older items other than it, at most `limit`; other kinds change nothing.
inline std::vector<PaletteItem> adding(const PaletteItem& item, const std::vector<PaletteItem>& recent)
{
    if (!isRemembered(item))
        return recent;
    std::vector<PaletteItem> result{item};
    for (const PaletteItem& older : recent)
        if (older != item && result.size() < limit)
            result.push_back(older);
    return result;
}

// The stored text of an item: "task:" or "doc:" and the id; none for the kinds not remembered.
inline std::optional<std::string> stored(const PaletteItem& item)
{
    if (!isRemembered(item))
        return std::nullopt;
    return item.key();
}

// The item a stored text names; none for any other form.
inline std::optional<PaletteItem> fromStored(std::string_view text)
{
    constexpr std::string_view taskPrefix = "task:";
    constexpr std::string_view docPrefix = "doc:";
    if (text.starts_with(taskPrefix))
        return PaletteItem::task(std::string(text.substr(taskPrefix.size())));
    if (text.starts_with(docPrefix))
        return PaletteItem::doc(std::string(text.substr(docPrefix.size())));
    return std::nullopt;
}

} // namespace PaletteRecent
