#pragma once

// The app's one preference store: the settings file in the person's configuration folder, with
// this run's launch arguments ("-key value") answering on top of it, and the window's launch size.
// A headless run ("-snapshot <target>") keeps a settings file of its own, so that snapshots never
// read or change the person's choices.

#include <TarvoZezuzoz/Platform/DefaultsStore.h>

#include <QMargins>
#include <QSize>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace AppDefaults {

inline constexpr double defaultWidth = 1600;
inline constexpr double defaultHeight = 1000;

// The launch arguments ask for a snapshot: the app runs headless.
bool isHeadless(const std::vector<std::string>& arguments);
// The settings file in the app's configuration folder: "settings.ini", or "headless.ini" headless.
QString settingsPath(bool headless);
// Where a crash leaves its record for the next start to send.
QString crashRecordPath();
// A stored or launch-given size counts only when it is a number above zero.
double storedSize(const DefaultsStore& defaults, const char* key, double fallback);
QSize launchSize(const DefaultsStore& defaults);
// The size a window opens at on a screen: the wanted size cut so that the window with its frame
// (the window manager's title bar and borders) fits the screen's available area, never below the
// window's minimum unless the screen is smaller still. An empty area (no screen known) leaves the
// wanted size.
QSize fitToScreen(QSize wanted, QSize available, QSize minimum, QMargins frame = {});
// The stored or launch-given width, when it counts.
std::optional<int> storedWidth(const DefaultsStore& defaults);
// Gives the first visible window this width, keeping its origin and height; false when no window
// is visible.
bool restoreWidth(int width);

} // namespace AppDefaults
