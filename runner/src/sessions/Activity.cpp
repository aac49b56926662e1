#include "sessions/Sessions.h"

namespace sessions {

// The table stays locked while the update is folded in and queued, so one session's updates are applied
// and reported in the order they were stamped.
void Sessions::set_activity(const wire::Uuid& id, const hooks::Activity& activity, std::optional<std::string> detail,
                            std::optional<boost::json::value> prompt,
                            std::optional<boost::json::value> tool_prompt) const {
    const auto update = hooks::update_of(activity);
    std::lock_guard lock(m_state->table_mutex);
    const auto found = m_state->table.find(id);
    if (found == m_state->table.end()) return;
    auto& session = found->second;
    session.activity = hooks::next_state(session.activity, update, std::move(detail), std::move(prompt),
                                         std::move(tool_prompt), wire::Activity::next_at());
    m_state->outbox->emit(wire::RunnerMessage(wire::message::SessionActivity{id, wire_activity(*session.activity)}));
}

void Sessions::show_lock_wait(const wire::Uuid& id, const std::string& lock, const LockUpdate& update) const {
    std::lock_guard guard(m_state->table_mutex);
    const auto found = m_state->table.find(id);
    if (found == m_state->table.end()) return;
    const auto& kept = found->second.activity;
    // Cleared without an activity of the agent's own: nothing was shown that needs putting back.
    if (!kept && std::holds_alternative<LockCleared>(update)) return;
    wire::Activity shown = kept ? wire_activity(*kept) : wire::Activity{};
    shown.at = wire::Activity::next_at();
    if (const auto* waiting = std::get_if<LockWaiting>(&update)) {
        shown.state = wire::AgentState::working;
        shown.step = waiting->line;
    } else if (std::holds_alternative<LockGranted>(update) && !shown.message && !shown.step) {
        shown.step = "Got " + lock;
    }
    m_state->outbox->emit(wire::RunnerMessage(wire::message::SessionActivity{id, std::move(shown)}));
}

}  // namespace sessions
