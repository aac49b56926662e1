#include "cost_report/Report.h"

#include "costs/Readings.h"
#include "runtime/Blocking.h"
#include "usage/Windows.h"

#include <set>

namespace costs {

namespace {

protocol::Outbound message(Wire::SessionCost reading) { return wire::message::SessionCostReport{std::move(reading)}; }

}  // namespace

boost::asio::awaitable<void> cycle(const sessions::Sessions& sessions, Ledger& ledger, const Emit& emit) {
    std::vector<sessions::SessionInfo> codex;
    for (auto& session : sessions.list())
        if (session.agent == "codex") codex.push_back(std::move(session));
    auto scan = [&ledger, codex] {
        for (const auto& session : codex) scan_codex(ledger, session);
        return true;
    };
    co_await runtime::blocking(std::move(scan));
    const bool force = ledger.resend.exchange(false, std::memory_order_acq_rel);
    std::set<wire::Uuid> live;
    for (const auto& session : sessions.list()) live.insert(session.id);
    for (auto& reading : ledger.due(live, force, usage::now_ms())) emit(message(std::move(reading)));
}

boost::asio::awaitable<void> report(sessions::Sessions sessions, Emit emit) {
    Ledger& ledger = *sessions.state()->costs;
    for (;;) {
        co_await ledger.wake.wait(kCostPeriod);
        co_await cycle(sessions, ledger, emit);
    }
}

}  // namespace costs
