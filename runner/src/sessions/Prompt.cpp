// Handing an agent the task's words through its terminal once it shows it is ready, and a test runner's seam
// that stops it dead at one step of an open.
#include "sessions/Sessions.h"

#include "agent_config/AgentConfig.h"
#include "base/Text.h"
#include "hooks/Permission.h"
#include "runtime/Blocking.h"
#include "sessions/Kept.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <csignal>
#include <spdlog/spdlog.h>
#include <unistd.h>

namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace sessions {

namespace {

constexpr auto kLook = 100ms;
// An agent that says nothing of its start is looked at once its screen has gone still.
constexpr auto kStill = 700ms;
// After Claude's session-start hook, a moment for its screen to settle.
constexpr auto kSettle = 300ms;

constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

struct Stop {
    std::mutex mutex;
    std::string step;
};

Stop& stop() {
    static Stop kept;
    return kept;
}

struct Waiting {
    std::string agent;
    std::shared_ptr<std::atomic<bool>> ready;
    std::shared_ptr<std::atomic<std::uint64_t>> output;
};

std::optional<Waiting> waiting(Sessions::State& state, const wire::Uuid& id) {
    std::lock_guard lock(state.table_mutex);
    const auto found = state.table.find(id);
    if (found == state.table.end() || !found->second.awaits_prompt) return std::nullopt;
    return Waiting{found->second.agent, found->second.agent_ready, found->second.output_count};
}

// The name people know the agent by, as its definition labels it (agents.toml may name it otherwise).
asio::awaitable<std::string> label_of(std::string agent) {
    auto read = [agent] {
        const auto found = agent_config::find(agent);
        return found ? found->label : agent;
    };
    co_return co_await runtime::blocking(std::move(read));
}

// The pane's id: one the server never gives another pane, dead or alive.
errors::Result<std::string> pane_of(const Sessions::State& state, const std::string& name) {
    auto shown = state.tmux->run(tmux::Command("display-message").args({"-p", "-t", name, "#{pane_id}"}));
    if (!shown) return shown.error();
    const std::string pane(text::trim(*shown));
    if (!pane.starts_with('%')) return errors::Error("tmux gave no pane for " + name);
    return pane;
}

// One tmux command, which the server carries out whole whatever becomes of the runner: the file into a
// buffer of the session's own, then, only while the pane's program is alive (the server is asked in the same
// command, as pasting into a dead pane brings the whole server down), the mark that the agent has its words,
// the paste (in paste brackets, as the agent asked for them) and the buffer's end, a moment for the agent to
// take the paste in, and Enter. The mark comes with the paste, in the same step of the server's: a runner
// started while this one's command waits out its moment reads it, and never hands the words a second time.
// Whether the agent got them.
errors::Result<bool> paste(const Sessions::State& state, const std::string& name, const wire::Uuid& id,
                           const fs::path& file) {
    const auto pane = pane_of(state, name);
    if (!pane) return pane.error();
    const std::string buffer = "tarvo-prompt-" + id.text();
    tmux::Command pasting("set-option");
    pasting.args({"-t", name, kPromptedOption, "1"});
    pasting.then("paste-buffer").args({"-p", "-d", "-b", buffer, "-t", *pane});
    pasting.then("run-shell").args({"-d", "0.2"});
    pasting.then("send-keys").args({"-t", *pane, "Enter"});
    tmux::Command dropping("delete-buffer");
    dropping.args({"-b", buffer}).then("display-message").args({"-p", "ended"});
    auto pasted = pasting.line();
    auto dropped = dropping.line();
    if (!pasted) return pasted.error();
    if (!dropped) return dropped.error();
    tmux::Command handing("load-buffer");
    handing.args({"-b", buffer}).format_arg(file.string());
    handing.then("if-shell").args({"-F", "-t", *pane, "#{pane_dead}", *dropped, *pasted});
    auto ran = state.tmux->run(handing);
    if (!ran) return ran.error();
    return text::trim(*ran) != "ended";
}

// Blocking: hands over the words of a session that still waits for them, then forgets them.
void hand_over(const Sessions& sessions, const wire::Uuid& id) {
    auto& state = *sessions.state();
    std::string name;
    {
        std::lock_guard lock(state.table_mutex);
        const auto found = state.table.find(id);
        if (found == state.table.end() || !found->second.awaits_prompt) return;
        name = found->second.name;
    }
    const auto file = prompt_path(id);
    std::error_code ec;
    if (!file || !fs::exists(*file, ec)) {
        spdlog::warn("session {}: its prompt file is gone, so its agent was not given the task", id.text());
    } else {
        stop_point("handing");
        const auto pasted = paste(state, name, id, *file);
        if (!pasted) {
            spdlog::warn("session {}: could not hand its agent the task: {}", id.text(), pasted.error().chain());
            return;
        }
        if (!*pasted) spdlog::warn("session {}: its agent ended before it could be handed the task", id.text());
    }
    remove_prompt_file(id);
    {
        std::lock_guard lock(state.table_mutex);
        const auto found = state.table.find(id);
        if (found != state.table.end()) found->second.awaits_prompt = false;
    }
    sessions.keep(id);
}

}  // namespace

std::string pasteable(std::string_view words) {
    const std::string valid = text::valid_utf8(words);
    const std::string_view all(valid);
    std::string out;
    out.reserve(all.size());
    for (std::size_t at = 0; at < all.size(); ++at) {
        const std::string_view rest = all.substr(at);
        if (rest.starts_with(kPasteStart) || rest.starts_with(kPasteEnd)) {
            at += kPasteStart.size() - 1;
            continue;
        }
        const auto byte = static_cast<unsigned char>(all[at]);
        if (byte == '\r') {
            if (!rest.starts_with("\r\n")) out += '\n';
            continue;
        }
        // U+0080 to U+009F, the C1 controls, are 0xC2 and one byte up to 0x9F.
        if (byte == 0xc2 && at + 1 < all.size() && static_cast<unsigned char>(all[at + 1]) <= 0x9f) {
            ++at;
            continue;
        }
        if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7f) continue;
        out += all[at];
    }
    return out;
}

