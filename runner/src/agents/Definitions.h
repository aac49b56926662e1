#pragma once
// The agent command lines the runner knows and the user's login shell.
#include <string>
#include <vector>

namespace agents {

// The user's login shell: SHELL, else the user's entry in /etc/passwd, else the first of zsh, bash and sh.
std::string login_shell();

}  // namespace agents

namespace agent_config {

struct Agent {
    std::string name;
    std::string command;
};

// The built-in agents in their fixed order.
std::vector<Agent> load();

}  // namespace agent_config
