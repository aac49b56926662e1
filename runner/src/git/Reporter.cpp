#include "git/Reporter.h"

#include "sessions/Sessions.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace git {

namespace asio = boost::asio;

void Reporter::resend() { m_resend.store(true, std::memory_order_release); }

bool Reporter::tick() {
    ++m_ticks;
    const bool resend = m_resend.exchange(false, std::memory_order_acq_rel);
    return resend || m_ticks % FULL_EVERY == 0;
}

std::vector<protocol::GitReport> Reporter::pass(const std::vector<Reading>& readings, bool full) {
    std::vector<protocol::GitReport> entries;
    std::set<wire::Uuid> listed;
    for (const auto& reading : readings) {
        listed.insert(reading.id);
        if (!reading.state) continue;
        const auto sent = m_sent.find(reading.id);
        if (!full && sent != m_sent.end() && sent->second == *reading.state) continue;
        m_sent[reading.id] = *reading.state;
        entries.push_back(protocol::GitReport{reading.id.text(), *reading.state});
    }
    std::erase_if(m_sent, [&](const auto& entry) { return !listed.contains(entry.first); });
    return entries;
}

asio::awaitable<void> report(sessions::Sessions sessions, std::shared_ptr<connection::Sender> outbox,
                             Reporter& reporter) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    // Each tick falls due one interval after the previous one was due, so a pass that overran is followed
    // by the ticks it missed, one right after another.
    auto due = std::chrono::steady_clock::now();
    for (;;) {
        const bool full = reporter.tick();
        // Sessions in one folder share its reading.
        std::vector<Reading> readings;
        std::map<std::string, std::optional<GitState>> read;
        for (const auto& session : sessions.list()) {
            const auto folder = sessions::expand_home(session.cwd);
            auto known = read.find(folder.string());
            if (known == read.end()) known = read.emplace(folder.string(), co_await git::status(folder)).first;
            readings.push_back(Reading{session.id, known->second});
        }
        auto entries = reporter.pass(readings, full);
        if (!entries.empty()) {
            protocol::outbound::Git message;
            message.sessions = std::move(entries);
            outbox->emit(std::move(message));
        }
        due += INTERVAL;
        timer.expires_at(due);
        co_await timer.async_wait(asio::use_awaitable);
    }
}

}  // namespace git
