#pragma once

// The app's palette: every shared colour as a light and dark pair, and the interface font. Views take
// their colours from here and resolve them with the scheme they are drawn in, when they are polished
// or painted. A colour fixed on a widget once (a style sheet, a palette role) is set through
// `follow` or `setStyleSheet`, which set it again on every change of scheme, for every widget alive.

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/TaskState.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>
#include <QString>

#include <functional>
#include <vector>

namespace Theme {

// How strongly a control that cannot act now is drawn.
inline constexpr double disabledOpacity = 0.45;

inline constexpr ThemeColor editorBG = ThemeColor::hex(0xFDFCFB, 0x18161C);
inline constexpr ThemeColor raised = ThemeColor::hex(0xF4F2F3, 0x221F27);
inline constexpr ThemeColor border{Rgba::black(0.07), Rgba::white(0.06)};
inline constexpr ThemeColor fill{Rgba::black(0.045), Rgba::white(0.06)};
inline constexpr ThemeColor fillSelected{Rgba::black(0.07), Rgba::white(0.085)};
inline constexpr ThemeColor fillSubtle{Rgba::black(0.025), Rgba::white(0.03)};
inline constexpr ThemeColor stroke{Rgba::black(0.08), Rgba::white(0.07)};
inline constexpr ThemeColor slabShadow{Rgba::black(0.08), Rgba::black(0.35)};
inline constexpr ThemeColor card{Rgba::white(0.7), Rgba::white(0.07)};
inline constexpr ThemeColor text = ThemeColor::hex(0x1D2025, 0xE4E6EA);
inline constexpr ThemeColor textMuted = ThemeColor::of(Palette::textMuted);
inline constexpr ThemeColor textFaint = ThemeColor::hex(0xA9AEB6, 0x5D626C);
inline constexpr ThemeColor accent = ThemeColor::of(Palette::accent);
inline constexpr ThemeColor onAccent{Rgba::white(1), Rgba::black(0.75)};
inline constexpr ThemeColor approve = ThemeColor::hex(0x1F883D, 0x2EA043);
inline constexpr ThemeColor warning = ThemeColor::hex(0xB7791F, 0xE2A93B);
inline constexpr ThemeColor changeBar = ThemeColor::hex(0x5B8DEF, 0x4C7BD9);
inline constexpr ThemeColor mention = ThemeColor::hex(0xD9488F, 0xF07AB4);
inline constexpr ThemeColor cardBG = ThemeColor::hex(0xFFFFFF, 0x1F1C23);
inline constexpr ThemeColor columnBG = ThemeColor::hex(0xF6F4F5, 0x1C1A20);
inline constexpr ThemeColor sidebarBG = ThemeColor::hex(0xEBE8EA, 0x2B2830);
inline constexpr ThemeColor tooltipBG = ThemeColor::hex(0x1D2025, 0xF2F3F5);
inline constexpr ThemeColor tooltipText = ThemeColor::hex(0xFFFFFF, 0x1D2025);

// The interface font: the desktop's general font at 13 device-independent pixels.
QFont uiFont();
// The interface font at another size and weight, for the components that state their own.
QFont font(double pixelSize, QFont::Weight weight = QFont::Normal);
// The desktop's fixed-width font at a size and weight, for ids, paths, branches and commands.
QFont monospacedFont(double pixelSize, QFont::Weight weight = QFont::Normal);

// One colour per task state; the view models hold the same pairs.
namespace State {
inline constexpr ThemeColor drafting = ThemeColor::of(Palette::drafting);
inline constexpr ThemeColor planning = ThemeColor::of(Palette::planning);
inline constexpr ThemeColor awaitingApproval = ThemeColor::of(Palette::awaitingApproval);
inline constexpr ThemeColor backlog = ThemeColor::of(Palette::backlog);
inline constexpr ThemeColor building = ThemeColor::of(Palette::building);
inline constexpr ThemeColor reviewing = ThemeColor::of(Palette::reviewing);
inline constexpr ThemeColor merged = ThemeColor::of(Palette::merged);
inline constexpr ThemeColor pendingMerge = ThemeColor::of(Palette::pendingMerge);
inline constexpr ThemeColor cancelled = ThemeColor::of(Palette::cancelled);
inline constexpr ThemeColor closed = ThemeColor::of(Palette::closed);

ThemeColor of(TaskState state);
} // namespace State

// Token colours for code and diffs.
namespace Syntax {
inline constexpr ThemeColor plain = ThemeColor::hex(0x24292F, 0xD5D8DD);
inline constexpr ThemeColor keyword = ThemeColor::hex(0x3A5FCD, 0x7FA7F5);
inline constexpr ThemeColor string = ThemeColor::hex(0x2E8549, 0xA9DBA5);
inline constexpr ThemeColor type = ThemeColor::hex(0x0F8577, 0x6CCBA8);
inline constexpr ThemeColor function = ThemeColor::hex(0x9A6200, 0xE6C27F);
inline constexpr ThemeColor tag = ThemeColor::hex(0x3A5FCD, 0x7FA7F5);
inline constexpr ThemeColor attribute = ThemeColor::hex(0x9A6200, 0xE6C27F);
inline constexpr ThemeColor number = ThemeColor::hex(0xC0531A, 0xEFA26B);
inline constexpr ThemeColor punctuation = ThemeColor::hex(0x8A909A, 0x6E7480);
inline constexpr ThemeColor comment = ThemeColor::hex(0x7A808A, 0x6E7480);
} // namespace Syntax

// The widget palette of a scheme, so that Qt's own controls match the theme's surfaces and text.
QPalette palette(Scheme scheme);

// Runs `apply` on the widget after each change of scheme, while the widget lives, shown or hidden:
// for what a widget sets from the scheme, such as a tinted icon or a text with colours in it. Call
// it once, where the widget is made. The setters below keep one function each per widget: setting again, as
// a refresh does, replaces the last.
void follow(QWidget& widget, std::function<void(QWidget&, Scheme)> apply);
// The widget's style sheet, made for its scheme now and made again on each change. A style sheet
// fixes the palette the widget had when it was applied, so even one that names no colour is set
// through here.
void setStyleSheet(QWidget& widget, std::function<QString(Scheme)> make);
void setStyleSheet(QWidget& widget, const QString& sheet);
// Sets `role` for a widget that can act, in an active window or not. The disabled group is left
// as it is, so a widget that cannot act keeps drawing the role in its scheme's disabled colour,
// inherited and following every change: a colour set in every group would draw it as one that can
// act, and a disabled widget's colours are not the ones to compare a theme colour with.
void setEnabledColor(QPalette& palette, QPalette::ColorRole role, const QColor& color);
// Palette roles of the widget in theme colours, for its scheme now and after each change; the other
// roles, and every role of the disabled group, keep coming from its parents.
struct RoleColor {
    QPalette::ColorRole role;
    ThemeColor color;
};
void setColors(QWidget& widget, std::vector<RoleColor> colors);
// A field or view drawn on whatever is behind it: its base role transparent, every other role
// inherited, so that its text keeps following the scheme (a style sheet would fix it).
void clearBase(QWidget& widget);
// A popover, tooltip or window opened from `host` takes its palette, now and after each change of
// scheme: a copy made once would keep the scheme it was opened in.
void followPalette(QWidget& widget, const QWidget& host);
// Brings every follower to the scheme; the application palette is the new scheme's already.
void schemeChanged();

} // namespace Theme
