#pragma once

// The settings of one live machine as its owner edits them: the draft seeded once from the
// machine's saved settings, what its controls read, the checks it passes before anything is sent,
// and the one "machine.settings" message a save sends. The factory decides what the settings do;
// these rules only shape what is sent.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/ClientMessageSettings.h>
#include <TarvoKit/Wire/Machines.h>

#include <QTimeZone>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace MachineSettingsRules {

using TimePoint = std::chrono::system_clock::time_point;

// What a pause stops.
enum class PauseScope { newWork, everything };
// How long a pause that starts with a save lasts.
enum class PauseLength { hour, tonight, untilResumed };

inline constexpr std::uint32_t mostSessions = 16;
inline constexpr double lowestLoadCap = 0.3;
inline constexpr double highestLoadCap = 1.0;
inline constexpr double lowestSliderCap = 0.3;
inline constexpr double highestSliderCap = 1.0;
inline constexpr double capStep = 0.05;
// A cap switched on starts here.
inline constexpr double capSwitchedOn = 0.8;
inline constexpr std::size_t longestTag = 32;
inline constexpr std::size_t mostTags = 20;

// The raw value and picker label of each case, and the case of exactly that text.
std::string_view raw(PauseScope scope);
std::string_view raw(PauseLength length);
std::optional<PauseScope> pauseScopeFromRaw(std::string_view text);
std::optional<PauseLength> pauseLengthFromRaw(std::string_view text);

// The owner's copy of the settings, edited until it is saved.
struct SettingsDraft {
    bool automatic = true;
    std::uint32_t capacity = 2;
    std::uint32_t teamSlots = 0;
    bool lendIdle = false;
    double loadCap = 0.85;
    bool paused = false;
    PauseScope pauseScope = PauseScope::newWork;
    std::optional<double> sessionCap;
    std::optional<double> weeklyCap;
    // One entry per agent name.
    std::map<std::string, Wire::AgentCap> agentCaps;
    bool teamOnly = false;
    std::set<std::string> hiddenTags;
    std::vector<std::string> extraTags;
    std::string newTag;
    PauseLength pauseFor = PauseLength::untilResumed;
    bool handOff = true;

    friend bool operator==(const SettingsDraft&, const SettingsDraft&) = default;
};

// The draft as a sheet opens on the machine: its saved settings, the defaults where it has none,
// and every reporting agent that has no caps of its own starting from the machine-wide caps.
// Saved caps that name one agent twice keep the first of them.
SettingsDraft seed(const Wire::Machine& machine);

// Load per core, 0 to 1; none before the machine reported its health.
std::optional<double> machineLoad(const Wire::Machine& machine);
// The sessions that bound the team slots: the machine's own count (1 when unknown) while it works
// its count out, else the fixed count.
std::uint32_t sessionBound(const SettingsDraft& draft, const Wire::Machine& machine);
// "Sessions at once" while the count is worked out: "2 (from 8 cores)".
std::string automaticSessionsText(const Wire::Machine& machine);
std::string teamSlotsText(std::uint32_t teamSlots);
// "85% CPU"
std::string loadCapText(double loadCap);
// "Load right now: 42%", with " · not taking teammates' work" at or above the cap.
std::string loadLineText(double load, double loadCap);
bool loadOverCap(double load, double loadCap);

// Already paused by a save before this one, and paused for everything.
bool alreadyPaused(const Wire::Machine& machine);
bool alreadyPausedForEverything(const Wire::Machine& machine);
// Tasks of teammates worked on this machine by a session other than a reviewer, in list order.
std::vector<ZezuzozTask> teammatesTasks(const std::vector<ZezuzozTask>& tasks, const Wire::Machine& machine);
// The hand-off checkbox: "Hand off Mira's task (T-1)", "Hand off 3 teammates' tasks (T-1, T-2, T-3)".
std::string handOffLabel(const std::vector<ZezuzozTask>& teammates);
std::string pauseHelp(const SettingsDraft& draft, const Wire::Machine& machine, bool hasTeammates);
// Milliseconds since 1970 at which a pause starting `now` ends; none until resumed. "Until tomorrow"
// always ends at 08:00 on the next calendar day in `zone`, even when saved before 08:00.
std::optional<std::uint64_t> pauseEnd(PauseLength length, TimePoint now, const QTimeZone& zone);

