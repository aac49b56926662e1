// What a session's take-back restores, written down as it changes and put back when the next runner takes
// the session back.
#include "sessions/Sessions.h"

#include "hooks/Permission.h"
#include "runtime/Blocking.h"
#include "sessions/Kept.h"

#include <spdlog/spdlog.h>

namespace sessions {

void Sessions::keep(const wire::Uuid& id) const {
    std::lock_guard writing(m_state->keep_mutex);
    Kept kept;
    {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found == m_state->table.end()) {
            remove_kept(id);
            return;
        }
        kept.activity = found->second.activity;
        kept.started = found->second.started;
        kept.awaits_prompt = found->second.awaits_prompt;
    }
    {
        std::lock_guard lock(m_state->streams.mutex);
        const auto found = m_state->streams.streams.find(id);
        if (found != m_state->streams.streams.end()) {
            kept.transcript = found->second.path();
            kept.prompt = found->second.open_prompt_event();
        }
    }
    if (auto saved = save_kept(id, kept); !saved)
        spdlog::warn("session {}: could not keep its state for a restart: {}", id.text(), saved.error().chain());
}

boost::asio::awaitable<void> Sessions::keep_soon(wire::Uuid id) const {
    auto write = [sessions = *this, id] {
        sessions.keep(id);
        return true;
    };
    co_await runtime::blocking(std::move(write));
}

void Sessions::restore(const wire::Uuid& id) const {
    auto kept = load_kept(id);
    if (!kept) return;
    std::string agent;
    {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found == m_state->table.end()) return;
        agent = found->second.agent;
    }
    const bool asks = kept->prompt || (kept->activity && kept->activity->question);
    const bool showing = asks && hooks::shows_menu(screen_lines(id, kMenuLines));
    if (kept->activity) {
        if (!showing) kept->activity->question.reset();
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found != m_state->table.end()) found->second.activity = std::move(kept->activity);
    }
    if (kept->transcript) set_transcript(id, agent, *kept->transcript);
    if (kept->prompt && showing && ensure_stream(id)) {
        std::lock_guard lock(m_state->streams.mutex);
        const auto found = m_state->streams.streams.find(id);
        if (found != m_state->streams.streams.end()) {
            // What the transcript holds comes first, as it did before: the prompt is the newest event.
            (void)found->second.poll();
            (void)found->second.reopen_prompt(std::move(*kept->prompt));
            spdlog::info("session {}: waits again on prompt {}", id.text(), *found->second.open_prompt_id());
        }
    }
}

}  // namespace sessions
