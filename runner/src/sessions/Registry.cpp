#include "sessions/Sessions.h"

#include "agent_sessions/AgentSessions.h"
#include "base/Text.h"
#include "config/Config.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdlib>
#include <spdlog/spdlog.h>

namespace fs = std::filesystem;

namespace sessions {

Sessions::Sessions(std::shared_ptr<connection::Sender> outbox, std::shared_ptr<tmux::Tmux> tmux,
                   std::shared_ptr<hooks::Hooks> hooks, boost::asio::any_io_executor executor,
                   events::ParserFactory parsers, LeftoverCleanup leftovers)
    : m_state(std::make_shared<State>()) {
    m_state->outbox = std::move(outbox);
    m_state->tmux = std::move(tmux);
    m_state->hooks = std::move(hooks);
    m_state->costs = std::make_shared<costs::Ledger>(executor);
    m_state->tasks = std::make_shared<runtime::TaskGroup>(std::move(executor));
    m_state->parsers = std::move(parsers);
    m_state->leftovers = std::move(leftovers);
    m_state->resumable = agent_sessions::resumable;
}

bool Sessions::spawn(std::string name, boost::asio::awaitable<void> task) const {
    return m_state->tasks->spawn(std::move(name), std::move(task));
}

void Sessions::cancel() const { m_state->tasks->cancel(); }

boost::asio::awaitable<runtime::Stopped> Sessions::stop(std::chrono::milliseconds grace) const {
    co_return co_await m_state->tasks->stop(grace);
}

void Sessions::let_go() const {
    // The sessions go as this returns, outside the lock: each one's control client ends with it, and the
    // thread that reads the clients may still take the lock on its way out.
    std::map<wire::Uuid, Session> held;
    std::lock_guard lock(m_state->table_mutex);
    held.swap(m_state->table);
    m_state->let_go = true;
}

std::vector<SessionInfo> Sessions::list() const {
    std::vector<SessionInfo> out;
    {
        std::lock_guard lock(m_state->table_mutex);
        for (const auto& [id, s] : m_state->table) out.push_back({s.agent, s.cwd, s.pid, s.id, s.started});
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.started < b.started; });
    return out;
}

std::pair<std::vector<Wire::LiveSession>, std::vector<Wire::SessionEnd>> Sessions::hello() const {
    std::vector<Wire::LiveSession> live;
    {
        std::lock_guard lock(m_state->table_mutex);
        for (const auto& [id, s] : m_state->table) {
            Wire::LiveSession entry;
            entry.session = sessions::wire_info(s);
            if (s.activity) entry.activity = wire_activity(*s.activity);
            live.push_back(std::move(entry));
        }
    }
    std::stable_sort(live.begin(), live.end(),
                     [](const auto& a, const auto& b) { return a.session.startedAt < b.session.startedAt; });
    std::lock_guard lock(m_state->ends_mutex);
    return {std::move(live), {m_state->ends.begin(), m_state->ends.end()}};
}

std::optional<Wire::SessionInfo> Sessions::wire_info(const wire::Uuid& id) const {
    std::lock_guard lock(m_state->table_mutex);
    const auto found = m_state->table.find(id);
    if (found == m_state->table.end()) return std::nullopt;
    return sessions::wire_info(found->second);
}

bool Sessions::is_live(const wire::Uuid& id) const {
    std::lock_guard lock(m_state->table_mutex);
    return m_state->table.count(id) > 0;
}

std::optional<std::pair<tmux::TaskTag, std::string>> Sessions::task_of(const wire::Uuid& id) const {
    std::lock_guard lock(m_state->table_mutex);
    const auto found = m_state->table.find(id);
    if (found == m_state->table.end() || !found->second.task) return std::nullopt;
    return std::pair{*found->second.task, found->second.cwd};
}

void Sessions::write(const wire::Uuid& id, std::string_view bytes) const {
    std::lock_guard lock(m_state->table_mutex);
    const auto found = m_state->table.find(id);
    if (found != m_state->table.end()) found->second.control->input(found->second.name, bytes);
}

void Sessions::resize(const wire::Uuid& id, std::uint16_t cols, std::uint16_t rows) const {
    std::lock_guard lock(m_state->table_mutex);
    const auto found = m_state->table.find(id);
    if (found != m_state->table.end()) found->second.control->resize(found->second.name, cols, rows);
}

void Sessions::set_resumable(ResumableLookup lookup) const {
    std::lock_guard lock(m_state->resumable_mutex);
    m_state->resumable = std::move(lookup);
}

