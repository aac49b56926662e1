#pragma once

// The app's one preference store: the settings file in the person's configuration folder, with
// this run's launch arguments ("-key value") answering on top of it, and the window's launch size.

#include <TarvoZezuzoz/Platform/DefaultsStore.h>

#include <QSize>
#include <QString>

#include <string>
#include <vector>

namespace AppDefaults {

inline constexpr double defaultWidth = 1600;
inline constexpr double defaultHeight = 1000;

// The settings file: "settings.ini" in the app's configuration folder.
QString settingsPath();
// Where a crash leaves its record for the next start to send.
QString crashRecordPath();
// A stored or launch-given size counts only when it is a number above zero.
double storedSize(const DefaultsStore& defaults, const char* key, double fallback);
QSize launchSize(const DefaultsStore& defaults);

} // namespace AppDefaults
