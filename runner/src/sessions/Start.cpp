// Taking back, at start-up, the sessions that outlived the previous runner process in its tmux server.
#include "sessions/Sessions.h"

#include "base/SecretValues.h"
#include "base/Text.h"
#include "secrets/Scrubber.h"
#include "sessions/Kept.h"
#include "tmux/Tmux.h"

#include <chrono>
#include <set>
#include <spdlog/spdlog.h>
#include <string>
#include <thread>
#include <vector>

namespace sessions {

namespace {

// Connector files of sessions that did not survive, left behind by a runner that crashed: they hold secrets
// nobody needs any more.
void sweep_connector_files(const Sessions& sessions, const std::set<wire::Uuid>& live) {
    if (const auto& hooks = sessions.state()->hooks) (void)hooks->sweep_session_mcp_configs(live);
}

// A session whose runner went before it let the agent start: the factory was never told it opened and may
// have given its work elsewhere, so the agent never starts with its old prompt. It is ended and reported
// as failed to open.
void end_unopened(Sessions::State& state, const wire::Uuid& id, const std::string& name) {
    (void)state.tmux->run(tmux::Command("kill-session").args({"-t", name}));
    remove_secrets_file(id);
    secrets::forget_values(id);
    Wire::SessionEnd record;
    record.id = id.text();
    record.cause = Wire::EndCause::unknown;
    record.detail = "failed to open: the runner stopped before the agent started";
    record.at = now_ms();
    spdlog::warn("session {} never started: the runner that opened it stopped first; ended it", id.text());
    report_end(state, std::move(record));
}

// The listing of a server whose left clients were just ended. One that was told to end while they held it
// up goes now, and answers "server exited unexpectedly" until it has gone.
errors::Result<std::vector<tmux::Existing>> list_once_settled(const tmux::Tmux& tmux) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        auto rows = tmux.list();
        const bool going = !rows && rows.error().message().find("server exited unexpectedly") != std::string::npos;
        if (!going || std::chrono::steady_clock::now() >= deadline) return rows;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::set<wire::Uuid> live_ids(const Sessions& sessions) {
    std::set<wire::Uuid> live;
    for (const auto& session : sessions.list()) live.insert(session.id);
    return live;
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
    const auto left = state.tmux->end_left_clients();
    if (left > 0)
        spdlog::warn("ended {} tmux control client(s) that a stopped runner left on {}", left,
                     state.tmux->socket().string());
    state.tmux->detach_control_clients();
    auto rows = left > 0 ? list_once_settled(*state.tmux) : state.tmux->list();
    if (!rows) return rows.error();
    for (const auto& row : *rows) {
        const auto id = tmux::session_id(row.name);
        if (!id) continue;
        if (row.held) {
            end_unopened(state, *id, row.name);
            continue;
        }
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
        sessions.restore(*id);
        spdlog::info("reattached to session {}", id->text());
    }
    const auto live = live_ids(sessions);
    sweep_connector_files(sessions, live);
    // What a session ended while no runner ran had kept is over with it.
    sweep_kept(live);
    return sessions;
}

}  // namespace sessions
