// The session event streams behind the app's native view: made on first need, followed while the
// factory subscribes, back-filled on request.
#include "sessions/Sessions.h"

#include "costs/Rollout.h"
#include "usage/CodexFiles.h"

#include <algorithm>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;

namespace sessions {

bool Sessions::ensure_stream(const wire::Uuid& id) const {
    {
        std::lock_guard lock(m_state->streams.mutex);
        if (m_state->streams.streams.count(id)) return true;
    }
    std::string agent;
    std::string cwd;
    std::uint64_t started = 0;
    {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found == m_state->table.end()) return false;
        agent = found->second.agent;
        cwd = found->second.cwd;
        started = found->second.started;
    }
    // Codex names no transcript through hooks; its file is found among its own session files.
    events::Locator locate;
    if (agent == "codex") {
        locate = [folder = expand_home(cwd), started] {
            return costs::find_rollout(usage::codex_sessions_dir(), folder, started);
        };
    }
    std::lock_guard lock(m_state->streams.mutex);
    if (m_state->streams.streams.count(id)) return true;
    m_state->streams.streams.emplace(std::piecewise_construct, std::forward_as_tuple(id),
                                     std::forward_as_tuple(id, agent, std::nullopt, std::move(locate), m_state->parsers));
    return true;
}

void Sessions::set_transcript(const wire::Uuid& id, const std::string& agent, const std::filesystem::path& path) const {
    if (agent != "claude" || !ensure_stream(id)) return;
    std::lock_guard lock(m_state->streams.mutex);
    const auto found = m_state->streams.streams.find(id);
    if (found != m_state->streams.streams.end() && found->second.set_path(path))
        spdlog::info("session {}: native view follows {}", id.text(), path.string());
}

void Sessions::send_events(const wire::Uuid& id, const events::EventStream& stream,
                           std::vector<wire::SessionEvent> events, bool backfill,
                           std::optional<std::string> nonce) const {
    wire::message::SessionEvents message;
    message.id = id.text();
    message.events = std::move(events);
    message.backfill = backfill;
    message.nextSeq = stream.next_seq();
    message.epoch = stream.epoch();
    message.nonce = std::move(nonce);
    message.cursor = stream.cursor();
    m_state->outbox->emit(std::move(message));
}

namespace {

bool settles_prompt(const std::vector<wire::SessionEvent>& events) {
    return std::any_of(events.begin(), events.end(),
                       [](const wire::SessionEvent& event) { return event.get<wire::event::PromptResolved>() != nullptr; });
}

asio::awaitable<void> tail(Sessions sessions, wire::Uuid id) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    auto& streams = sessions.state()->streams;
    for (;;) {
        timer.expires_after(std::chrono::milliseconds(300));
        co_await timer.async_wait(asio::use_awaitable);
        bool settled = false;
        {
            std::lock_guard lock(streams.mutex);
            const auto found = streams.streams.find(id);
            if (found == streams.streams.end() || found->second.subscribers == 0) co_return;
            auto events = found->second.poll();
            settled = settles_prompt(events);
            if (!events.empty()) sessions.send_events(id, found->second, std::move(events), false, std::nullopt);
        }
        // The agent's own record answered the prompt: neither the factory nor a restart is to show it again.
        if (settled) {
            sessions.settle_question(id);
            co_await sessions.keep_soon(id);
        }
    }
}

}  // namespace

void Sessions::subscribe_events(const wire::Uuid& id, std::optional<std::uint64_t> since,
                                std::optional<std::string> epoch, std::optional<std::uint32_t> limit, bool stop,
                                std::optional<std::string> nonce) const {
    auto& streams = m_state->streams;
    if (stop) {
        std::lock_guard lock(streams.mutex);
        const auto found = streams.streams.find(id);
        if (found != streams.streams.end() && found->second.subscribers > 0) --found->second.subscribers;
        return;
    }
    if (!ensure_stream(id)) {
        m_state->outbox->emit(wire::message::SessionError{id.text(), "no such session"});
        return;
    }
    bool first = false;
    {
        std::lock_guard lock(streams.mutex);
        const auto found = streams.streams.find(id);
        if (found == streams.streams.end()) return;
        auto& stream = found->second;
        auto pending = stream.poll();
        if (!pending.empty() && stream.subscribers > 0) send_events(id, stream, std::move(pending), false, std::nullopt);
        auto backlog = stream.backfill(since, epoch, limit);
        if (backlog.empty()) send_events(id, stream, {}, true, nonce);
        for (std::size_t start = 0; start < backlog.size(); start += 100) {
            const auto end = std::min(backlog.size(), start + 100);
            send_events(id, stream,
                        {std::make_move_iterator(backlog.begin() + static_cast<std::ptrdiff_t>(start)),
                         std::make_move_iterator(backlog.begin() + static_cast<std::ptrdiff_t>(end))},
                        true, nonce);
        }
        first = stream.subscribers == 0;
        ++stream.subscribers;
    }
    if (first) spawn("following a session's events", tail(*this, id));
}

}  // namespace sessions
