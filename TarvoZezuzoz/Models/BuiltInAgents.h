#pragma once

// The agents the app offers while no factory has said which its machines have: their kinds in menu
// order, each with the short name a form's picker shows.

#include <array>
#include <string_view>

struct BuiltInAgent {
    std::string_view kind;
    std::string_view name;
};

inline constexpr std::array builtInAgents{BuiltInAgent{"claude", "Claude"}, BuiltInAgent{"codex", "Codex"}};
