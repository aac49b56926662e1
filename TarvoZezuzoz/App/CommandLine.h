#pragma once

// What the app's command line asks before anything starts: "--help" and "--version" answer and end
// the launch; launch arguments the app cannot use, and a headless run's that cannot work, are named,
// each as a line a person can act on, so that the launch ends at once instead of starting as if it
// had been given nothing, or taking pictures of the wrong thing.

#include <optional>
#include <string>
#include <utility>
#include <vector>

class DefaultsStore;

namespace CommandLine {

enum class Request { run, help, version };
// "--help" or "-h", and "--version", wherever they stand; the first of them counts.
Request request(const std::vector<std::string>& arguments);
// The text "--help" prints.
std::string usage();
// The line "--version" prints: the app's name and this version.
std::string versionLine(const std::string& version);

// The launch's problems with its arguments (those Qt took for itself already removed): a "--" flag
// other than "--help" and "--version", a "-key" with no value after it, a word that is neither a
// link nor a key's value, a "-destination" that names no page (or a goal or doc by no valid id), and
// a "-signInTo" address the sign-in would refuse.
std::vector<std::string> launchProblems(const std::vector<std::string>& arguments);

// What a window launch finds of the desktop it would show on.
struct DisplaySettings {
    std::string platform; // QT_QPA_PLATFORM
    std::string x11;      // DISPLAY
    std::string wayland;  // WAYLAND_DISPLAY
};
// Why a window launch cannot start: no display to show its window on and no platform asked for, by
// the environment or "-platform" (Qt would end it with an abort about plugins). Headless runs need none.
std::optional<std::string> displayProblem(const std::vector<std::string>& arguments, const DisplaySettings& display);

// The launch's "-key value" settings, keys without their "-", in the order given.
std::vector<std::pair<std::string, std::string>> launchSettings(const std::vector<std::string>& arguments);
// The settings a later launch hands to the running app, which acts on them as a first launch would.
inline constexpr const char* handedOnKeys[] = {"signInTo", "destination"};
bool isHandedOn(const std::string& key);
// Why the running app does not take a handed-over setting: a key it does not take, or a value the
// first launch would refuse too.
std::optional<std::string> handedOnProblem(const std::string& key, const std::string& value);

// The values "-window" takes, and those "-appearance" takes.
inline constexpr const char* windows[] = {"sheet", "settings", "settings-sheet", "about", "riskpolicy", "native"};
inline constexpr const char* appearances[] = {"light", "dark", "both"};
// A headless run's problems with its settings: a script step whose verb the player does not know, an
// appearance or window it has no such thing as, a timeout that is no number of seconds above 0, and
// a snapshot folder it cannot write in (made when missing).
std::vector<std::string> headlessProblems(const DefaultsStore& settings);

} // namespace CommandLine
