#include "agents/Command.h"

#include "agents/Definitions.h"

namespace agent_config {

std::optional<Definition> find(std::string_view name) {
    if (name == "claude") return Definition{"claude", "claude", true, true};
    if (name == "codex") return Definition{"codex", "codex", true, true};
    if (name == "shell") return Definition{"shell", "", false, false};
    return std::nullopt;
}

}  // namespace agent_config

namespace agents {

namespace {

// The agent's words before the prompt.
std::vector<std::string> words(const agent_config::Definition& agent, const std::optional<Resume>& conversation,
                               bool resume, const std::vector<std::string>& extra,
                               const std::optional<std::string>& model) {
    std::vector<std::string> out{agent.program};
    if (agent.name == "codex" && (conversation || resume)) {
        out.emplace_back("resume");
        if (conversation) out.push_back(conversation->conversation);
        else out.emplace_back("--last");
    }
    if (agent.name == "claude" && conversation) {
        out.emplace_back("--resume");
        out.push_back(conversation->conversation);
    } else if (agent.name == "claude" && resume) {
        out.emplace_back("--continue");
    }
    if (model && agent.integrated) {
        out.emplace_back("--model");
        out.push_back(*model);
    }
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

std::string script(const std::vector<std::string>& words, std::string_view last) {
    std::string out = "exec";
    for (const auto& word : words) out += " " + shell_quote(word);
    if (!last.empty()) out += " " + std::string(last);
    return out;
}

std::vector<std::string> build(const std::string& shell, const agent_config::Definition& agent,
                               const std::optional<Resume>& conversation, bool resume,
                               const std::vector<std::string>& extra, const std::optional<std::string>& model,
                               const std::optional<std::string>& prompt) {
    if (agent.program.empty()) return {shell, "-l"};
    auto all = words(agent, conversation, resume, extra, model);
    std::string tail;
    if (prompt && agent.takes_prompt && !prompt->empty()) tail = "-- " + shell_quote(*prompt);
    return {shell, "-l", "-c", script(all, tail)};
}

}  // namespace

std::string shell_quote(std::string_view word) {
    std::string out = "'";
    for (const char c : word) {
        if (c == '\'') out += "'\\''";
        else out.push_back(c);
    }
    out += "'";
    return out;
}

std::vector<std::string> argv(const std::string& shell, const agent_config::Definition& agent, bool resume,
                              const std::vector<std::string>& extra, const std::optional<std::string>& model,
                              const std::optional<std::string>& prompt) {
    return build(shell, agent, std::nullopt, resume, extra, model, prompt);
}

std::vector<std::string> argv(const std::string& shell, const agent_config::Definition& agent, const Resume& resume,
                              const std::vector<std::string>& extra, const std::optional<std::string>& model,
                              const std::optional<std::string>& prompt) {
    return build(shell, agent, resume, false, extra, model, prompt);
}

std::vector<std::string> argv_with_prompt_file(const std::string& shell, const agent_config::Definition& agent,
                                               bool resume, const std::vector<std::string>& extra,
                                               const std::optional<std::string>& model) {
    if (agent.program.empty()) return {shell, "-l"};
    const std::string read =
        "tarvo_prompt=$(cat \"$TARVO_PROMPT_FILE\"); rm -f \"$TARVO_PROMPT_FILE\"; unset TARVO_PROMPT_FILE; ";
    return {shell, "-l", "-c", read + script(words(agent, std::nullopt, resume, extra, model), "-- \"$tarvo_prompt\"")};
}

}  // namespace agents
