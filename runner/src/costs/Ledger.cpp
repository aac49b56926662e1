#include "costs/Ledger.h"

#include <algorithm>
#include <cmath>

namespace costs {

namespace {

std::optional<double> larger(const std::optional<double>& a, const std::optional<double>& b) {
    if (a && b) return std::max(*a, *b);
    return a ? a : b;
}

std::optional<std::uint64_t> larger(const std::optional<std::uint64_t>& a, const std::optional<std::uint64_t>& b) {
    if (a && b) return std::max(*a, *b);
    return a ? a : b;
}

template <class T>
std::optional<T> sum(const std::optional<T>& a, const std::optional<T>& b) {
    if (a && b) return *a + *b;
    return a ? a : b;
}

long long ten_thousandths(double usd) { return std::llround(usd * 10'000); }

std::uint64_t tokens(const Wire::SessionCost& r) { return r.inputTokens + r.outputTokens + r.cacheReadTokens + r.cacheWriteTokens; }

}  // namespace

bool differs(const Wire::SessionCost& a, const Wire::SessionCost& b) {
    if (a.costUsd.has_value() != b.costUsd.has_value()) return true;
    if (a.costUsd && ten_thousandths(*a.costUsd) != ten_thousandths(*b.costUsd)) return true;
    return a.inputTokens != b.inputTokens || a.outputTokens != b.outputTokens ||
           a.cacheReadTokens != b.cacheReadTokens || a.cacheWriteTokens != b.cacheWriteTokens || a.model != b.model;
}

Wire::SessionCost added(const Wire::SessionCost& closed, const Wire::SessionCost& current) {
    Wire::SessionCost out = current;
    out.costUsd = sum(closed.costUsd, current.costUsd);
    out.inputTokens += closed.inputTokens;
    out.outputTokens += closed.outputTokens;
    out.cacheReadTokens += closed.cacheReadTokens;
    out.cacheWriteTokens += closed.cacheWriteTokens;
    out.durationMs = sum(closed.durationMs, current.durationMs);
    out.observedAt = std::max(closed.observedAt, current.observedAt);
    if (!out.model) out.model = closed.model;
    return out;
}

Wire::SessionCost merged(const Wire::SessionCost& old, const Wire::SessionCost& fresh) {
    Wire::SessionCost out = fresh;
    out.costUsd = larger(old.costUsd, fresh.costUsd);
    out.durationMs = larger(old.durationMs, fresh.durationMs);
    out.inputTokens = std::max(old.inputTokens, fresh.inputTokens);
    out.outputTokens = std::max(old.outputTokens, fresh.outputTokens);
    out.cacheReadTokens = std::max(old.cacheReadTokens, fresh.cacheReadTokens);
    out.cacheWriteTokens = std::max(old.cacheWriteTokens, fresh.cacheWriteTokens);
    out.observedAt = std::max(old.observedAt, fresh.observedAt);
    if (!out.model) out.model = old.model;
    return out;
}

bool dropped(const Wire::SessionCost& old, const Wire::SessionCost& fresh) {
    if (old.costUsd && fresh.costUsd && *fresh.costUsd < *old.costUsd) return true;
    // A reading without counts (only a cost) says nothing about them.
    return tokens(fresh) > 0 && tokens(fresh) < tokens(old);
}

Wire::SessionCost Ledger::Entry::total() const { return closed ? added(*closed, current) : current; }

void Ledger::keep(Wire::SessionCost reading) {
    std::lock_guard lock(m_mutex);
    // The runner's own readings always name a session by its id.
    const auto session = wire::Uuid::parse(reading.session);
    if (!session) return;
    const auto found = m_latest.find(*session);
    if (found == m_latest.end()) {
        m_latest.emplace(*session, Entry{std::nullopt, std::move(reading)});
        return;
    }
    Entry& entry = found->second;
    if (dropped(entry.current, reading)) {
        entry.closed = entry.total();
        if (!reading.model) reading.model = entry.current.model;
        entry.current = std::move(reading);
    } else {
        entry.current = merged(entry.current, reading);
    }
}

std::optional<Wire::SessionCost> Ledger::latest(const wire::Uuid& session) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_latest.find(session);
    if (found == m_latest.end()) return std::nullopt;
    return found->second.total();
}

std::optional<std::filesystem::path> Ledger::rollout(const wire::Uuid& session) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_rollouts.find(session);
    if (found == m_rollouts.end()) return std::nullopt;
    return found->second;
}

void Ledger::set_rollout(const wire::Uuid& session, std::filesystem::path path) {
    std::lock_guard lock(m_mutex);
    m_rollouts.insert_or_assign(session, std::move(path));
}

std::vector<Wire::SessionCost> Ledger::due(const std::set<wire::Uuid>& live, bool force, std::uint64_t now) {
    std::lock_guard lock(m_mutex);
    const auto gone = [&live](const auto& entry) { return !live.contains(entry.first); };
    std::erase_if(m_latest, gone);
    std::erase_if(m_sent, gone);
    std::erase_if(m_rollouts, gone);
    std::vector<Wire::SessionCost> out;
    for (const auto& [session, entry] : m_latest) {
        auto reading = entry.total();
        const auto last = m_sent.find(session);
        const bool send = force || last == m_sent.end() ||
                          (differs(reading, last->second.reading) && (now > last->second.at ? now - last->second.at : 0) >= kSendGap);
        if (!send) continue;
        m_sent.insert_or_assign(session, Sent{reading, now});
        out.push_back(std::move(reading));
    }
    return out;
}

std::optional<Wire::SessionCost> Ledger::take(const wire::Uuid& session) {
    std::lock_guard lock(m_mutex);
    m_sent.erase(session);
    m_rollouts.erase(session);
    const auto found = m_latest.find(session);
    if (found == m_latest.end()) return std::nullopt;
    auto total = found->second.total();
    m_latest.erase(found);
    return total;
}

}  // namespace costs
