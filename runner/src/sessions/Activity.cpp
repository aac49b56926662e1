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
    emit(wire::RunnerMessage(wire::message::SessionActivity{id, wire_activity(*session.activity)}));
}

}  // namespace sessions
