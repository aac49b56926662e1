// How sessions leave: ending (one way out of the table), killing, the exit watcher and the fresh restart
// of a resumed agent that failed at once.
#include "sessions/Sessions.h"

#include "base/SecretValues.h"
#include "base/Text.h"
#include "costs/Readings.h"
#include "sessions/Kept.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <csignal>
#include "runtime/Blocking.h"
#include <filesystem>
#include <poll.h>
#include <spdlog/spdlog.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace asio = boost::asio;

namespace sessions {

void Sessions::end(const wire::Uuid& id, const std::string& name, const ends::Facts& facts,
                   std::vector<std::string> last_output) const {
    std::optional<Session> removed;
    std::vector<std::string> others;
    {
        std::lock_guard lock(m_state->table_mutex);
        auto found = m_state->table.find(id);
        if (found == m_state->table.end()) return;
        removed = std::move(found->second);
        m_state->table.erase(found);
        for (const auto& [other, s] : m_state->table) others.push_back(s.cwd);
    }
    // Killing the session ends its control client; no other client attaches until that one is gone.
    const auto changing = m_state->tmux->changing();
    // The last totals go out before the agent is gone, its session file read once more.
    if (auto cost = costs::flush(*m_state->costs, {removed->agent, removed->cwd, removed->pid, id, removed->started}))
        m_state->outbox->emit(wire::message::SessionCostReport{std::move(*cost)});
    (void)m_state->tmux->run(tmux::Command("kill-session").args({"-t", name}));
    {
        std::lock_guard lock(m_state->ports_mutex);
        m_state->ports.erase(id);
    }
    {
        std::lock_guard lock(m_state->killing_mutex);
        m_state->killing.erase(id);
    }
    {
        std::lock_guard lock(m_state->streams.mutex);
        m_state->streams.streams.erase(id);
    }
    remove_secrets_file(id);
    remove_prompt_file(id);
    remove_kept(id);
    if (m_state->hooks) m_state->hooks->remove_session_mcp_config(id);
    secrets::forget_values(id);
    if (removed->task && removed->pid && m_state->leftovers) {
        Leftover leftover{removed->task->task, removed->cwd, *removed->pid, std::move(others)};
        std::string what = "stopping what task ";
        what += leftover.task;
        what += " left running";
        spawn(std::move(what), m_state->leftovers(std::move(leftover)));
    }

    const auto [cause, detail] = ends::classify(facts);
    Wire::SessionEnd record;
    record.id = id.text();
    record.cause = cause;
    if (facts.status) record.code = static_cast<std::int32_t>(*facts.status);
    if (facts.signal) record.signal = ends::signal_name(*facts.signal);
    record.detail = detail;
    record.at = now_ms();
    record.lastOutput = std::move(last_output);
    spdlog::info("session {} ended: {}{}", id.text(), ends::log_name(cause), detail ? " (" + *detail + ")" : "");
    report_end(*m_state, std::move(record));
    // The control client goes last, with the session.
    removed.reset();
}

void report_end(Sessions::State& state, Wire::SessionEnd record) {
    {
        std::lock_guard lock(state.ends_mutex);
        if (state.ends.size() >= 64) state.ends.pop_front();
        state.ends.push_back(record);
    }
    state.outbox->emit(wire::message::SessionEnded{std::move(record)});
}

namespace {

// Ends a session by the runner's own hand: killed as asked, or as one that never got going.
void end_by_runner(const Sessions& sessions, const wire::Uuid& id, std::optional<std::string> unopened) {
    auto& state = *sessions.state();
    std::string name;
    {
        std::lock_guard lock(state.table_mutex);
        const auto found = state.table.find(id);
        if (found == state.table.end()) return;
        name = found->second.name;
    }
    {
        std::lock_guard lock(state.killing_mutex);
        state.killing.insert(id);
    }
    // From the kill to the end of its control client in `end`, no other client attaches.
    const auto changing = state.tmux->changing();
    auto lines = state.tmux->last_lines(name, 30);
    auto killed = state.tmux->run(tmux::Command("kill-session").args({"-t", name}));
    if (!killed) {
        spdlog::warn("could not end {}: {}", name, killed.error().chain());
        // A failed kill is still an answer the factory waits for.
        state.outbox->emit(wire::message::SessionError{id.text(), "could not end the session: " + killed.error().chain()});
        return;
    }
    ends::Facts facts{std::nullopt, std::nullopt, std::nullopt, lines, !unopened, false, false};
    facts.unopened = std::move(unopened);
    sessions.end(id, name, facts, lines);
}

}  // namespace

void Sessions::kill(const wire::Uuid& id) const { end_by_runner(*this, id, std::nullopt); }

void Sessions::fail_to_open(const wire::Uuid& id, const std::string& why) const {
    spdlog::warn("session {}: {}; ended it as failed to open", id.text(), why);
    end_by_runner(*this, id, why);
}

void Sessions::expire_fallback(const wire::Uuid& id) const {
    std::lock_guard lock(m_state->table_mutex);
    const auto found = m_state->table.find(id);
    if (found == m_state->table.end() || !found->second.fallback) return;
    if (now_ms() > found->second.fallback->until) found->second.fallback.reset();
}

bool Sessions::restart_fresh(const wire::Uuid& id, const std::string& name, std::uint32_t status) const {
    Fallback fallback;
    {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found == m_state->table.end() || !found->second.fallback) return false;
        fallback = std::move(*found->second.fallback);
        found->second.fallback.reset();
        if (now_ms() > fallback.until) return false;
    }
    const auto failed = [&](const errors::Error& error) {
        spdlog::warn("session {}: could not start afresh: {}", id.text(), error.chain());
        return false;
    };
    tmux::Command respawn("respawn-pane");
    respawn.args({"-k", "-t", name});
    if (fallback.prompt) {
        auto written = prompt_file(id, *fallback.prompt);
        if (!written) return failed(written.error());
    }
    if (!fallback.env.empty()) {
        auto written = secrets::env_file(id, fallback.env);
        if (!written) return failed(written.error());
        respawn.args({"-e", "TARVO_SECRETS_FILE=" + written->string()});
    }
    respawn.arg("--").args(fallback.argv);
    respawn.then("set-option").args({"-t", name, "@tarvo_resumed", "0"});
    respawn.then("set-option").args({"-u", "-t", name, kPromptedOption});
    // Before the fresh agent starts: its session-start hook may come at once.
    {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found != m_state->table.end()) {
            found->second.awaits_prompt = fallback.prompt.has_value();
            found->second.agent_ready->store(false);
        }
    }
    if (auto ran = m_state->tmux->run(respawn); !ran) return failed(ran.error());
    std::optional<std::uint32_t> pid;
    if (auto out = m_state->tmux->run(tmux::Command("display-message").args({"-p", "-t", name, "#{pane_pid}"}))) {
        unsigned number = 0;
        if (text::parse_u32(text::trim(*out), number)) pid = number;
    }
    {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found != m_state->table.end()) {
            found->second.resumed = false;
            if (pid) found->second.pid = pid;
        }
    }
    keep(id);
    if (fallback.prompt) spawn("handing the agent its prompt", hand_prompt(id));
    spdlog::info("session {}: its resumed conversation exited with status {}; started afresh with the full prompt",
                 id.text(), status);
    return true;
}

