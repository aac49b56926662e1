// What a session's take-back restores, written down as it changes and put back when the next runner takes
// the session back.
#include "sessions/Sessions.h"

#include "hooks/Permission.h"
#include "runtime/Blocking.h"
#include "sessions/Kept.h"

#include <algorithm>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/object.hpp>
#include <set>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;
namespace json = boost::json;
using namespace std::chrono_literals;

namespace sessions {

namespace {

// How long a session taken back is watched for the permission menu of a tool call its transcript left
// unanswered, or for the end of its turn, and how often: the agent may draw the menu a moment after the
// runner came back.
constexpr auto kAgentWatch = 5s;
constexpr auto kAgentLook = 250ms;
// While the agent's hooks reach this runner they tell what it does, the menu's own notification among
// them: nothing is taken from the screen until they have been still this long, and the watch lasts as long
// past the last of them, up to its longest.
constexpr auto kHooksStill = 1s;
constexpr auto kAgentWatchLongest = 60s;

// A permission menu, as Claude draws one: its first option says yes.
bool shows_permission_menu(const std::vector<std::string>& screen) {
    const auto options = hooks::menu_options(screen);
    return std::any_of(options.begin(), options.end(),
                       [](const auto& option) { return option.choice == wire::PromptChoice::yes; });
}

// The newest tool call of the stream, while no result has answered it.
std::optional<wire::ToolCallInfo> unanswered_call(const events::EventStream& stream) {
    std::set<std::string> answered;
    const auto events = stream.backfill(std::nullopt, std::nullopt, static_cast<std::uint32_t>(events::kRetention));
    for (auto event = events.rbegin(); event != events.rend(); ++event) {
        if (const auto* result = event->get<wire::event::ToolResult>()) answered.insert(result->callId);
        if (const auto* call = event->get<wire::event::ToolCall>())
            return answered.count(call->call.callId) ? std::nullopt : std::optional(call->call);
    }
    return std::nullopt;
}

// The permission request the agent's hook would have sent for that call.
json::value permission_request(const wire::ToolCallInfo& call) {
    json::value input = json::object{};
    if (call.input) (void)call.input->toJson(input);
    return json::object{{"hook_event_name", "PermissionRequest"},
                        {"tool_name", call.name},
                        {"tool_input", std::move(input)},
                        {"tool_use_id", call.callId}};
}

// What a look at the agent found: a prompt asked again, a turn reported ended, nothing yet, or nothing to
// look for.
enum class Look {
    asked,
    ended,
    wait,
    // The agent's hooks are talking: the watch goes on past its time.
    hooked,
    over,
};

// Whether the newest event of the stream ends a turn.
bool turn_ended(const events::EventStream& stream) {
    const auto events = stream.backfill(std::nullopt, std::nullopt, 1);
    const auto* turn = events.empty() ? nullptr : events.back().get<wire::event::Turn>();
    return turn != nullptr && turn->state == wire::TurnState::done;
}

bool reported_done(const Sessions& sessions, const wire::Uuid& id) {
    std::lock_guard lock(sessions.state()->table_mutex);
    const auto found = sessions.state()->table.find(id);
    return found == sessions.state()->table.end() || (found->second.activity && found->second.activity->state == "done");
}

// What the agent did while no runner listened, as its hooks would have told it: a turn its transcript
// ended is reported done, and once the screen shows the menu of the call the transcript left unanswered,
// the session asks it again (its activity waits on the question, and its stream opens the prompt).
Look catch_up(const Sessions& sessions, const wire::Uuid& id) {
    auto& streams = sessions.state()->streams;
    std::optional<wire::ToolCallInfo> call;
    bool ended = false;
    {
        std::lock_guard lock(streams.mutex);
        const auto found = streams.streams.find(id);
        if (found == streams.streams.end()) return Look::over;
        (void)found->second.poll();
        if (found->second.open_prompt_id()) return Look::over;
        if (std::chrono::steady_clock::now() - found->second.last_hook < kHooksStill) return Look::hooked;
        ended = turn_ended(found->second);
        call = unanswered_call(found->second);
    }
    if (ended) {
        if (reported_done(sessions, id)) return Look::over;
        sessions.set_activity(id, hooks::Done{}, std::nullopt, std::nullopt, std::nullopt);
        spdlog::info("session {}: its agent ended its turn while no runner listened", id.text());
        return Look::ended;
    }
    if (!call) return Look::wait;
    const auto screen = sessions.screen_lines(id, kMenuLines);
    if (!shows_permission_menu(screen)) return Look::wait;
    const auto request = permission_request(*call);
    const auto activity = hooks::classify("claude", request);
    const auto permission = hooks::permission(request);
    if (!activity || !permission) return Look::over;
    wire::event::Prompt prompt;
    prompt.session = id.text();
    prompt.agent = "claude";
    prompt.at = events::now_ms();
    prompt.kind = wire::PromptKind::permission;
    prompt.text = hooks::update_of(*activity).message.value_or("");
    prompt.options = hooks::menu_options(screen);
    prompt.callId = call->callId;
    sessions.set_activity(id, *activity, std::nullopt, json::value(json::object{{"permission", *permission}}),
                          std::nullopt);
    std::lock_guard lock(streams.mutex);
    const auto found = streams.streams.find(id);
    if (found == streams.streams.end() || found->second.open_prompt_id()) return Look::over;
    auto& stream = found->second;
    // The call the agent's own notification of this prompt will be about, should it still reach this runner:
    // the hook that named the call went to the runner before.
    stream.last_call_id = call->callId;
    auto opened = stream.open_prompt(std::move(prompt), call->callId);
    spdlog::info("session {}: waits again on prompt {}, taken back from its screen", id.text(), *stream.open_prompt_id());
    if (stream.subscribers > 0) sessions.send_events(id, stream, std::move(opened), false, std::nullopt);
    return Look::asked;
}

// Runs on a handle of its own: the restoring one may be gone before the agent shows anything.
asio::awaitable<void> watch_agent(Sessions sessions, wire::Uuid id) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    const auto begun = std::chrono::steady_clock::now();
    auto until = begun + kAgentWatch;
    for (;;) {
        auto look = [sessions, id] { return catch_up(sessions, id); };
        const auto seen = co_await runtime::blocking(std::move(look));
        if (seen == Look::asked || seen == Look::ended) co_await sessions.keep_soon(id);
        const auto now = std::chrono::steady_clock::now();
        if (seen == Look::hooked) until = std::min(now + kAgentWatch, begun + kAgentWatchLongest);
        if ((seen != Look::wait && seen != Look::hooked) || now >= until) co_return;
        timer.expires_after(kAgentLook);
        co_await timer.async_wait(asio::use_awaitable);
    }
}

}  // namespace