namespace {

// Two ports the system calls free that nobody holds, or the reason there are none.
errors::Result<std::pair<std::uint16_t, std::uint16_t>> pick(const std::set<std::uint16_t>& claimed) {
    std::vector<std::uint16_t> picked;
    boost::asio::io_context io;
    for (int attempt = 0; attempt < 32; ++attempt) {
        boost::system::error_code ec;
        boost::asio::ip::tcp::acceptor acceptor(io);
        const boost::asio::ip::tcp::endpoint any(boost::asio::ip::make_address_v4("127.0.0.1"), 0);
        acceptor.open(any.protocol(), ec);
        if (!ec) acceptor.bind(any, ec);
        if (!ec) acceptor.listen(1, ec);
        std::uint16_t port = 0;
        if (!ec) port = acceptor.local_endpoint(ec).port();
        if (ec) return errors::Error(ec.message());
        acceptor.close(ec);
        if (claimed.count(port) || std::find(picked.begin(), picked.end(), port) != picked.end()) continue;
        picked.push_back(port);
        if (picked.size() == 2) return std::pair{picked[0], picked[1]};
    }
    return errors::Error("kept getting ports that are in use");
}

std::set<std::uint16_t> claimed_set(const std::map<wire::Uuid, std::pair<std::uint16_t, std::uint16_t>>& ports) {
    std::set<std::uint16_t> out;
    for (const auto& [id, pair] : ports) {
        out.insert(pair.first);
        out.insert(pair.second);
    }
    return out;
}

}  // namespace

std::optional<std::pair<std::uint16_t, std::uint16_t>> Sessions::claim_ports(const wire::Uuid& id) const {
    std::lock_guard lock(m_state->ports_mutex);
    auto picked = pick(claimed_set(m_state->ports));
    if (!picked) {
        spdlog::warn("no free ports for session {}: {}", id.text(), picked.error().chain());
        return std::nullopt;
    }
    m_state->ports[id] = *picked;
    return *picked;
}

errors::Result<std::pair<std::uint16_t, std::uint16_t>> Sessions::spare_ports() const {
    std::set<std::uint16_t> claimed;
    {
        std::lock_guard lock(m_state->ports_mutex);
        claimed = claimed_set(m_state->ports);
    }
    return pick(claimed);
}

Wire::SessionInfo wire_info(const SessionInfo& s) {
    Wire::SessionInfo info;
    info.id = s.id.text();
    info.agent = s.agent;
    info.cwd = s.cwd;
    info.pid = s.pid;
    info.startedAt = s.started;
    return info;
}

Wire::SessionInfo wire_info(const Session& s) {
    auto info = wire_info(SessionInfo{s.agent, s.cwd, s.pid, s.id, s.started});
    if (s.task) info.taskId = s.task->task;
    // Written only when true.
    if (s.resumed) info.resumed = true;
    return info;
}

Wire::Activity wire_activity(const AgentState& state) {
    Wire::Activity out;
    out.state = state.state == "working"   ? Wire::AgentState::working
                : state.state == "waiting" ? Wire::AgentState::waiting
                : state.state == "done"    ? Wire::AgentState::done
                                           : Wire::AgentState::idle;
    out.message = state.message;
    out.step = state.step;
    out.summary = state.summary;
    if (state.question) out.question = Wire::JSONValue::fromJson(*state.question);
    out.at = state.at;
    return out;
}

std::string last_lines(std::string_view text, std::uint32_t n) {
    std::vector<std::string_view> lines;
    for (const auto line : text::lines(text)) lines.push_back(text::trim_end(line));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (n == 0 || lines.empty()) return {};
    const std::size_t first = lines.size() > n ? lines.size() - n : 0;
    std::string out;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (i > first) out += '\n';
        out += lines[i];
    }
    return out;
}

namespace {

fs::path prompt_in(const fs::path& config_dir, const wire::Uuid& id) {
    return config_dir / "prompts" / (id.text() + ".txt");
}

}  // namespace

errors::Result<fs::path> prompt_file(const wire::Uuid& id, const std::string& prompt) {
    auto dir = config::dir();
    if (!dir) return dir.error();
    const auto path = prompt_in(*dir, id);
    if (auto written = secrets::write_private(path, prompt); !written) return written.error();
    return path;
}

std::optional<fs::path> prompt_path(const wire::Uuid& id) {
    auto dir = config::dir();
    if (!dir) return std::nullopt;
    return prompt_in(*dir, id);
}

void remove_prompt_file(const wire::Uuid& id) {
    if (auto path = prompt_path(id)) {
        std::error_code ec;
        fs::remove(*path, ec);
    }
}

void remove_secrets_file(const wire::Uuid& id) {
    if (auto path = secrets::env_path(id)) {
        std::error_code ec;
        fs::remove(*path, ec);
    }
}

}  // namespace sessions
