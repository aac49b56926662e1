#pragma once

// What one palette row shows, read from the app state when the row is painted: its symbol, the
// texts, the goal chip, the clock of a recent item, the state badge and the trailing hint.

#include <TarvoZezuzoz/Models/Palette/PaletteItem.h>
#include <TarvoZezuzoz/Models/TaskState.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QString>

#include <optional>

class AppState;

struct PaletteRowLook {
    QString symbol;
    ThemeColor symbolColor;
    // The task id before a task's title, in the fixed-width font.
    QString idText;
    QString title;
    ThemeColor titleColor;
    // The goal of a task row, shown in wide windows only.
    std::optional<QString> goalChip;
    ColorPair goalColor;
    bool clock = false;
    std::optional<TaskState> badge;
    QString hint;
};

PaletteRowLook paletteRowLook(const AppState& state, const PaletteItem& item, bool recent);
