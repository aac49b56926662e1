#pragma once

// The looks every settings pane shares, under the blocks of this folder that panes are made of: a
// pane (`SettingsPane`) is a scroll under a large title (`SettingsTitle`); its body is a column of
// sections (`SettingsSection`); a section is a header line, a rounded card (`SettingsCard`) whose
// rows are parted by hairlines, and a caption under the card; a row (`SettingsRow` and its kinds) is
// a label (with a detail under it) on the left and a control on the right. Blocks hold no data of
// their own: a pane keeps them and sets their texts and states when its data changes, so a row with
// focus or typed text is never made again. A card draws a hairline only between rows that are
// shown, so a row that a pane hides leaves neither a row nor a separator behind.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace SettingsKit {
inline constexpr ThemeColor paneBG = ThemeColor::hex(0xF2F0F1, 0x161419);
inline constexpr ThemeColor sidebarBG = ThemeColor::hex(0xE8E5E7, 0x211E25);
inline constexpr ThemeColor groupStroke{Rgba::black(0.06), Rgba::white(0.06)};
QFont caption();
} // namespace SettingsKit

// A row's padding, which the kit's rows take and panes give their own row-like views so that they
// line up: 16 on the left and right, 11 above and below, at least 44 high.
void settingsRowPadding(QWidget& row, QHBoxLayout& layout);
void settingsRowPadding(QWidget& row, QVBoxLayout& layout);
