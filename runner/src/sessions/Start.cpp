// Taking back, at start-up, the sessions that outlived the previous runner process in its tmux server.
#include "sessions/Sessions.h"

#include "base/SecretValues.h"
#include "base/Text.h"
#include "costs/Rollout.h"
#include "hooks/Transcripts.h"
#include "secrets/Scrubber.h"
#include "sessions/Kept.h"
#include "tmux/Tmux.h"
#include "usage/CodexFiles.h"

#include <boost/json/parse.hpp>
#include <chrono>
#include <fstream>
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

// A session that cannot be followed: its runner went before it let the agent start (the factory was
// never told it opened and may have given its work elsewhere, so the agent never starts with its old
// prompt), or before it wrote the session down, or its prompt was lost. It is ended and reported as failed
// to open.
void end_unopened(Sessions::State& state, const wire::Uuid& id, const std::string& name, std::string_view why) {
    (void)state.tmux->run(tmux::Command("kill-session").args({"-t", name}));
    remove_secrets_file(id);
    remove_prompt_file(id);
    remove_kept(id);
    secrets::forget_values(id);
    Wire::SessionEnd record;
    record.id = id.text();
    record.cause = Wire::EndCause::unknown;
    record.detail = "failed to open: " + std::string(why);
    record.at = now_ms();
    spdlog::warn("session {} {}; ended it", id.text(), why);
    report_end(state, std::move(record));
}

constexpr std::string_view kNeverStarted = "the runner stopped before the agent started";
constexpr std::string_view kNeverWritten = "the runner stopped before it wrote the session down";
constexpr std::string_view kPromptLost = "its prompt was lost before the agent got it";

// The first record of a Claude transcript that names a folder names `folder`.
bool transcript_in(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (int read = 0; read < 20 && std::getline(in, line); ++read) {
        boost::system::error_code unparsed;
        const auto record = boost::json::parse(line, unparsed);
        const auto* cwd = !unparsed && record.is_object() ? record.as_object().if_contains("cwd") : nullptr;
        if (cwd == nullptr || !cwd->is_string()) continue;
        return std::filesystem::path(std::string(cwd->as_string())) == folder;
    }
    return false;
}

// The Claude transcript a session started at `started` (ms) in `folder` writes: of the files in Claude's
// projects changed since the start, the first in `folder`.
std::optional<std::filesystem::path> claude_transcript(const std::filesystem::path& folder, std::uint64_t started) {
    const auto folders = hooks::transcript_folders();
    if (folders.empty()) return std::nullopt;
    const auto opened = std::chrono::system_clock::time_point(std::chrono::milliseconds(started));
    const auto oldest = std::filesystem::file_time_type::clock::now() -
                        (std::chrono::system_clock::now() - opened) - std::chrono::seconds(1);
    std::error_code failed;
    std::filesystem::recursive_directory_iterator it(folders.front(), failed);
    for (; !failed && it != std::filesystem::recursive_directory_iterator(); it.increment(failed)) {
        std::error_code unread;
        if (!it->is_regular_file(unread) || it->path().extension() != ".jsonl") continue;
        const auto changed = it->last_write_time(unread);
        if (unread || changed < oldest) continue;
        if (transcript_in(it->path(), folder)) return it->path();
    }
    return std::nullopt;
}

// For a live session of no record: what its agent's own files say it does. Only a program of no transcript
// (a shell) is followed by what tmux says alone.
std::optional<std::optional<std::filesystem::path>> followable(const tmux::Existing& row) {
    const auto folder = expand_home(row.cwd);
    if (row.agent == "claude") {
        if (auto found = claude_transcript(folder, row.started)) return std::optional(std::move(found));
        return std::nullopt;
    }
    if (row.agent == "codex") {
        if (costs::find_rollout(usage::codex_sessions_dir(), folder, row.started)) return std::optional<std::filesystem::path>();
        return std::nullopt;
    }
    return std::optional<std::filesystem::path>();
}

bool option_set(const tmux::Tmux& tmux, const std::string& name, std::string_view option) {
    auto shown = tmux.run(tmux::Command("show-options").args({"-v", "-t", name, option}));
    return shown && text::trim(*shown) == "1";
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
            end_unopened(state, *id, row.name, kNeverStarted);
            continue;
        }
        const auto kept = load_kept(*id);
        std::optional<std::filesystem::path> transcript;
        if (!kept) {
            auto follow = followable(row);
            if (!follow) {
                end_unopened(state, *id, row.name, kNeverWritten);
                continue;
            }
            transcript = std::move(*follow);
        }
        const bool prompted = option_set(*state.tmux, row.name, kPromptedOption);
        std::error_code ec;
        const auto words = prompt_path(*id);
        const bool awaits = kept && kept->awaits_prompt && !prompted;
        if (awaits && !(words && std::filesystem::exists(*words, ec))) {
            end_unopened(state, *id, row.name, kPromptLost);
            continue;
        }
        if (!awaits) remove_prompt_file(*id);
        const SessionInfo info{row.agent, row.cwd, row.pane_pid, *id, row.started};
        if (auto adopted = sessions.adopt(info, row.task, row.resumed, awaits); !adopted) {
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
        if (transcript) sessions.set_transcript(*id, row.agent, *transcript);
        if (awaits) sessions.spawn("handing the agent its prompt", sessions.hand_prompt(*id));
        // Written down again, as it now stands: a session followed from its files has its record from now on.
        sessions.keep(*id);
        spdlog::info("reattached to session {}", id->text());
    }
    const auto live = live_ids(sessions);
    sweep_connector_files(sessions, live);
    // What a session ended while no runner ran had kept is over with it, and so are the words of an open
    // its runner went before it made the session.
    sweep_kept(live);
    if (const auto words = prompt_path(wire::Uuid::v4())) sweep_session_files(words->parent_path(), live, ".txt");
    return sessions;
}

}  // namespace sessions