namespace {

std::vector<std::pair<wire::Uuid, std::string>> names(Sessions::State& state) {
    std::vector<std::pair<wire::Uuid, std::string>> out;
    std::lock_guard lock(state.table_mutex);
    for (const auto& [id, s] : state.table) out.emplace_back(id, s.name);
    return out;
}

}  // namespace

PaneProcess::PaneProcess(std::uint32_t pid)
    : m_pid(pid), m_fd(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0))) {}

PaneProcess::PaneProcess(PaneProcess&& other) noexcept : m_pid(other.m_pid), m_fd(std::exchange(other.m_fd, -1)) {}

PaneProcess::~PaneProcess() {
    if (m_fd >= 0) ::close(m_fd);
}

bool PaneProcess::running() const {
    if (m_fd < 0) return false;
    pollfd ended{m_fd, POLLIN, 0};
    return ::poll(&ended, 1, 0) == 0;
}

// A pane dies only once its process ended, and a session goes from the server only with its control
// client: while neither happened, a listing would say what the last one did. Asking costs a tmux
// program started and the server's answer, every second, which is most of what the runner does at rest.
bool ExitWatch::unchanged(Sessions::State& state) const {
    if (failed > 0 || !misses.empty()) return false;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(state.tmux->socket(), ec))) return false;
    {
        std::lock_guard lock(state.killing_mutex);
        if (!state.killing.empty()) return false;
    }
    std::lock_guard lock(state.table_mutex);
    for (const auto& [id, session] : state.table) {
        const auto held = processes.find(id);
        if (!session.pid || held == processes.end() || held->second.pid() != *session.pid || !held->second.running())
            return false;
        if (session.control_ended && session.control_ended->load()) return false;
    }
    return true;
}

