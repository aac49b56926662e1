#pragma once
// The agent definitions a session may start and the command line that starts one: the user's login shell,
// as a login shell, running the agent program with its arguments. Every word handed to the shell is
// single-quoted, so a prompt or a model name can never become shell syntax.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace agent_config {

struct Definition {
    std::string name;
    // The program; empty for the shell agent, which runs the login shell itself.
    std::string program;
    // The built-in integrated agents, claude and codex.
    bool integrated = false;
    bool takes_prompt = false;
};

// The built-in claude, codex and shell agents.
std::optional<Definition> find(std::string_view name);

}  // namespace agent_config

namespace agents {

// The conversation a resumed session continues.
struct Resume {
    std::string conversation;
};

// One word for a POSIX shell: single quotes, a quote inside written as '\''.
std::string shell_quote(std::string_view word);

std::vector<std::string> argv(const std::string& shell, const agent_config::Definition& agent, bool resume,
                              const std::vector<std::string>& extra, const std::optional<std::string>& model,
                              const std::optional<std::string>& prompt);
std::vector<std::string> argv(const std::string& shell, const agent_config::Definition& agent, const Resume& resume,
                              const std::vector<std::string>& extra, const std::optional<std::string>& model,
                              const std::optional<std::string>& prompt);
// The same without the prompt: the shell reads it from $TARVO_PROMPT_FILE, deletes the file and passes
// the text as the last argument.
std::vector<std::string> argv_with_prompt_file(const std::string& shell, const agent_config::Definition& agent,
                                               bool resume, const std::vector<std::string>& extra,
                                               const std::optional<std::string>& model);

}  // namespace agents