// Own tags: the typed text trimmed of spaces and tabs and lowercased when it may be added, else none.
std::optional<std::string> cleanedTag(std::string_view typed, const std::vector<std::string>& extraTags);
// Why the typed text cannot be added; none while it can, or while nothing is typed.
std::optional<std::string> tagRefusal(std::string_view typed, const std::vector<std::string>& extraTags);
// Adds the cleaned tag once and empties the field; a refused tag leaves both as they are.
void addTag(SettingsDraft& draft);
void removeTag(SettingsDraft& draft, std::string_view tag);
// Hides a detected tag, or shows it again.
void toggleHidden(SettingsDraft& draft, const std::string& tag);

// A problem that keeps the draft from being sent, with the control it concerns and the words shown.
struct Problem {
    enum class Field { sessions, teamSlots, loadCap, caps, tags };
    Field field;
    std::string text;
    friend bool operator==(const Problem&, const Problem&) = default;
};
// Every problem of the draft against the machine as it is now, in the order of the sheet.
std::vector<Problem> problems(const SettingsDraft& draft, const Wire::Machine& machine);

// True only when the save pauses everything anew with teammates' tasks here and the box ticked.
bool handsOff(const SettingsDraft& draft, const Wire::Machine& machine, bool hasTeammates);
// The whole settings record the draft stands for, a pause starting `now` included.
Wire::MachineSettings settings(const SettingsDraft& draft, const Wire::Machine& machine, TimePoint now,
                               const QTimeZone& zone);
// The one message a save sends.
Wire::ClientMessageMachineSettings message(const SettingsDraft& draft, const Wire::Machine& machine,
                                           bool hasTeammates, TimePoint now, const QTimeZone& zone);

// Plan limits.

// The account's session window ("5h") and its whole-account week window ("7d" without a name).
std::optional<Wire::UsageReading> sessionReading(const Wire::AgentUsage& usage);
std::optional<Wire::UsageReading> weekReading(const Wire::AgentUsage& usage);
// The caps of one agent; an agent without an entry has none.
Wire::AgentCap capsOf(const SettingsDraft& draft, const std::string& agent);
void setSessionCap(SettingsDraft& draft, const std::string& agent, std::optional<double> cap);
void setWeeklyCap(SettingsDraft& draft, const std::string& agent, std::optional<double> cap);
// The whole percent of a cap or share: 0.8 gives 80.
int wholePercent(double fraction);
// A slider position for a cap, in steps of 0.05 and kept inside the slider's range.
double sliderCap(double cap);
// A cap is reached when it is present and at most the share used.
bool capReached(std::optional<double> cap, double used);
// "No cap" or "80%" for a machine-wide cap row.
std::string machineCapText(std::optional<double> cap);
// "No limit" or "Stop at 80%" for a cap against a reading.
std::string readingCapText(std::optional<double> cap);
// The line under a reading's bar, `resetsAt` as the reading's reset time.
std::string readingStatus(std::optional<double> cap, double used, std::string_view resetsAt);
std::string teamOnlyFootnote(bool teamOnly);

// The summary card: one line per capped account with a matching reading, and its headline.
std::vector<std::string> summaryLines(const SettingsDraft& draft, const Wire::Machine& machine);
std::string summaryHeadline(const SettingsDraft& draft, const Wire::Machine& machine);

// Tags the machine's runner detected, in its order.
std::vector<std::string> detectedTags(const Wire::Machine& machine);

} // namespace MachineSettingsRules
