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
// The person's settings file in the app's configuration folder: "settings.ini".
QString settingsPath();
// A headless run's own settings file beside it, "headless.<instance>.ini": the instance is
// "-instance", when it holds only letters, digits, "-" and "_", else the process id, so that no
// launch argument can name a file elsewhere.
std::string headlessInstance(const std::vector<std::string>& arguments, qint64 pid);
QString headlessSettingsPath(const std::vector<std::string>& arguments, qint64 pid);
// "-keep" yes, true or 1 in any letter case: the run's settings file outlives the run, and a later
// run of the same instance starts from it. Otherwise it starts empty and goes at the end.
bool keepsHeadlessSettings(const std::vector<std::string>& arguments);
// Removes a headless run's settings file unless it is kept; the path of the file the run uses.
QString prepareHeadlessSettings(const std::vector<std::string>& arguments, qint64 pid);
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
