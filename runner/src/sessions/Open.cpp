// Opening a session: the agent and folder checked, ports claimed, the secrets and prompt files written,
// the tmux session created with its environment and options in one tmux command, its record written,
// then attached and its agent let go. The task's words reach a built-in agent through its terminal
// afterwards, and an agent of the person's own on its command line as it starts.
#include "sessions/Sessions.h"

#include "agent_config/AgentConfig.h"
#include "agents/Command.h"
#include "agents/Connectors.h"
#include "base/SecretValues.h"
#include "base/Text.h"
#include "base/TextSpace.h"
#include "sessions/Kept.h"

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
// is written here; the opening's claims remove it when the opening fails later.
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

using Pairs = std::vector<std::pair<std::string, std::string>>;

// What an opening has claimed and written so far, undone newest first unless the opening completes: each
// way out of a failed opening leaves nothing behind, however far it got.
class Claims {
public:
    Claims(Sessions::State& state, const wire::Uuid& id) : m_state(state), m_id(id) {}
    Claims(const Claims&) = delete;
    Claims& operator=(const Claims&) = delete;
    ~Claims() {
        if (m_kept) return;
        if (m_session) (void)m_state.tmux->run(tmux::Command("kill-session").args({"-t", *m_session}));
        if (m_record) remove_kept(m_id);
        if (m_prompt_file) remove_prompt_file(m_id);
        if (m_values) secrets::forget_values(m_id);
        if (m_secrets_file) remove_secrets_file(m_id);
        if (m_ports) {
            std::lock_guard lock(m_state.ports_mutex);
            m_state.ports.erase(m_id);
        }
        // A connector file may be left half written by a failed write, so it goes whether or not one was made.
        if (m_state.hooks) m_state.hooks->remove_session_mcp_config(m_id);
    }

    void ports() { m_ports = true; }
    // Marked before the write: a write that fails half way may leave a file.
    void prompt_file() { m_prompt_file = true; }
    void record() { m_record = true; }
    void secrets_file() { m_secrets_file = true; }
    void secret_values() { m_values = true; }
    void session(std::string name) { m_session = std::move(name); }
    void keep() { m_kept = true; }

private:
    Sessions::State& m_state;
    const wire::Uuid& m_id;
    bool m_ports = false;
    bool m_prompt_file = false;
    bool m_record = false;
    bool m_secrets_file = false;
    bool m_values = false;
    std::optional<std::string> m_session;
    bool m_kept = false;
};

// The saved conversation a resumed session takes up, when there is one for its agent and folder.
std::optional<std::string> resumed_conversation(Sessions::State& state, const OpenRequest& request,
                                                const agents::Agent& agent) {
    if (!request.resume_from || !agent.integrated || request.resume_from->prompt.size() > 8192 ||
        text::trim(request.resume_from->prompt).empty())
        return std::nullopt;
    ResumableLookup lookup;
    {
        std::lock_guard lock(state.resumable_mutex);
        lookup = state.resumable;
    }
    const auto earlier = wire::Uuid::parse(request.resume_from->session);
    std::optional<std::string> conversation;
    if (lookup && earlier) conversation = lookup(*earlier, request.agent, request.cwd);
    if (!conversation)
        spdlog::info("session {}: no saved {} conversation for {} in {}; starting afresh", request.id.text(),
                     request.agent, request.resume_from->session, request.cwd);
    return conversation;
}

// The parts of one opening as its steps make them.
struct Opening {
    const OpenRequest& request;
    const agents::Agent& agent;
    std::string name;
    std::uint64_t started;
    ConnectorSetup connectors;
    std::optional<std::string> conversation;
    tmux::Command create{"new-session"};
    Pairs options;
    Pairs env;
    bool secrets_written = false;
    // How the words in the prompt file reach the agent; nothing when no file was written.
    agents::WordsBy words = agents::WordsBy::nothing;
};

