#pragma once

// The pause menu of one of the local machines: while the machine works, ways to stop it taking new
// work (for an hour, until tomorrow morning, until resumed, or at once with teammates' work handed
// off); while it is paused, only resuming. A pause's end is kept as the text the machine card shows.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace PauseMenuRules {

enum class Choice { forAnHour, untilTomorrow, untilResumed, handOff, resume };

// A group of the menu's items, under its heading when it has one.
struct Section {
    std::optional<std::string> heading;
    std::vector<Choice> choices;
    friend bool operator==(const Section&, const Section&) = default;
};

std::vector<Section> sections(bool paused);
// Whether the menu of a machine paused or not holds the choice.
bool offers(bool paused, Choice choice);
std::string title(Choice choice);

// What a pause choice hands to the machine's pause.
struct PauseArguments {
    // The end as shown; none until resumed by hand.
    std::optional<std::string> until;
    bool handOff = false;
    friend bool operator==(const PauseArguments&, const PauseArguments&) = default;
};
// None for resuming. The hour's pause ends one hour after `now`.
std::optional<PauseArguments> pauseArguments(Choice choice, std::chrono::system_clock::time_point now);

std::string tooltip(bool paused, const std::string& machineID);

} // namespace PauseMenuRules
