#pragma once
// An agent command line the runner can start in a session, the three built in, what the factory is told
// of one, and the user's login shell every agent runs through.
#include <TarvoKit/Wire/RunnerMachineReports.h>

#include <string>
#include <vector>

namespace agents {

// An agent as "agents" offers it to the factory.
using Advertised = Wire::RunnerAgentOffer;

// How a first prompt is handed to the program: as an argument of its own, after a flag, or never.
struct PromptMode {
    enum class Kind { positional, flag, none };
    Kind kind = Kind::none;
    // The flag's name, for `flag`.
    std::string flag;

    static PromptMode positional() { return {Kind::positional, {}}; }
    static PromptMode with_flag(std::string name) { return {Kind::flag, std::move(name)}; }
    static PromptMode none() { return {Kind::none, {}}; }
    bool operator==(const PromptMode&) const = default;
};

struct Agent {
    // The name the factory asks for; everything that differs between agents is chosen by it.
    std::string id;
    std::string label;
    // Found through the login shell's search path; empty for the plain shell.
    std::string command;
    std::vector<std::string> args;
    PromptMode prompt;
    // The runner's hook settings, connectors and conversation resume: the built-in claude and codex only.
    bool integrated = false;

    bool takes_prompt() const { return prompt.kind != PromptMode::Kind::none; }
    bool operator==(const Agent&) const = default;
};

// How a task's words reach an agent: pasted into its terminal once it shows it is ready (the built-in claude
// and codex, the only agents known to take a bracketed paste as text), on its command line as its prompt mode
// says (the person's own agents), or not at all.
enum class WordsBy { nothing,
                     paste,
                     command_line };
WordsBy words_by(const Agent& agent);

// claude, codex and the plain shell, in that order.
std::vector<Agent> builtins();

Advertised advertised(const Agent& agent);

// SHELL when set and not blank, else the user's shell in /etc/passwd when it exists, else the first of
// /bin/zsh, /bin/bash and /bin/sh that exists. Never fails.
std::string login_shell();

}  // namespace agents