// The tmux session's name, size, folder and the runner's own variables and options. tmux expands the name
// and the folder as formats: they go in as literals of the format language.
void describe_session(const Sessions::State& state, Opening& opening, const fs::path& folder,
                      const std::optional<std::pair<std::uint16_t, std::uint16_t>>& ports) {
    const OpenRequest& request = opening.request;
    tmux::Command& create = opening.create;
    create.args({"-d", "-s"}).format_arg(opening.name);
    create.args({"-x", std::to_string(request.cols), "-y", std::to_string(request.rows), "-c"})
        .format_arg(text::valid_utf8(folder.string()));
    create.args({"-e", "COLORTERM=truecolor", "-e", "TARVO_SESSION_ID=" + request.id.text()});
    if (state.hooks) {
        create.args({"-e", "TARVO_HOOK_SOCKET=" + state.hooks->socket.string()});
        create.args({"-e", "TARVO_RUNNER=" + state.hooks->exe});
    }
    opening.options = {{"@tarvo_agent", request.agent},
                       {"@tarvo_cwd", request.cwd},
                       {"@tarvo_started", std::to_string(opening.started)}};
    if (ports) {
        create.args({"-e", "PORT=" + std::to_string(ports->first), "-e",
                     "TARVO_API_PORT=" + std::to_string(ports->second)});
        opening.options.emplace_back("@tarvo_ports",
                                     std::to_string(ports->first) + " " + std::to_string(ports->second));
    }
    if (request.task) opening.options.emplace_back("@tarvo_task", request.task->text());
    if (opening.conversation) opening.options.emplace_back("@tarvo_resumed", "1");
}

// The secrets and the connectors' variables go to a private file the agent's shell reads; their values are
// kept so that this session's output is still scrubbed after the runner restarts.
errors::Status write_secrets(Opening& opening, Claims& claims) {
    const OpenRequest& request = opening.request;
    const bool has_secrets = request.secrets && !request.secrets->second.empty();
    if (has_secrets) opening.env = request.secrets->second;
    opening.env.insert(opening.env.end(), opening.connectors.env.begin(), opening.connectors.env.end());
    if (!opening.env.empty()) {
        auto written = secrets::env_file(request.id, opening.env);
        if (!written) return written.error();
        claims.secrets_file();
        std::vector<std::string> values;
        for (const auto& pair : opening.env) values.push_back(pair.second);
        if (auto kept = secrets::keep_values(request.id, values); !kept) return kept.error();
        claims.secret_values();
        for (const auto& value : values) secrets::remember(value);
        opening.create.args({"-e", "TARVO_SECRETS_FILE=" + written->string()});
        opening.secrets_written = true;
    }
    if (has_secrets) {
        std::string names;
        for (const auto& pair : request.secrets->second) names += (names.empty() ? "" : " ") + pair.first;
        opening.options.emplace_back("@tarvo_secrets", names);
        opening.options.emplace_back("@tarvo_secrets_repo", request.secrets->first);
    }
    return {};
}

// A prompt is the task's own words: it waits in a private file. A built-in agent gets it through its terminal,
// as plain text, once it is ready, never on a command line that other users can read in the process list; a
// resumed conversation's words go the same way. An agent of the person's own reads it as it came from the
// file onto its own command line as it starts, as its prompt mode says, since only the built-in agents are
// known to take a paste as text.
errors::Status write_prompt(Opening& opening, Claims& claims) {
    const OpenRequest& request = opening.request;
    const std::optional<std::string>& given = opening.conversation ? request.resume_from->prompt : request.prompt;
    const auto by = agents::words_by(opening.agent);
    if (!given || by == agents::WordsBy::nothing) return {};
    const std::string words = by == agents::WordsBy::paste ? pasteable(*given) : *given;
    if (text::is_blank(words)) return {};
    claims.prompt_file();
    auto written = prompt_file(request.id, words);
    if (!written) return written.error();
    opening.words = by;
    if (by == agents::WordsBy::command_line) opening.create.args({"-e", "TARVO_PROMPT_FILE=" + written->string()});
    return {};
}

