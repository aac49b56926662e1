#pragma once
// The exact command line of an agent session. Every agent runs through the user's login shell, as an
// interactive login shell that replaces itself with the agent program: the script is fixed text and every
// other word reaches the program as one argument of its own, whatever characters it holds. No command line
// holds the task's words, which every user of the machine could read in the process list: the runner hands
// them to the agent through its terminal.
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

// `args` without any model choice: --model and -m with the argument after each, and --model=...
std::vector<std::string> without_model(const std::vector<std::string>& args);

}  // namespace agents