// Held before the listing, so that a process that ends after it reads as ended at the next pass.
void ExitWatch::hold_processes(Sessions::State& state) {
    std::map<wire::Uuid, PaneProcess> held;
    std::lock_guard lock(state.table_mutex);
    for (const auto& [id, session] : state.table) {
        if (!session.pid) continue;
        auto kept = processes.find(id);
        if (kept != processes.end() && kept->second.pid() == *session.pid) held.emplace(id, std::move(kept->second));
        else held.emplace(id, PaneProcess(*session.pid));
    }
    processes = std::move(held);
}

void ExitWatch::pass(const Sessions& sessions) {
    auto& watch = *this;
    auto& state = *sessions.state();
    if (const auto slept = watch.clock.tick())
        spdlog::info("the machine slept for {}s", std::chrono::duration_cast<std::chrono::seconds>(*slept).count());
    if (unchanged(state)) {
        for (const auto& [id, name] : names(state)) sessions.expire_fallback(id);
        return;
    }
    hold_processes(state);
    std::optional<std::chrono::seconds> recent;
    if (watch.clock.last_sleep &&
        ends::Clock::read().mono - watch.clock.last_sleep->first < std::chrono::seconds(120))
        recent = std::chrono::duration_cast<std::chrono::seconds>(watch.clock.last_sleep->second);

    auto listing = state.tmux->run(tmux::Command("list-panes").args({"-a", "-F", tmux::kPaneFormat}));
    if (!listing && tmux::is_empty_server(listing.error())) listing = std::string();
    if (!listing) {
        auto error = listing.error();
        if (tmux::is_no_server(error)) error = tmux::unreachable(error.message());
        if (names(state).empty()) {
            watch.failed = 0;
            return;
        }
        ++watch.failed;
        if (watch.failed == 1 || watch.failed % 60 == 0)
            spdlog::warn("could not list tmux panes ({} in a row): {}", watch.failed, error.chain());
        if (state.tmux->recover_socket()) spdlog::warn("the tmux socket was deleted; asked the server to recreate it");
        const auto server = state.tmux->server_pid();
        if (watch.failed > 9 && server != 0 && ::kill(static_cast<pid_t>(server), 0) != 0) {
            const std::vector<std::string> none;
            for (const auto& [id, name] : names(state))
                sessions.end(id, name, ends::Facts{std::nullopt, std::nullopt, std::nullopt, none, false, false, true},
                             {});
        }
        return;
    }
    std::vector<std::uint32_t> servers;
    std::map<std::string, tmux::PaneState> panes;
    for (auto& [name, pane] : tmux::parse_panes(*listing, servers)) panes[name] = pane;
    for (const auto pid : servers) state.tmux->remember_server(pid);
    if (watch.failed > 0) spdlog::info("tmux server reachable again after {} failed polls", watch.failed);
    watch.failed = 0;

    const auto live = names(state);
    for (auto it = watch.misses.begin(); it != watch.misses.end();) {
        const bool present = std::any_of(live.begin(), live.end(), [&](const auto& p) { return p.first == it->first; });
        it = present ? std::next(it) : watch.misses.erase(it);
    }

    for (const auto& [id, name] : live) {
        bool killed = false;
        {
            std::lock_guard lock(state.killing_mutex);
            killed = state.killing.count(id) > 0;
        }
        const auto pane = panes.find(name);
        if (pane == panes.end()) {
            const auto count = ++watch.misses[id];
            if (count > 2 || killed) {
                const std::vector<std::string> none;
                sessions.end(id, name, ends::Facts{std::nullopt, std::nullopt, recent, none, killed, true, false}, {});
            }
            continue;
        }
        if (!pane->second.dead) {
            watch.misses.erase(id);
            sessions.expire_fallback(id);
            continue;
        }
        const auto status = pane->second.status;
        if (!killed && status && *status != 0 && sessions.restart_fresh(id, name, *status)) continue;
        const auto lines = state.tmux->last_lines(name, 30);
        sessions.end(id, name, ends::Facts{status, pane->second.signal, recent, lines, killed, false, false}, lines);
    }
}

asio::awaitable<void> Sessions::watch_exits() const {
    auto watch = std::make_shared<ExitWatch>();
    asio::steady_timer timer(co_await asio::this_coro::executor);
    auto next = std::chrono::steady_clock::now();
    const Sessions self = *this;
    const auto pass = [self, watch] {
        watch->pass(self);
        return 0;
    };
    for (;;) {
        co_await runtime::blocking(pass);
        next += std::chrono::seconds(1);
        timer.expires_at(next);
        co_await timer.async_wait(asio::use_awaitable);
    }
}

}  // namespace sessions
