#include <TarvoZezuzoz/Models/Palette/PaletteItem.h>

#include <TarvoZezuzoz/Models/Settings/SettingsPanes.h>

namespace {

struct PaletteActionRow {
    PaletteAction action;
    std::string_view raw;
    std::string_view title;
    std::string_view icon;
    std::vector<std::string_view> keywords;
};

const std::vector<PaletteActionRow>& paletteActionRows()
{
    static const std::vector<PaletteActionRow> rows{
        {PaletteAction::newTask, "newTask", "New task", "plus", {"create", "add", "compose", "brief"}},
        {PaletteAction::newGoal, "newGoal", "New goal…", "scope", {"create", "add", "project"}},
        {PaletteAction::newDoc, "newDoc", "New doc", "doc.badge.plus", {"create", "add", "doc", "plan", "spec", "write", "page"}},
        {PaletteAction::toggleSidebar, "toggleSidebar", "Toggle sidebar", "sidebar.left", {"hide", "show", "collapse", "expand"}},
        {PaletteAction::toggleTaskPanel, "toggleTaskPanel", "Toggle task panel", "sidebar.right", {"hide", "show", "inspector", "peek"}},
        {PaletteAction::settings, "settings", "Settings…", "gearshape", {"preferences", "options", "config"}},
        {PaletteAction::themeSystem, "themeSystem", "Theme: System", "circle.lefthalf.filled",
         {"theme", "appearance", "mode", "color scheme", "auto"}},
        {PaletteAction::themeLight, "themeLight", "Theme: Light", "sun.max", {"theme", "appearance", "mode", "color scheme", "light mode"}},
        {PaletteAction::themeDark, "themeDark", "Theme: Dark", "moon", {"theme", "appearance", "mode", "color scheme", "dark mode"}},
        {PaletteAction::sendFeedback, "sendFeedback", "Send feedback…", "bubble.left.and.exclamationmark.bubble.right",
         {"bug", "report", "idea", "beta", "help", "contact", "suggestion"}},
        {PaletteAction::stopTheLine, "stopTheLine", "Stop the line…", "hand.raised.fill",
         {"hold merges", "freeze", "incident", "andon", "pause merges", "merge hold"}},
        {PaletteAction::restartTheLine, "restartTheLine", "Restart the line", "play.fill",
         {"lift hold", "release merges", "unfreeze", "resume merges", "andon"}},
        {PaletteAction::checkForUpdates, "checkForUpdates", "Check for updates…", "arrow.down.circle",
         {"update", "upgrade", "version", "new version"}},
        {PaletteAction::addZezuzoz, "addZezuzoz", "Add factory…", "plus.rectangle.on.rectangle",
         {"new factory", "connect", "sign in", "server", "switch"}},
        {PaletteAction::snoozeNotifications1h, "snoozeNotifications1h", "Snooze notifications for 1 hour", "bell.slash",
         {"mute", "quiet", "do not disturb", "dnd", "silence", "notifications", "pause"}},
        {PaletteAction::snoozeUntilTomorrow, "snoozeUntilTomorrow", "Snooze notifications until tomorrow", "bell.slash",
         {"mute", "quiet", "do not disturb", "dnd", "silence", "notifications", "pause"}},
        {PaletteAction::resumeNotifications, "resumeNotifications", "Resume notifications", "bell",
         {"unmute", "unsnooze", "notifications", "turn on", "alerts"}},
        {PaletteAction::keyboardShortcuts, "keyboardShortcuts", "Keyboard shortcuts", "keyboard",
         {"help", "keys", "hotkeys", "cheat sheet", "shortcuts"}},
    };
    return rows;
}

const PaletteActionRow& row(PaletteAction action)
{
    return paletteActionRows()[static_cast<std::size_t>(action)];
}

} // namespace

const std::array<PaletteAction, paletteActionCount>& allPaletteActions()
{
    static const std::array<PaletteAction, paletteActionCount> actions = [] {
        std::array<PaletteAction, paletteActionCount> list{};
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i] = paletteActionRows()[i].action;
        return list;
    }();
    return actions;
}

std::string_view rawValue(PaletteAction action)
{
    return row(action).raw;
}

std::optional<PaletteAction> paletteActionFromRaw(std::string_view raw)
{
    const auto& rows = paletteActionRows();
    const auto found = std::ranges::find(rows, raw, &PaletteActionRow::raw);
    return found == rows.end() ? std::nullopt : std::optional(found->action);
}

std::string_view title(PaletteAction action)
{
    return row(action).title;
}

std::string_view icon(PaletteAction action)
{
    return row(action).icon;
}