void stop_at(std::string step) {
    std::lock_guard lock(stop().mutex);
    stop().step = std::move(step);
}

void stop_point(std::string_view step) {
    {
        std::lock_guard lock(stop().mutex);
        if (stop().step.empty() || stop().step != step) return;
    }
    spdlog::warn("stopping dead at \"{}\", as TARVO_TEST_STOP_AT asks", step);
    spdlog::default_logger()->flush();
    ::kill(::getpid(), SIGKILL);
}

void Sessions::agent_started(const wire::Uuid& id) const {
    std::lock_guard lock(m_state->table_mutex);
    const auto found = m_state->table.find(id);
    if (found != m_state->table.end()) found->second.agent_ready->store(true);
}

namespace {

// Whether the agent shows it is ready for its words: Claude's session-start hook came, or the agent's screen
// shows its own input prompt (for every agent without such a hook, and for a Claude taken back, whose hook
// may have come while no runner listened). Never while its screen shows a menu: a question of the agent's
// own (trust this folder?) is the person's to answer.
asio::awaitable<bool> shows_ready(Sessions self, wire::Uuid id, std::string agent, bool hooked) {
    auto look = [self, id, agent, hooked] {
        const auto screen = self.screen_lines(id, kMenuLines);
        return hooked ? !hooks::shows_menu(screen) : hooks::shows_input_prompt(agent, screen);
    };
    co_return co_await runtime::blocking(std::move(look));
}

// Runs on a handle of its own: the caller's handle may be gone before the agent is ready.
asio::awaitable<void> hand_when_ready(Sessions self, wire::Uuid id) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    const auto wait = self.state()->ready_wait;
    const auto begun = std::chrono::steady_clock::now();
    auto changed = begun;
    std::uint64_t seen = 0;
    // The screen is looked at once each time it has gone still, and again once Claude's hook came.
    std::optional<std::pair<std::uint64_t, bool>> looked;
    bool told = false;
    std::string label;
    for (;;) {
        const auto session = waiting(*self.state(), id);
        if (!session) co_return;
        const auto now = std::chrono::steady_clock::now();
        if (const auto count = session->output->load(); count != seen) {
            seen = count;
            changed = now;
        }
        const bool hooked = session->ready->load();
        const bool still = now - changed >= (hooked ? kSettle : kStill);
        if (still && looked != std::pair(seen, hooked)) {
            looked = std::pair(seen, hooked);
            if (co_await shows_ready(self, id, session->agent, hooked)) break;
        }
        if (label.empty()) label = co_await label_of(session->agent);
        if (now - begun >= wait.limit) {
            auto fail = [self, id, why = label + " never showed that it was ready for the task"] {
                self.fail_to_open(id, why);
                return true;
            };
            co_await runtime::blocking(std::move(fail));
            co_return;
        }
        if (!told && now - begun >= wait.tell) {
            told = true;
            self.set_activity(id, hooks::Waiting{label + " hasn't shown that it is ready for the task yet: answer what it "
                                                         "shows in the Session tab"},
                              std::nullopt, std::nullopt, std::nullopt);
        }
        timer.expires_after(kLook);
        co_await timer.async_wait(asio::use_awaitable);
    }
    auto work = [self, id] {
        hand_over(self, id);
        return true;
    };
    co_await runtime::blocking(std::move(work));
    if (told) self.set_activity(id, hooks::Working{}, std::nullopt, std::nullopt, std::nullopt);
}

}  // namespace

asio::awaitable<void> Sessions::hand_prompt(wire::Uuid id) const {
    return hand_when_ready(*this, id);
}

}  // namespace sessions
