#include "sessions/Sessions.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace sessions {

std::uint64_t next_activity_at() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return next_activity_at(millis < 0 ? 0 : static_cast<std::uint64_t>(millis));
}

std::uint64_t next_activity_at(std::uint64_t now) {
    static std::atomic<std::uint64_t> last{0};
    std::uint64_t previous = last.load();
    std::uint64_t at = 0;
    do {
        at = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, at));
    return at;
}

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
                                         std::move(tool_prompt), next_activity_at());
    m_state->outbox->emit(wire::RunnerMessage(wire::message::SessionActivity{id.text(), wire_activity(*session.activity)}));
}

void Sessions::settle_question(const wire::Uuid& id) const {
    std::lock_guard lock(m_state->table_mutex);
    const auto found = m_state->table.find(id);
    if (found == m_state->table.end() || !found->second.activity) return;
    auto& activity = *found->second.activity;
    // The tool call it asked about is answered too: a later "needs your permission" must not ask it again.
    activity.pending.reset();
    if (!activity.question) return;
    activity.question.reset();
    activity.at = next_activity_at();
    m_state->outbox->emit(wire::RunnerMessage(wire::message::SessionActivity{id.text(), wire_activity(activity)}));
}

void Sessions::show_lock_wait(const wire::Uuid& id, const std::string& lock, const LockUpdate& update) const {
    std::lock_guard guard(m_state->table_mutex);
    const auto found = m_state->table.find(id);
    if (found == m_state->table.end()) return;
    const auto& kept = found->second.activity;
    // Cleared without an activity of the agent's own: nothing was shown that needs putting back.
    if (!kept && std::holds_alternative<LockCleared>(update)) return;
    Wire::Activity shown = kept ? wire_activity(*kept) : Wire::Activity{};
    shown.at = next_activity_at();
    if (const auto* waiting = std::get_if<LockWaiting>(&update)) {
        shown.state = Wire::AgentState::working;
        shown.step = waiting->line;
    } else if (std::holds_alternative<LockGranted>(update) && !shown.message && !shown.step) {
        shown.step = "Got " + lock;
    }
    m_state->outbox->emit(wire::RunnerMessage(wire::message::SessionActivity{id.text(), std::move(shown)}));
}

}  // namespace sessions
