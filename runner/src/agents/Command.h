#pragma once
// The exact command line of an agent session. Every agent runs through the user's login shell, as an
// interactive login shell that replaces itself with the agent program: the script is fixed text and every
// other word reaches the program as one argument of its own, whatever characters it holds. The built-in
// agents' command lines never hold the task's words, which every user of the machine could read in the
// process list: the runner hands them over through the agent's terminal. An agent of the person's own takes
// them on its command line, as its prompt mode says; its shell reads them from a private file as it starts,
// so that they are on no command line but that agent's own.
#include "agents/Agent.h"
#include "agents/Unattended.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace agents {

namespace resume {
// A new conversation.
struct Fresh {};
// The agent's most recent conversation in the session's folder.
struct Latest {};
// A saved conversation, by its id.
struct Id {
    std::string conversation;
};
}  // namespace resume

using Resume = std::variant<resume::Fresh, resume::Latest, resume::Id>;

// Yes continues the latest conversation, no starts afresh.
Resume resume_of(bool latest);

// Program first: shell, -l, -i, -c, the script, the agent's command, then the resume arguments, `extra`,
// the agent's arguments (and the model), the permission arguments and the images (codex). The plain shell
// is just `shell -l`.
std::vector<std::string> argv(const std::string& shell, const Agent& agent, const Resume& resume,
                              std::vector<std::string> extra, const std::optional<std::string>& model,
                              const std::optional<Unattended>& unattended, const std::vector<std::string>& images);

// `argv` for an agent that takes the task's words on its command line: the shell reads them from the file
// named by TARVO_PROMPT_FILE, deletes it and starts the agent with them last, after the flag in flag mode.
// The plain shell, and an agent that takes no words, get `argv` unchanged.
std::vector<std::string> argv_with_prompt_file(const std::string& shell, const Agent& agent, const Resume& resume,
                                               std::vector<std::string> extra, const std::optional<std::string>& model,
                                               const std::optional<Unattended>& unattended,
                                               const std::vector<std::string>& images);

// `args` without any model choice: --model and -m with the argument after each, and --model=...
std::vector<std::string> without_model(const std::vector<std::string>& args);

}  // namespace agents