void Sessions::keep(const wire::Uuid& id) const {
    std::lock_guard writing(m_state->keep_mutex);
    Kept kept;
    {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found == m_state->table.end()) {
            remove_kept(id);
            return;
        }
        kept.activity = found->second.activity;
        kept.started = found->second.started;
        kept.awaits_prompt = found->second.awaits_prompt;
    }
    {
        std::lock_guard lock(m_state->streams.mutex);
        const auto found = m_state->streams.streams.find(id);
        if (found != m_state->streams.streams.end()) {
            kept.transcript = found->second.path();
            kept.prompt = found->second.open_prompt_event();
        }
    }
    if (auto saved = save_kept(id, kept); !saved)
        spdlog::warn("session {}: could not keep its state for a restart: {}", id.text(), saved.error().chain());
}

boost::asio::awaitable<void> Sessions::keep_soon(wire::Uuid id) const {
    auto write = [sessions = *this, id] {
        sessions.keep(id);
        return true;
    };
    co_await runtime::blocking(std::move(write));
}

void Sessions::restore(const wire::Uuid& id) const {
    auto kept = load_kept(id);
    if (!kept) return;
    std::string agent;
    {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found == m_state->table.end()) return;
        agent = found->second.agent;
    }
    const bool asks = kept->prompt || (kept->activity && kept->activity->question);
    const bool showing = asks && hooks::shows_menu(screen_lines(id, kMenuLines));
    if (kept->activity) {
        if (!showing) kept->activity->question.reset();
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found != m_state->table.end()) found->second.activity = std::move(kept->activity);
    }
    if (kept->transcript) set_transcript(id, agent, *kept->transcript);
    if (kept->prompt && showing && ensure_stream(id)) {
        std::lock_guard lock(m_state->streams.mutex);
        const auto found = m_state->streams.streams.find(id);
        if (found != m_state->streams.streams.end()) {
            // What the transcript holds comes first, as it did before: the prompt is the newest event.
            (void)found->second.poll();
            (void)found->second.reopen_prompt(std::move(*kept->prompt));
            spdlog::info("session {}: waits again on prompt {}", id.text(), *found->second.open_prompt_id());
            return;
        }
    }
    // A prompt its runner never kept (its hook met no runner, or the runner went before it wrote it down),
    // or a turn that ended while no runner listened, is taken back from the agent's screen and transcript.
    if (agent == "claude" && kept->transcript) spawn("catching up with its agent", watch_agent(*this, id));
}

}  // namespace sessions
