#include "usage/Store.h"

#include <algorithm>

namespace usage {

namespace {

bool has_label(const std::vector<Window>& windows, const std::string& label) {
    return std::any_of(windows.begin(), windows.end(), [&label](const Window& w) { return w.label == label; });
}

// Model-scoped windows (they carry a name) only the usage probe reports; a later status-line reading keeps
// them until they reset.
void keep_scoped_windows(AgentUsage& reading, const AgentUsage& stored, std::uint64_t now) {
    for (const auto& window : stored.windows) {
        const bool live = !window.resetsAt || *window.resetsAt > now;
        if (window.name && live && !has_label(reading.windows, window.label)) reading.windows.push_back(window);
    }
}

}  // namespace

void Store::keep_claude(AgentUsage reading, std::uint64_t now) {
    {
        std::lock_guard lock(m_accounts_mutex);
        if (m_claude) {
            if (!reading.account) reading.account = m_claude->first;
            if (!reading.plan) reading.plan = m_claude->second;
        }
    }
    std::lock_guard lock(m_latest_mutex);
    if (const auto stored = m_latest.find("claude"); stored != m_latest.end()) {
        if (reading.observedAt < stored->second.observedAt) return;
        keep_scoped_windows(reading, stored->second, now);
    }
    m_latest.insert_or_assign("claude", std::move(reading));
}

void Store::keep_codex(AgentUsage reading) {
    if (!reading.account) {
        std::lock_guard lock(m_accounts_mutex);
        if (m_codex) reading.account = m_codex;
    }
    std::lock_guard lock(m_latest_mutex);
    if (const auto stored = m_latest.find("codex"); stored != m_latest.end()) {
        if (stored->second.observedAt > reading.observedAt) return;
        if (!reading.resetCredits) reading.resetCredits = stored->second.resetCredits;
    }
    m_latest.insert_or_assign("codex", std::move(reading));
}

void Store::remember_claude(const SignedIn& signed_in) {
    {
        std::lock_guard lock(m_accounts_mutex);
        m_claude = signed_in;
    }
    std::lock_guard lock(m_latest_mutex);
    if (const auto stored = m_latest.find("claude"); stored != m_latest.end()) {
        stored->second.account = signed_in.first;
        stored->second.plan = signed_in.second;
    }
}

void Store::remember_codex(const Account& account) {
    std::lock_guard lock(m_accounts_mutex);
    m_codex = account;
}

std::map<std::string, AgentUsage> Store::latest() const {
    std::lock_guard lock(m_latest_mutex);
    return m_latest;
}

std::optional<AgentUsage> Store::latest(const std::string& agent) const {
    std::lock_guard lock(m_latest_mutex);
    const auto found = m_latest.find(agent);
    if (found == m_latest.end()) return std::nullopt;
    return found->second;
}

void Store::refresh_now(std::string_view agent) {
    if (agent == "claude")
        refresh_claude.store(true, std::memory_order_release);
    else if (agent == "codex")
        refresh_codex.store(true, std::memory_order_release);
    else
        return;
    wake.raise();
}

void Store::codex_active() {
    scan.store(true, std::memory_order_release);
    ask.store(true, std::memory_order_release);
    wake.raise();
}

}  // namespace usage
