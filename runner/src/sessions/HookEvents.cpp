// What the agents' hooks change in a session's event stream: a running turn announced once, a
// permission prompt opened with the choices its screen offers, an open prompt settled.
#include "sessions/Sessions.h"

#include "base/Overloaded.h"
#include "hooks/Permission.h"
#include "runtime/Blocking.h"

#include <algorithm>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

namespace asio = boost::asio;

namespace sessions {

namespace {

// The screen settles a moment after the hook fires: the menu is drawn after the notification.
constexpr std::chrono::milliseconds kScreenSettle{250};

bool has_prompt(const std::vector<hooks::NativeHook>& hooks) {
    return std::any_of(hooks.begin(), hooks.end(),
                       [](const hooks::NativeHook& hook) { return std::holds_alternative<hooks::native::Prompt>(hook); });
}

std::string agent_of(const Sessions::State& state, const wire::Uuid& id) {
    std::lock_guard table(state.table_mutex);
    const auto session = state.table.find(id);
    return session != state.table.end() ? session->second.agent : std::string();
}

// What the hooks change in the session's stream, under the streams' lock; sent while the factory follows.
void apply(const Sessions& sessions, const wire::Uuid& id, events::EventStream& stream,
           std::vector<hooks::NativeHook>& hooks, const std::vector<std::string>& screen) {
    std::vector<wire::SessionEvent> events = stream.poll();
    const std::string agent = agent_of(*sessions.state(), id);
    const auto add = [&events](std::vector<wire::SessionEvent> more) {
        events.insert(events.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    for (auto& hook : hooks) {
        std::visit(Overloaded{
                       [&](hooks::native::Running& running) {
                           if (running.call_id) stream.last_call_id = std::move(running.call_id);
                           if (stream.running) return;
                           stream.running = true;
                           wire::event::Turn turn;
                           const auto now = events::now_ms();
                           turn.id = fmt::format("{}:running:{}", id.text(), now);
                           turn.session = id.text();
                           turn.agent = agent;
                           turn.at = now;
                           turn.state = wire::TurnState::running;
                           add(stream.push({std::move(turn)}));
                       },
                       [&](hooks::native::Prompt& shown) {
                           // The call was asked about already: its prompt taken back from the screen
                           // by a runner that came back before the agent's own notification reached it,
                           // and maybe answered since.
                           if (stream.asked_about(stream.last_call_id)) return;
                           wire::event::Prompt prompt;
                           prompt.session = id.text();
                           prompt.agent = agent;
                           prompt.at = events::now_ms();
                           prompt.kind = wire::PromptKind::permission;
                           prompt.text = std::move(shown.message);
                           prompt.options = hooks::menu_options(screen);
                           prompt.callId = stream.last_call_id;
                           add(stream.open_prompt(std::move(prompt), stream.last_call_id));
                       },
                       [&](hooks::native::Resolved&) {
                           auto resolved = stream.resolve(std::nullopt);
                           if (!resolved.empty()) sessions.settle_question(id);
                           add(std::move(resolved));
                       },
                   },
                   hook);
    }
    if (!events.empty() && stream.subscribers > 0)
        sessions.send_events(id, stream, std::move(events), false, std::nullopt);
}

// Runs on a handle of its own: the caller's handle may be gone before the screen has settled.
asio::awaitable<void> apply_hooks(Sessions sessions, wire::Uuid id, std::vector<hooks::NativeHook> hooks) {
    auto& streams = sessions.state()->streams;
    {
        std::lock_guard lock(streams.mutex);
        if (!streams.streams.count(id)) co_return;
    }
    std::vector<std::string> screen;
    if (has_prompt(hooks)) {
        asio::steady_timer settle(co_await asio::this_coro::executor, kScreenSettle);
        co_await settle.async_wait(asio::use_awaitable);
        auto read = [sessions, id] { return sessions.screen_lines(id, kMenuLines); };
        screen = co_await runtime::blocking(std::move(read));
    }

    {
        std::lock_guard lock(streams.mutex);
        const auto found = streams.streams.find(id);
        if (found == streams.streams.end()) co_return;
        apply(sessions, id, found->second, hooks, screen);
    }
    // A prompt opened or settled is what a restart must know of.
    co_await sessions.keep_soon(id);
}

}  // namespace

std::vector<std::string> Sessions::screen_lines(const wire::Uuid& id, std::uint32_t lines) const {
    std::string name;
    {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found == m_state->table.end()) return {};
        name = found->second.name;
    }
    return m_state->tmux ? m_state->tmux->last_lines(name, lines) : std::vector<std::string>{};
}

bool Sessions::asked_about(const wire::Uuid& id, const std::optional<std::string>& call) const {
    auto& streams = m_state->streams;
    std::lock_guard lock(streams.mutex);
    const auto found = streams.streams.find(id);
    return found != streams.streams.end() && found->second.asked_about(call ? call : found->second.last_call_id);
}

void Sessions::hook_heard(const wire::Uuid& id) const {
    auto& streams = m_state->streams;
    std::lock_guard lock(streams.mutex);
    const auto found = streams.streams.find(id);
    if (found != streams.streams.end()) found->second.last_hook = std::chrono::steady_clock::now();
}

asio::awaitable<void> Sessions::push_hook_events(wire::Uuid id, std::vector<hooks::NativeHook> hooks) const {
    return apply_hooks(*this, id, std::move(hooks));
}

}  // namespace sessions
