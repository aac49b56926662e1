#include "thumbs/Watched.h"

#include <algorithm>
#include <set>

namespace thumbs {

std::uint16_t clamp_rows(std::uint16_t lines, bool history) {
    const std::uint16_t cap = history ? MAX_ROWS_WITH_HISTORY : MAX_ROWS;
    return std::clamp<std::uint16_t>(lines, 1, cap);
}

std::vector<Wanted> wanted(const std::vector<Watch>& sessions) {
    std::vector<Wanted> out;
    out.reserve(sessions.size());
    for (const Watch& session : sessions)
        if (const auto id = wire::Uuid::parse(session.id)) out.push_back({*id, session.lines, session.history});
    return out;
}

std::vector<wire::Uuid> fresh_ids(const std::vector<std::string>& fresh) {
    std::vector<wire::Uuid> out;
    out.reserve(fresh.size());
    for (const std::string& text : fresh)
        if (const auto id = wire::Uuid::parse(text)) out.push_back(*id);
    return out;
}

void Table::watch(const std::vector<Wanted>& sessions, const std::vector<wire::Uuid>& fresh) {
    std::lock_guard lock(mutex);
    std::map<wire::Uuid, Watched> old;
    if (watches) old = std::move(*watches);
    const std::set<wire::Uuid> renew(fresh.begin(), fresh.end());

    std::map<wire::Uuid, Watched> next;
    const std::size_t taken = std::min(sessions.size(), MAX_WATCHES);
    for (std::size_t i = 0; i < taken; ++i) {
        const Wanted& session = sessions[i];
        Watched entry;
        entry.rows = clamp_rows(session.lines, session.history);
        entry.history = session.history;
        const auto before = old.find(session.id);
        if (before != old.end() && before->second.rows == entry.rows && before->second.history == entry.history &&
            !renew.contains(session.id)) {
            entry.last_hash = before->second.last_hash;
            entry.captured_at = before->second.captured_at;
            entry.seen_output = before->second.seen_output;
        }
        next.insert_or_assign(session.id, entry);
    }
    watches = std::move(next);
}

void Table::clear() {
    std::lock_guard lock(mutex);
    watches.reset();
}

bool is_due(const Watched& watched, Clock::time_point now, std::uint64_t output, bool busy) {
    if (!watched.captured_at) return true;
    const Clock::duration gap = output != watched.seen_output || busy ? ACTIVE_GAP : IDLE_GAP;
    const Clock::duration since = now > *watched.captured_at ? now - *watched.captured_at : Clock::duration::zero();
    return since >= gap;
}

std::vector<Due> Table::select_due(Clock::time_point now, const StateOf& state_of) {
    std::vector<Due> due;
    std::lock_guard lock(mutex);
    if (!watches) return due;
    for (const auto& [id, watched] : *watches) {
        const auto [output, flag] = state_of(id);
        if (flag == 2) continue;
        if (is_due(watched, now, output, flag == 1)) due.push_back({id, watched.rows, watched.history, output});
    }
    return due;
}

bool Table::record(const Due& due, std::uint64_t hash, Clock::time_point now) {
    std::lock_guard lock(mutex);
    if (!watches) return false;
    const auto found = watches->find(due.id);
    if (found == watches->end()) return false;
    Watched& entry = found->second;
    entry.captured_at = now;
    entry.seen_output = due.output;
    const auto previous = entry.last_hash;
    entry.last_hash = hash;
    return previous != hash;
}

}  // namespace thumbs
