// Taking back, at start-up, the sessions that outlived the previous runner process in its tmux server.
#include "sessions/Sessions.h"

#include "base/SecretValues.h"
#include "base/Text.h"

#include <chrono>
#include <spdlog/spdlog.h>
#include <thread>

namespace sessions {

namespace {

// Connector files of sessions that did not survive, left behind by a runner that crashed: they hold secrets
// nobody needs any more.
void sweep_connector_files(const Sessions& sessions) {
    const auto& hooks = sessions.state()->hooks;
    if (!hooks) return;
    std::set<wire::Uuid> live;
    for (const auto& session : sessions.list()) live.insert(session.id);
    (void)hooks->sweep_session_mcp_configs(live);
}

}  // namespace

errors::Result<Sessions> Sessions::start(std::shared_ptr<connection::Sender> outbox, std::shared_ptr<tmux::Tmux> tmux,
                                         std::shared_ptr<hooks::Hooks> hooks, boost::asio::any_io_executor executor,
                                         events::ParserFactory parsers, LeftoverCleanup leftovers) {
    Sessions sessions(std::move(outbox), std::move(tmux), std::move(hooks), std::move(executor), std::move(parsers),
                      std::move(leftovers));
    auto& state = *sessions.m_state;
    if (state.tmux->recover_socket()) {
        spdlog::info("asked the tmux server to recreate its deleted socket");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    state.tmux->detach_control_clients();
    auto rows = state.tmux->list();
    if (!rows) return rows.error();
    for (const auto& row : *rows) {
        const auto id = tmux::session_id(row.name);
        if (!id) continue;
        const SessionInfo info{row.agent, row.cwd, row.pane_pid, *id, row.started};
        if (auto adopted = sessions.adopt(info, row.task, row.resumed); !adopted) {
            spdlog::warn("could not reattach to {}: {}", row.name, adopted.error().chain());
            continue;
        }
        if (row.ports) {
            std::lock_guard lock(state.ports_mutex);
            state.ports[*id] = *row.ports;
        }
        // The values this session's output is scrubbed of, kept beside its secrets file.
        for (auto& value : secrets::kept_values(*id)) secrets::remember(std::move(value));
        if (row.task) {
            const auto show = tmux::Command("show-options").args({"-v", "-t", row.name, "@tarvo_secrets_repo"});
            auto repo = state.tmux->run(show);
            if (repo) {
                const std::string trimmed(text::trim(*repo));
                if (!trimmed.empty()) {
                    std::lock_guard lock(state.secrets_mutex);
                    state.secrets.push_back({row.task->task, trimmed});
                }
            }
        }
        spdlog::info("reattached to session {}", id->text());
    }
    sweep_connector_files(sessions);
    return sessions;
}

}  // namespace sessions
