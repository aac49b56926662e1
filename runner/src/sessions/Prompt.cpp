// Handing an agent the task's words through its terminal once it is ready, and a test runner's seam that
// stops it dead at one step of an open.
#include "sessions/Sessions.h"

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
// An agent that says nothing of its start is ready once it has drawn its screen and has gone still.
constexpr auto kStill = 700ms;
// After Claude's session-start hook, a moment for its screen to settle.
constexpr auto kSettle = 300ms;
// An agent that never seems ready is handed its words after this all the same.
constexpr auto kReadyLimit = 30s;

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

// One tmux command, which the server carries out whole whatever becomes of the runner: the file into a
// buffer of the session's own, pasted (in paste brackets, as the agent asked for them) and deleted, a
// moment for the agent to take the paste in, Enter, and the mark that the agent has its words.
errors::Status paste(const Sessions::State& state, const std::string& name, const wire::Uuid& id,
                     const fs::path& file) {
    const std::string buffer = "tarvo-prompt-" + id.text();
    tmux::Command handing("load-buffer");
    handing.args({"-b", buffer}).format_arg(file.string());
    handing.then("paste-buffer").args({"-p", "-d", "-b", buffer, "-t", name});
    handing.then("run-shell").args({"-d", "0.2"});
    handing.then("send-keys").args({"-t", name, "Enter"});
    handing.then("set-option").args({"-t", name, kPromptedOption, "1"});
    if (auto ran = state.tmux->run(handing); !ran) return ran.error();
    return {};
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
        if (auto pasted = paste(state, name, id, *file); !pasted) {
            spdlog::warn("session {}: could not hand its agent the task: {}", id.text(), pasted.error().chain());
            return;
        }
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

// Runs on a handle of its own: the caller's handle may be gone before the agent is ready.
asio::awaitable<void> hand_when_ready(Sessions self, wire::Uuid id, bool taken_back) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    const auto begun = std::chrono::steady_clock::now();
    auto changed = begun;
    std::uint64_t seen = 0;
    for (;;) {
        const auto session = waiting(*self.state(), id);
        if (!session) co_return;
        const auto now = std::chrono::steady_clock::now();
        if (const auto count = session->output->load(); count != seen) {
            seen = count;
            changed = now;
        }
        const bool ready = session->ready->load();
        const bool still = (seen > 0 || taken_back) && now - changed >= (ready ? kSettle : kStill);
        // Claude says when it has started. An agent without such a hook, and one taken back whose start may
        // have come while no runner listened, is ready once its screen is still.
        if (still && (ready || taken_back || session->agent != "claude")) break;
        if (now - begun >= kReadyLimit) {
            spdlog::warn("session {}: its agent gave no sign of being ready; handing it the task all the same",
                         id.text());
            break;
        }
        timer.expires_after(kLook);
        co_await timer.async_wait(asio::use_awaitable);
    }
    auto work = [self, id] {
        hand_over(self, id);
        return true;
    };
    co_await runtime::blocking(std::move(work));
}

}  // namespace

asio::awaitable<void> Sessions::hand_prompt(wire::Uuid id, bool taken_back) const {
    return hand_when_ready(*this, id, taken_back);
}

}  // namespace sessions
