#include "usage/Reporter.h"

#include "agent_config/AgentConfig.h"
#include "agents/Agent.h"
#include "runtime/Blocking.h"
#include "usage/Claude.h"
#include "usage/Codex.h"
#include "usage/CodexFiles.h"

#include <cmath>
#include <optional>

namespace usage {

namespace {

constexpr std::uint64_t kAccountEvery = 600'000;
constexpr std::uint64_t kUsageEvery = 300'000;
constexpr std::uint64_t kAskEvery = 300'000;
constexpr std::uint64_t kAskAfterActivity = 60'000;
constexpr std::uint64_t kRepeatEvery = 300'000;

std::uint64_t since(std::uint64_t now, std::uint64_t then) { return now > then ? now - then : 0; }

bool same_account(const std::optional<Account>& a, const std::optional<Account>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->id == b->id && a->email == b->email && a->name == b->name);
}

// Tenths of a percent, halves away from zero.
long long tenths(double percent) { return std::llround(percent * 10); }

bool same_window(const Window& a, const Window& b) {
    if (a.label != b.label || tenths(a.usedPercent) != tenths(b.usedPercent)) return false;
    if (a.resetsAt.has_value() != b.resetsAt.has_value()) return false;
    return !a.resetsAt || *a.resetsAt / 60'000 == *b.resetsAt / 60'000;
}

bool changed(const AgentUsage& reading, const AgentUsage& last) {
    if (reading.plan != last.plan || reading.resetCredits != last.resetCredits) return true;
    if (!same_account(reading.account, last.account) || reading.windows.size() != last.windows.size()) return true;
    for (std::size_t i = 0; i < reading.windows.size(); ++i)
        if (!same_window(reading.windows[i], last.windows[i])) return true;
    return false;
}

std::optional<std::string> command_of(std::string_view agent) {
    if (const auto definition = agent_config::find(agent)) return definition->command;
    return std::nullopt;
}

}  // namespace

bool worth_sending(const AgentUsage& reading, const AgentUsage* last, bool force, bool refreshed) {
    if (force || refreshed || last == nullptr) return true;
    if (changed(reading, *last)) return true;
    return since(reading.observedAt, last->observedAt) >= kRepeatEvery;
}

boost::asio::awaitable<void> Reporter::probe_claude(std::uint64_t now, bool refresh) {
    if (refresh || since(now, m_account_probe) >= kAccountEvery) {
        m_account_probe = now;
        if (const auto signed_in = co_await claude_account()) m_store.remember_claude(*signed_in);
    }
    const bool allowed = m_store.claude_check.load(std::memory_order_acquire);
    if (refresh || (allowed && since(now, m_usage_probe) >= kUsageEvery)) {
        m_usage_probe = now;
        if (auto reading = co_await claude_usage()) m_store.keep_claude(std::move(*reading), now_ms());
    }
}

boost::asio::awaitable<void> Reporter::probe_codex(std::uint64_t now, bool refresh) {
    const auto waited = since(now, m_codex_ask);
    const bool ask = refresh || waited >= kAskEvery ||
                     (m_store.ask.load(std::memory_order_acquire) && waited >= kAskAfterActivity);
    std::optional<AgentUsage> answered;
    if (ask) {
        m_store.ask.store(false, std::memory_order_release);
        m_codex_ask = now;
        if (const auto command = command_of("codex")) answered = co_await ask_codex(*command, m_store);
    }
    if (answered) {
        m_store.scan.store(false, std::memory_order_release);
        m_store.keep_codex(std::move(*answered));
    } else if (m_store.scan.exchange(false, std::memory_order_acq_rel)) {
        auto scan = [] { return scan_codex(codex_sessions_dir()); };
        auto scanned = co_await runtime::blocking(std::move(scan));
        if (scanned) m_store.keep_codex(std::move(*scanned));
    }
}

void Reporter::send(bool force, bool claude_refresh, bool codex_refresh) {
    protocol::outbound::Usage message;
    for (auto& [agent, reading] : m_store.latest()) {
        const auto last = m_sent.find(agent);
        const bool refreshed = (agent == "claude" && claude_refresh) || (agent == "codex" && codex_refresh);
        if (!worth_sending(reading, last == m_sent.end() ? nullptr : &last->second, force, refreshed)) continue;
        m_sent.insert_or_assign(agent, reading);
        message.agents.push_back(std::move(reading));
    }
    if (!message.agents.empty()) m_emit(std::move(message));
}

boost::asio::awaitable<void> Reporter::cycle(bool timer_ended) {
    if (timer_ended) m_store.scan.store(true, std::memory_order_release);
    const auto now = now_ms();
    const bool claude_refresh = m_store.refresh_claude.exchange(false, std::memory_order_acq_rel);
    const bool codex_refresh = m_store.refresh_codex.exchange(false, std::memory_order_acq_rel);
    co_await probe_claude(now, claude_refresh);
    co_await probe_codex(now, codex_refresh);
    send(m_store.resend.exchange(false, std::memory_order_acq_rel), claude_refresh, codex_refresh);
}

boost::asio::awaitable<void> Reporter::run() {
    for (;;) {
        const bool woken = co_await m_store.wake.wait(kUsagePeriod);
        co_await cycle(!woken);
    }
}

boost::asio::awaitable<void> report(std::shared_ptr<Store> store, Emit emit) {
    Reporter reporter(*store, std::move(emit));
    co_await reporter.run();
}

}  // namespace usage
