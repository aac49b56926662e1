#include <TarvoZezuzoz/Models/Machines/PauseMenuRules.h>

#include <TarvoZezuzoz/Models/Machines/PauseEndText.h>

namespace PauseMenuRules {

std::vector<Section> sections(bool paused)
{
    if (paused)
        return {{std::nullopt, {Choice::resume}}};
    return {{"Stop taking new work", {Choice::forAnHour, Choice::untilTomorrow, Choice::untilResumed}},
            {std::nullopt, {Choice::handOff}}};
}

bool offers(bool paused, Choice choice)
{
    return (choice == Choice::resume) == paused;
}

std::string title(Choice choice)
{
    switch (choice) {
    case Choice::forAnHour: return "For 1 hour";
    case Choice::untilTomorrow: return "Until tomorrow, 9 AM";
    case Choice::untilResumed: return "Until I resume";
    case Choice::handOff: return "Pause and hand off team work";
    case Choice::resume: return "Resume now";
    }
    return {};
}

std::optional<PauseArguments> pauseArguments(Choice choice, std::chrono::system_clock::time_point now)
{
    switch (choice) {
    case Choice::forAnHour: return PauseArguments{PauseEndText::oneHourFrom(now), false};
    case Choice::untilTomorrow: return PauseArguments{"tomorrow 9 AM", false};
    case Choice::untilResumed: return PauseArguments{std::nullopt, false};
    case Choice::handOff: return PauseArguments{std::nullopt, true};
    case Choice::resume: break;
    }
    return std::nullopt;
}

std::string tooltip(bool paused, const std::string& machineID)
{
    return (paused ? "Resume " : "Pause new work on ") + machineID;
}

} // namespace PauseMenuRules
