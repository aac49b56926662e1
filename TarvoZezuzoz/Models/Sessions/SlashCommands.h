#pragma once

// The slash commands the composer offers while a person types one: a catalogue per agent kind and
// the rules for which commands fit what is typed and which one a submit picks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SlashCommands {

struct Command {
    std::string command;
    std::string help;

    friend bool operator==(const Command&, const Command&) = default;
};

// The catalogue of the agent: "codex" has its own, every other agent the Claude Code one.
const std::vector<Command>& catalogue(std::string_view agent);

// The commands to offer for the typed text, in catalogue order: those whose name starts with what
// follows the "/" first, then those that merely contain it. Nothing unless the text starts with "/".
std::vector<Command> matching(std::string_view typed, std::string_view agent);

// The command a submit sends given the highlighted row; none when nothing is to be picked.
std::optional<std::string> chosen(std::string_view typed, const std::vector<Command>& matches, int selected);

} // namespace SlashCommands