// The agent's command line, and for a resumed conversation the fresh start it falls back to when the
// resume fails early.
std::pair<std::vector<std::string>, std::optional<Fallback>> agent_command(const Sessions::State& state,
                                                                           Opening& opening) {
    const OpenRequest& request = opening.request;
    const agents::Agent& agent = opening.agent;
    // The runner's hook settings and tool server come first, the session's own connectors after them.
    std::vector<std::string> extra;
    if (agent.integrated && state.hooks && !state.hooks->exe.empty()) extra = state.hooks->agent_args(request.agent);
    extra.insert(extra.end(), std::make_move_iterator(opening.connectors.args.begin()),
                 std::make_move_iterator(opening.connectors.args.end()));
    const auto shell = agents::login_shell();
    const auto builder =
        opening.words == agents::WordsBy::command_line ? agents::argv_with_prompt_file : agents::argv;
    auto fresh = builder(shell, agent, agents::resume_of(request.resume), extra, request.model, request.unattended,
                         request.images);
    std::vector<std::string> command = fresh;
    std::optional<Fallback> fallback;
    if (opening.conversation) {
        spdlog::info("session {}: resuming {} conversation {}", request.id.text(), request.agent,
                     *opening.conversation);
        command = agents::argv(shell, agent, agents::resume::Id{*opening.conversation}, extra, request.model,
                               request.unattended, {});
        Fallback kept;
        kept.argv = opening.secrets_written ? secrets::source_first(fresh) : fresh;
        if (opening.secrets_written) kept.env = opening.env;
        if (request.prompt && agents::words_by(agent) == agents::WordsBy::paste) kept.prompt = pasteable(*request.prompt);
        if (kept.prompt && text::is_blank(*kept.prompt)) kept.prompt.reset();
        kept.until = opening.started + 20000;
        fallback = std::move(kept);
    }
    if (opening.secrets_written) command = secrets::source_first(std::move(command));
    return {std::move(command), std::move(fallback)};
}

// Creates the session, its agent held until its control client is attached (`adopt` lets it go) so that
// its output comes through from the first byte. The agent's process id, when tmux printed it.
errors::Result<std::optional<std::uint32_t>> create_session(const Sessions::State& state, Opening& opening,
                                                            std::vector<std::string> command) {
    tmux::Command& create = opening.create;
    create.args({"-P", "-F", "#{pane_pid}", "--"});
    state.tmux->hold_until_released(create, opening.name, std::move(command));
    create.then("set-option").args({"-w", "-t", opening.name, "window-size", "manual"});
    for (const auto& [option, value] : opening.options) create.then("set-option").args({"-t", opening.name, option, value});
    if (auto server = state.tmux->start_server(); !server) return server.error();
    auto created = state.tmux->run(create);
    if (!created) return created.error();
    const auto lines = text::lines(*created);
    unsigned number = 0;
    if (!lines.empty() && text::parse_u32(text::trim(lines.front()), number)) return std::optional<std::uint32_t>(number);
    return std::optional<std::uint32_t>();
}

}  // namespace

errors::Result<SessionInfo> Sessions::open(OpenRequest request) const {
    const auto agent = agent_config::find(request.agent);
    if (!agent) return errors::Error("unknown agent " + escaped_name(request.agent));
    const fs::path folder = expand_home(request.cwd);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return errors::Error(request.cwd + " is not a directory");

    Claims claims(*m_state, request.id);
    Opening opening{request, *agent, tmux::session_name(request.id), now_ms()};
    if (agent->integrated) {
        auto setup = connector_setup(m_state->hooks.get(), request);
        if (!setup) return setup.error();
        opening.connectors = std::move(*setup);
    }
    opening.conversation = resumed_conversation(*m_state, request, *agent);
    const auto ports = claim_ports(request.id);
    claims.ports();
    describe_session(*m_state, opening, folder, ports);
    if (auto written = write_secrets(opening, claims); !written) return written.error();
    if (auto written = write_prompt(opening, claims); !written) return written.error();
    auto [command, fallback] = agent_command(*m_state, opening);
    auto pid = create_session(*m_state, opening, std::move(command));
    if (!pid) return pid.error();
    claims.session(opening.name);
    stop_point("created");

    // Nothing is let go before it is written down: a runner gone after this finds the session's record.
    Kept record;
    record.started = opening.started;
    const bool pasted = opening.words == agents::WordsBy::paste;
    record.awaits_prompt = pasted;
    claims.record();
    if (auto saved = save_kept(request.id, record); !saved)
        return saved.error().context("writing down the session before its agent starts");
    stop_point("recorded");

    SessionInfo info{request.agent, request.cwd, *pid, request.id, opening.started};
    if (auto adopted = adopt(info, request.task, opening.conversation.has_value(), pasted); !adopted)
        return adopted.error();
    claims.keep();
    if (fallback) {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(request.id);
        if (found != m_state->table.end()) found->second.fallback = std::move(fallback);
    }
    stop_point("let go");
    if (pasted) spawn("handing the agent its prompt", hand_prompt(request.id));
    return info;
}

}  // namespace sessions
