#include "agents/Command.h"

#include "agent_sessions/AgentSessions.h"
#include "base/TextSpace.h"

#include <iterator>

namespace agents {

namespace {

constexpr std::size_t kScriptIndex = 4;

// The shell's script: it replaces itself with the agent, the command as $0 and every later word in "$@".
constexpr std::string_view kExecScript = R"sh(exec "$0" "$@")sh";

bool is_claude_or_codex(const Agent& agent) { return agent.id == "claude" || agent.id == "codex"; }

void append(std::vector<std::string>& out, std::vector<std::string> more) {
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

std::vector<std::string> resume_args(const Agent& agent, const Resume& resume) {
    if (std::holds_alternative<resume::Latest>(resume)) {
        if (agent.id == "claude") return {"--continue"};
        if (agent.id == "codex") return {"resume", "--last"};
        return {};
    }
    const auto* saved = std::get_if<resume::Id>(&resume);
    if (saved == nullptr) return {};
    const auto id = agent_sessions::valid_id(saved->conversation);
    if (!id) return {};
    if (agent.id == "claude") return {"--resume", *id};
    if (agent.id == "codex") return {"resume", *id};
    return {};
}

std::vector<std::string> own_args(const Agent& agent, const std::optional<std::string>& model) {
    if (!model || text::is_blank(*model) || !is_claude_or_codex(agent)) return agent.args;
    auto out = without_model(agent.args);
    out.emplace_back("--model");
    out.push_back(*model);
    return out;
}

std::vector<std::string> image_args(const Agent& agent, const std::vector<std::string>& images) {
    if (agent.id != "codex" || images.empty()) return {};
    std::string joined = "--image=";
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (i > 0) joined += ',';
        joined += images[i];
    }
    return {joined};
}

std::vector<std::string> prompt_args(const Agent& agent, const std::optional<std::string>& prompt) {
    if (!prompt || text::is_blank(*prompt)) return {};
    switch (agent.prompt.kind) {
    case PromptMode::Kind::positional:
        return {"--", *prompt};
    case PromptMode::Kind::flag:
        return {agent.prompt.flag, *prompt};
    case PromptMode::Kind::none:
        break;
    }
    return {};
}

std::string single_quoted(std::string_view word) {
    std::string out = "'";
    for (const char c : word) {
        if (c == '\'') out += R"('\'')";
        else out += c;
    }
    out += '\'';
    return out;
}

// Reads the whole prompt file (the "." keeps its trailing line feeds through the command substitution),
// deletes it and starts the agent with the prompt last. Without the file the agent is not started.
std::string prompt_file_script(const Agent& agent) {
    std::string script =
        R"sh(p="$(cat -- "$TARVO_PROMPT_FILE" && printf .)" || { echo "tarvo: the session's prompt file is )sh"
        R"sh(missing; the agent was not started." >&2; exit 66; }; p="${p%.}"; rm -f -- "$TARVO_PROMPT_FILE"; )sh"
        R"sh(exec "$0" "$@" )sh";
    if (agent.prompt.kind == PromptMode::Kind::flag) {
        script += single_quoted(agent.prompt.flag);
        script += ' ';
    } else {
        script += "-- ";
    }
    script += R"("$p")";
    return script;
}

}  // namespace

Resume resume_of(bool latest) {
    if (latest) return resume::Latest{};
    return resume::Fresh{};
}

std::vector<std::string> argv(const std::string& shell, const Agent& agent, const Resume& resume,
                              std::vector<std::string> extra, const std::optional<std::string>& model,
                              const std::optional<Unattended>& unattended, const std::vector<std::string>& images,
                              const std::optional<std::string>& prompt) {
    if (agent.command.empty()) return {shell, "-l"};
    std::vector<std::string> out{shell, "-l", "-i", "-c", std::string(kExecScript), agent.command};
    append(out, resume_args(agent, resume));
    append(out, std::move(extra));
    append(out, own_args(agent, model));
    if (unattended) append(out, permission_args(agent.id, *unattended));
    append(out, image_args(agent, images));
    append(out, prompt_args(agent, prompt));
    return out;
}

std::vector<std::string> argv_with_prompt_file(const std::string& shell, const Agent& agent, bool resume,
                                               std::vector<std::string> extra, const std::optional<std::string>& model,
                                               const std::optional<Unattended>& unattended,
                                               const std::vector<std::string>& images) {
    auto out = argv(shell, agent, resume_of(resume), std::move(extra), model, unattended, images, std::nullopt);
    if (agent.command.empty() || !agent.takes_prompt()) return out;
    out[kScriptIndex] = prompt_file_script(agent);
    return out;
}

std::vector<std::string> without_model(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--model" || args[i] == "-m") {
            ++i;
            continue;
        }
        if (args[i].starts_with("--model=")) continue;
        out.push_back(args[i]);
    }
    return out;
}

}  // namespace agents