const std::vector<std::string_view>& keywords(PaletteAction action)
{
    return row(action).keywords;
}

const std::vector<std::string_view>& keywords(TaskAction action)
{
    static const std::vector<std::string_view> none;
    static const std::vector<std::pair<TaskAction, std::vector<std::string_view>>> words{
        {TaskAction::approvePlan, {"approve", "accept", "sign off", "lgtm"}},
        {TaskAction::merge, {"ship", "land", "pr"}},
        {TaskAction::retry, {"again", "restart", "rerun"}},
        {TaskAction::cancel, {"stop", "kill", "abandon"}},
        {TaskAction::takeOver, {"assign", "mine", "owner"}},
        {TaskAction::assign, {"owner", "reassign", "give"}},
        {TaskAction::moveToGoal, {"goal", "project", "move"}},
        {TaskAction::openPullRequest, {"pr", "github", "review"}},
        {TaskAction::copyLink, {"share", "url"}},
    };
    const auto found = std::ranges::find(words, action, &std::pair<TaskAction, std::vector<std::string_view>>::first);
    return found == words.end() ? none : found->second;
}

const std::vector<PalettePage>& PalettePage::all()
{
    using Kind = Destination::Kind;
    static const std::vector<PalettePage> pages{
        {Destination(Kind::inbox), "Inbox", "tray", {"approvals", "mentions"}},
        {Destination(Kind::myTasks), "My tasks", "checkmark.circle", {"mine"}},
        {Destination(Kind::dayReport), "Day report", "doc.text", {"eod", "standup", "today", "report"}},
        {Destination(Kind::needsHand), "Needs a hand", "hand.raised", {"help", "stuck"}},
        {Destination(Kind::intake), "Requests", "tray.and.arrow.down", {"intake"}},
        {Destination(Kind::activity), "Activity", "waveform.path.ecg", {"feed"}},
        {Destination(Kind::scratchpad), "Scratchpad", "note.text", {"notes", "ideas"}},
        {Destination(Kind::usage), "Usage", "gauge.with.dots.needle.33percent", {"tokens", "cost"}},
        {Destination(Kind::statistics), "Statistics", "chart.bar.xaxis", {"stats", "findings"}},
        {Destination(Kind::machines), "Machines", "cpu", {"runners"}},
        {Destination(Kind::allGoals), "All goals", "scope", {"goals"}},
        {Destination(Kind::docs), "Docs", "doc.richtext", {"open docs", "plans", "specs", "notes"}},
        {Destination(Kind::decisions), "Decisions", "checkmark.seal", {"decided", "adr", "choices", "proposed"}},
    };
    return pages;
}

const std::vector<PaletteSettingsPane>& PaletteSettingsPane::sidebarPanes()
{
    static const std::vector<PaletteSettingsPane> panes = [] {
        std::vector<PaletteSettingsPane> list;
        for (const SettingsPanes::Pane pane : SettingsPanes::sidebarPanes())
            list.push_back({std::string(SettingsPanes::info(pane).raw), std::string(SettingsPanes::info(pane).title)});
        return list;
    }();
    return panes;
}

std::optional<PalettePage> PaletteItem::pageValue() const
{
    if (kind != Kind::page)
        return std::nullopt;
    const auto& pages = PalettePage::all();
    const auto found = std::ranges::find_if(pages, [&](const PalettePage& page) { return page.destination.encoded() == id; });
    return found == pages.end() ? std::nullopt : std::optional(*found);
}

std::optional<PaletteAction> PaletteItem::actionValue() const
{
    return kind == Kind::action ? paletteActionFromRaw(id) : std::nullopt;
}

std::optional<TaskAction> PaletteItem::taskActionValue() const
{
    return kind == Kind::taskAction ? taskActionFromRaw(detail) : std::nullopt;
}

std::optional<PaletteSettingsPane> PaletteItem::paneValue() const
{
    if (kind != Kind::settingsPane)
        return std::nullopt;
    const auto& panes = PaletteSettingsPane::sidebarPanes();
    const auto found = std::ranges::find(panes, id, &PaletteSettingsPane::raw);
    return found == panes.end() ? std::nullopt : std::optional(*found);
}

std::string PaletteItem::key() const
{
    static constexpr std::array<std::string_view, 9> prefixes{"task:", "goal:", "page:", "action:", "doc:",
        "taskAction:", "zezuzoz:", "settings:", "move:"};
    std::string text(prefixes[static_cast<std::size_t>(kind)]);
    text += id;
    if (kind == Kind::taskAction || kind == Kind::moveTarget) {
        text += ':';
        text += detail;
    }
    return text;
}
