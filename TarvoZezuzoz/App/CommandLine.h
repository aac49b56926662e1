#pragma once

// What the app's command line asks before anything starts: "--help" and "--version" answer and end
// the launch; a headless run's launch arguments that cannot work are named, each as a line a person
// can act on, so that the run ends at once instead of taking pictures of the wrong thing.

#include <string>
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

// The values "-window" takes, and those "-appearance" takes.
inline constexpr const char* windows[] = {"sheet", "settings", "settings-sheet", "about", "riskpolicy", "native"};
inline constexpr const char* appearances[] = {"light", "dark", "both"};
// A headless run's problems with its settings: a script step whose verb the player does not know, an
// appearance or window it has no such thing as, a timeout that is no number of seconds above 0, and
// a snapshot folder it cannot write in (made when missing).
std::vector<std::string> headlessProblems(const DefaultsStore& settings);

} // namespace CommandLine
