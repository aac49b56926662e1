// Opening a session: the agent and folder checked, ports claimed, the secrets and prompt files written,
// the tmux session created with its environment and options in one tmux command, then attached.
#include "sessions/Sessions.h"

#include "agent_config/AgentConfig.h"
#include "agents/Command.h"
#include "agents/Connectors.h"
#include "base/SecretValues.h"
#include "base/Text.h"
#include "base/TextSpace.h"

#include <iterator>
#include <spdlog/spdlog.h>

namespace fs = std::filesystem;

namespace sessions {

namespace {

std::string escaped_name(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u{%x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += code;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The arguments and secret variables that hand an integrated agent its connectors. Claude's connector file
// is written here; the caller removes it when the opening fails later.
struct ConnectorSetup {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
};

errors::Result<ConnectorSetup> connector_setup(const hooks::Hooks* hooks, const OpenRequest& request) {
    if (auto checked = agents::check_connectors(request.connectors); !checked) return checked.error();
    if (request.agent != "claude")
        return ConnectorSetup{agents::connector_args(request.agent, std::nullopt, request.connectors),
                              request.agent == "codex" ? agents::codex_connector_env(request.connectors)
                                                       : std::vector<std::pair<std::string, std::string>>{}};
    if (hooks == nullptr) {
        if (request.connectors.empty()) return ConnectorSetup{};
        return errors::Error("the runner's agent files aren't set up, so the session's connectors have nowhere to go");
    }
    auto file = hooks->write_session_mcp_config(request.id, request.connectors);
    if (!file) return file.error();
    return ConnectorSetup{agents::connector_args(request.agent, *file, request.connectors), {}};
}

void drop_connector_file(const Sessions::State& state, const wire::Uuid& id) {
    if (state.hooks) state.hooks->remove_session_mcp_config(id);
}

}  // namespace

errors::Result<SessionInfo> Sessions::open(OpenRequest request) const {
    const auto agent = agent_config::find(request.agent);
    if (!agent) return errors::Error("unknown agent " + escaped_name(request.agent));
    const fs::path folder = expand_home(request.cwd);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return errors::Error(request.cwd + " is not a directory");
    ConnectorSetup connectors;
    if (agent->integrated) {
        auto setup = connector_setup(m_state->hooks.get(), request);
        if (!setup) {
            drop_connector_file(*m_state, request.id);
            return setup.error();
        }
        connectors = std::move(*setup);
    }
    const std::string name = tmux::session_name(request.id);
    const std::uint64_t started = now_ms();

    std::optional<std::string> conversation;
    if (request.resume_from && agent->integrated && request.resume_from->prompt.size() <= 8192 &&
        !text::trim(request.resume_from->prompt).empty()) {
        ResumableLookup lookup;
        {
            std::lock_guard lock(m_state->resumable_mutex);
            lookup = m_state->resumable;
        }
        const auto earlier = wire::Uuid::parse(request.resume_from->session);
        if (lookup && earlier) conversation = lookup(*earlier, request.agent, request.cwd);
        if (!conversation)
            spdlog::info("session {}: no saved {} conversation for {} in {}; starting afresh", request.id.text(),
                         request.agent, request.resume_from->session, request.cwd);
    }

    const auto release = [&] {
        std::lock_guard lock(m_state->ports_mutex);
        m_state->ports.erase(request.id);
        drop_connector_file(*m_state, request.id);
    };
    const auto ports = claim_ports(request.id);
    const auto folder_text = text::valid_utf8(folder.string());
    // tmux expands the name and the folder as formats: they go in as literals of the format language.
    tmux::Command create("new-session");
    create.args({"-d", "-s"}).format_arg(name);
    create.args({"-x", std::to_string(request.cols), "-y", std::to_string(request.rows), "-c"}).format_arg(folder_text);
    create.args({"-e", "COLORTERM=truecolor", "-e", "TARVO_SESSION_ID=" + request.id.text()});
    if (m_state->hooks) {
        create.args({"-e", "TARVO_HOOK_SOCKET=" + m_state->hooks->socket.string()});
        create.args({"-e", "TARVO_RUNNER=" + m_state->hooks->exe});
    }
    std::vector<std::pair<std::string, std::string>> options{
        {"@tarvo_agent", request.agent}, {"@tarvo_cwd", request.cwd}, {"@tarvo_started", std::to_string(started)}};
    if (ports) {
        create.args({"-e", "PORT=" + std::to_string(ports->first), "-e",
                     "TARVO_API_PORT=" + std::to_string(ports->second)});
        options.emplace_back("@tarvo_ports", std::to_string(ports->first) + " " + std::to_string(ports->second));
    }
    if (request.task) options.emplace_back("@tarvo_task", request.task->text());
    if (conversation) options.emplace_back("@tarvo_resumed", "1");

    std::vector<std::pair<std::string, std::string>> env;
    const bool has_secrets = request.secrets && !request.secrets->second.empty();
    if (has_secrets) env = request.secrets->second;
    env.insert(env.end(), connectors.env.begin(), connectors.env.end());
    bool secrets_written = false;
    if (!env.empty()) {
        auto written = secrets::env_file(request.id, env);
        if (!written) {
            release();
            return written.error();
        }
        // Kept so that this session's output is still scrubbed after the runner restarts.
        std::vector<std::string> values;
        for (const auto& pair : env) values.push_back(pair.second);
        if (auto kept = secrets::keep_values(request.id, values); !kept) {
            release();
            remove_secrets_file(request.id);
            return kept.error();
        }
        for (const auto& value : values) secrets::remember(value);
        create.args({"-e", "TARVO_SECRETS_FILE=" + written->string()});
        secrets_written = true;
    }
    if (has_secrets) {
        std::string names;
        for (const auto& pair : request.secrets->second) names += (names.empty() ? "" : " ") + pair.first;
        options.emplace_back("@tarvo_secrets", names);
        options.emplace_back("@tarvo_secrets_repo", request.secrets->first);
    }

    const bool prompt_in_file = request.prompt && request.prompt->size() > 1024 && agent->takes_prompt() &&
                                !text::is_blank(*request.prompt);
    if (prompt_in_file && !conversation) {
        auto written = prompt_file(request.id, *request.prompt);
        if (!written) {
            release();
            remove_secrets_file(request.id);
            secrets::forget_values(request.id);
            return written.error();
        }
        create.args({"-e", "TARVO_PROMPT_FILE=" + written->string()});
    }
    create.args({"-P", "-F", "#{pane_pid}", "--"});

    // The runner's hook settings and tool server come first, the session's own connectors after them.
    std::vector<std::string> extra;
    if (agent->integrated && m_state->hooks && !m_state->hooks->exe.empty())
        extra = m_state->hooks->agent_args(request.agent);
    extra.insert(extra.end(), std::make_move_iterator(connectors.args.begin()),
                 std::make_move_iterator(connectors.args.end()));
    const auto shell = agents::login_shell();
    auto fresh = prompt_in_file ? agents::argv_with_prompt_file(shell, *agent, request.resume, extra, request.model,
                                                                request.unattended, request.images)
                                : agents::argv(shell, *agent, agents::resume_of(request.resume), extra,
                                               request.model, request.unattended, request.images, request.prompt);
    std::vector<std::string> command = fresh;
    std::optional<Fallback> fallback;
    if (conversation) {
        spdlog::info("session {}: resuming {} conversation {}", request.id.text(), request.agent, *conversation);
        command = agents::argv(shell, *agent, agents::resume::Id{*conversation}, extra, request.model,
                               request.unattended, {}, request.resume_from->prompt);
        Fallback kept;
        kept.argv = secrets_written ? secrets::source_first(fresh) : fresh;
        if (secrets_written) kept.env = env;
        if (prompt_in_file) kept.prompt = request.prompt;
        kept.until = started + 20000;
        fallback = std::move(kept);
    }
    if (secrets_written) command = secrets::source_first(std::move(command));
    // The agent starts once the session's control client is attached (`adopt` lets it go), so that its
    // output comes through from the first byte.
    m_state->tmux->hold_until_released(create, name, std::move(command));
    create.then("set-option").args({"-w", "-t", name, "window-size", "manual"});
    for (const auto& [option, value] : options) create.then("set-option").args({"-t", name, option, value});

    auto created = m_state->tmux->run(create);
    if (!created) {
        release();
        remove_secrets_file(request.id);
        secrets::forget_values(request.id);
        return created.error();
    }
    std::optional<std::uint32_t> pid;
    const auto lines = text::lines(*created);
    unsigned number = 0;
    if (!lines.empty() && text::parse_u32(text::trim(lines.front()), number)) pid = number;

    SessionInfo info{request.agent, request.cwd, pid, request.id, started};
    if (auto adopted = adopt(info, request.task, conversation.has_value()); !adopted) {
        (void)m_state->tmux->run(tmux::Command("kill-session").args({"-t", name}));
        release();
        remove_secrets_file(request.id);
        secrets::forget_values(request.id);
        return adopted.error();
    }
    if (fallback) {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(request.id);
        if (found != m_state->table.end()) found->second.fallback = std::move(fallback);
    }
    return info;
}

}  // namespace sessions
