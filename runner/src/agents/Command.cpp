#include "agents/Command.h"

#include "agent_sessions/AgentSessions.h"
#include "base/Text.h"
#include "base/TextSpace.h"

#include <iterator>

namespace agents {

namespace {

// The shell's script: it replaces itself with the agent, the command as $0 and every later word in "$@".
constexpr std::string_view kExecScript = R"sh(exec "$0" "$@")sh";

// The prompt file's script: the words read whole (the "." keeps their trailing line feeds), the file deleted,
// then the agent started with them last. F stands for the flag, quoted, and a space.
constexpr std::string_view kPromptFileScript =
    R"sh(p="$(cat -- "$TARVO_PROMPT_FILE"; printf .)"; p="${p%.}"; rm -f -- "$TARVO_PROMPT_FILE"; exec "$0" "$@" F"$p")sh";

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

}  // namespace

Resume resume_of(bool latest) {
    if (latest) return resume::Latest{};
    return resume::Fresh{};
}

std::vector<std::string> argv(const std::string& shell, const Agent& agent, const Resume& resume,
                              std::vector<std::string> extra, const std::optional<std::string>& model,
                              const std::optional<Unattended>& unattended, const std::vector<std::string>& images) {
    if (agent.command.empty()) return {shell, "-l"};
    std::vector<std::string> out{shell, "-l", "-i", "-c", std::string(kExecScript), agent.command};
    append(out, resume_args(agent, resume));
    append(out, std::move(extra));
    append(out, own_args(agent, model));
    if (unattended) append(out, permission_args(agent.id, *unattended));
    append(out, image_args(agent, images));
    return out;
}

std::vector<std::string> argv_with_prompt_file(const std::string& shell, const Agent& agent, const Resume& resume,
                                               std::vector<std::string> extra, const std::optional<std::string>& model,
                                               const std::optional<Unattended>& unattended,
                                               const std::vector<std::string>& images) {
    auto out = argv(shell, agent, resume, std::move(extra), model, unattended, images);
    if (agent.command.empty() || !agent.takes_prompt()) return out;
    const std::string flag =
        agent.prompt.kind == PromptMode::Kind::flag ? text::shell_quoted(agent.prompt.flag) + " " : std::string();
    std::string script(kPromptFileScript);
    script.replace(script.rfind("F\"$p\""), 1, flag);
    out[4] = std::move(script);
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
