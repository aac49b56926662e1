#include "PaletteRowLook.h"

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/MoveTarget.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Shared/KeyboardShortcutsSheet.h>

#include <QKeySequence>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

QString text(std::string_view value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

// The symbol a task state's row starts with.
QString stateSymbol(TaskState state)
{
    static constexpr std::array<std::string_view, 9> symbols{"pencil.line", "list.bullet.indent", "hand.raised", "tray.full",
        "hammer", "eye", "arrow.triangle.merge", "xmark.circle", "checkmark.circle"};
    return text(symbols[static_cast<std::size_t>(state)]);
}

std::optional<Appearance> themeOf(PaletteAction action)
{
    switch (action) {
    case PaletteAction::themeSystem: return Appearance::system;
    case PaletteAction::themeLight: return Appearance::light;
    case PaletteAction::themeDark: return Appearance::dark;
    default: return std::nullopt;
    }
}

PaletteRowLook plain(QString symbol, ThemeColor symbolColor, QString title, QString hint)
{
    PaletteRowLook look;
    look.symbol = std::move(symbol);
    look.symbolColor = symbolColor;
    look.title = std::move(title);
    look.titleColor = Theme::text;
    look.hint = std::move(hint);
    return look;
}

PaletteRowLook taskLook(const AppState& state, const std::string& id, bool recent)
{
    const ZezuzozTask* task = state.taskSource().task(id);
    if (!task) {
        // A recent item whose task went: its id, faint, rather than another task's row.
        PaletteRowLook gone = plain(QStringLiteral("questionmark.circle"), Theme::textFaint, QStringLiteral("Task no longer here"), {});
        gone.idText = QString::fromStdString(id);
        gone.titleColor = Theme::textFaint;
        return gone;
    }
    PaletteRowLook look = plain(stateSymbol(task->state), Theme::State::of(task->state), QString::fromStdString(task->title), {});
    look.idText = QString::fromStdString(task->id);
    if (state.windowLayout().windowWidth() >= WindowLayout::wideWindow) {
        look.goalChip = QString::fromStdString(task->goalName);
        look.goalColor = ZezuzozData::goal(state.liveData(), task->goalID).color;
    }
    look.clock = recent;
    look.badge = task->state;
    return look;
}

PaletteRowLook actionLook(const AppState& state, PaletteAction action)
{
    QString hint;
    if (const auto theme = themeOf(action))
        hint = state.preferences().appearance() == *theme ? QStringLiteral("✓ Current") : QString();
    else
        hint = KeyboardShortcuts::of(action).toString(QKeySequence::NativeText);
    return plain(text(icon(action)), Theme::accent, text(title(action)), hint);
}

PaletteRowLook docLook(const AppState& state, const std::string& id, bool recent)
{
    const std::vector<PaletteDoc> docs = state.palette().paletteDocs();
    const auto doc = std::ranges::find(docs, id, &PaletteDoc::id);
    PaletteRowLook look = plain(QStringLiteral("doc.richtext"), Theme::textMuted,
                                doc == docs.end() ? QStringLiteral("Doc") : QString::fromStdString(doc->title),
                                doc == docs.end() || !doc->goal ? QStringLiteral("Doc") : QString::fromStdString(*doc->goal));
    look.clock = recent;
    return look;
}

PaletteRowLook factoryLook(const AppState& state, const std::string& id)
{
    const std::vector<PaletteZezuzoz> factories = state.palette().paletteFactories();
    const auto factory = std::ranges::find(factories, id, &PaletteZezuzoz::id);
    const QString name = QString::fromStdString(factory == factories.end() ? id : factory->name);
    return plain(QStringLiteral("building.2"), Theme::textMuted, QStringLiteral("Switch to ") + name, QStringLiteral("Zezuzoz"));
}

PaletteRowLook moveTargetLook(const AppState& state, const PaletteItem& item)
{
    const std::vector<MoveTarget> targets = state.palette().moveTargets(item.id);
    const auto target = std::ranges::find_if(targets, [&item](const MoveTarget& each) { return each.goal.id == item.detail; });
    const Goal goal = target == targets.end() ? ZezuzozData::goal(state.liveData(), item.detail) : target->goal;
    const bool blocked = target != targets.end() && target->blocked;
    PaletteRowLook look = plain(QStringLiteral("scope"), ThemeColor::of(goal.color), QString::fromStdString(goal.name),
                                blocked ? QString::fromStdString(*target->blocked) : QStringLiteral("Move here"));
    look.titleColor = blocked ? Theme::textFaint : Theme::text;
    return look;
}

} // namespace

PaletteRowLook paletteRowLook(const AppState& state, const PaletteItem& item, bool recent)
{
    using Kind = PaletteItem::Kind;
    switch (item.kind) {
    case Kind::task: return taskLook(state, item.id, recent);
    case Kind::goal:
        return plain(QStringLiteral("scope"), ThemeColor::of(ZezuzozData::goal(state.liveData(), item.id).color),
                     QString::fromStdString(item.detail), QStringLiteral("Goal"));
    case Kind::page: {
        const auto page = item.pageValue();
        return plain(page ? QString::fromStdString(page->icon) : QString(), Theme::textMuted,
                     page ? QString::fromStdString(page->title) : QString(), QStringLiteral("Go to"));
    }
    case Kind::action: {
        const auto action = item.actionValue();
        return action ? actionLook(state, *action) : plain({}, Theme::accent, {}, {});
    }
    case Kind::doc: return docLook(state, item.id, recent);
    case Kind::taskAction: {
        const auto action = item.taskActionValue();
        const bool cancel = action == TaskAction::cancel;
        PaletteRowLook look = plain(action ? text(icon(*action)) : QString(), cancel ? Theme::State::cancelled : Theme::accent,
                                    action ? text(title(*action)) : QString(), {});
        if (cancel)
            look.titleColor = Theme::State::cancelled;
        return look;
    }
    case Kind::zezuzoz: return factoryLook(state, item.id);
    case Kind::settingsPane: {
        const auto pane = item.paneValue();
        return plain(QStringLiteral("gearshape"), Theme::textMuted, pane ? QString::fromStdString(pane->title) : QString(),
                     QStringLiteral("Settings"));
    }
    case Kind::moveTarget: return moveTargetLook(state, item);
    }
    return {};
}
