// A session's terminal between its tmux pane and the factory: adoption, output with paste tracking and
// secret scrubbing, typed input, replays and pane reads.
#include "sessions/Sessions.h"

#include "sessions/Keys.h"

#include "protocol/Fit.h"
#include "base/SecretValues.h"
#include "base/Text.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/detail/base64.hpp>
#include <functional>
#include <future>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;

namespace sessions {

namespace {

constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";

struct ScrubState {
    std::mutex mutex;
    secrets::Scrubber scrubber;
    std::uint64_t generation = 0;
};

std::string base64(std::string_view bytes) {
    namespace b64 = boost::beast::detail::base64;
    std::string out(b64::encoded_size(bytes.size()), '\0');
    out.resize(b64::encode(out.data(), bytes.data(), bytes.size()));
    return out;
}

asio::awaitable<void> sleep_for(std::chrono::milliseconds wait) {
    asio::steady_timer timer(co_await asio::this_coro::executor, wait);
    co_await timer.async_wait(asio::use_awaitable);
}

// Releases bytes held as a possible secret start once output has paused, unless a newer output took over.
asio::awaitable<void> flush_after_pause(std::shared_ptr<ScrubState> scrub,
                                        std::shared_ptr<connection::Sender> outbox, wire::Uuid id,
                                        std::uint64_t generation) {
    co_await sleep_for(std::chrono::milliseconds(50));
    std::lock_guard lock(scrub->mutex);
    if (scrub->generation != generation) co_return;
    auto out = scrub->scrubber.release_after_pause();
    if (!out.empty()) outbox->emit_output(id, std::move(out));
}

asio::awaitable<void> replay_after_pause(std::shared_ptr<Sessions::State> state, wire::Uuid id, std::string nonce) {
    co_await sleep_for(std::chrono::milliseconds(150));
    std::lock_guard lock(state->table_mutex);
    const auto found = state->table.find(id);
    if (found != state->table.end()) found->second.control->replay(found->second.name, nonce);
}

// Where the two switches last start in the bytes, found in one pass over their escape characters.
struct Switches {
    std::size_t on = std::string_view::npos;
    std::size_t off = std::string_view::npos;
};

Switches last_switches(std::string_view bytes) {
    Switches last;
    for (std::size_t at = bytes.find('\x1b'); at != std::string_view::npos; at = bytes.find('\x1b', at + 1)) {
        const auto rest = bytes.substr(at);
        if (rest.starts_with(kPasteOn)) last.on = at;
        else if (rest.starts_with(kPasteOff)) last.off = at;
    }
    return last;
}

// The same in the tail followed by the bytes, without joining the two: a start in the bytes is later
// than any in the tail, and one in the tail ends within the bytes' first few.
Switches last_switches(std::string_view tail, std::string_view bytes) {
    Switches in_bytes = last_switches(bytes);
    if (in_bytes.on != std::string_view::npos) in_bytes.on += tail.size();
    if (in_bytes.off != std::string_view::npos) in_bytes.off += tail.size();
    if (in_bytes.on != std::string_view::npos && in_bytes.off != std::string_view::npos) return in_bytes;
    std::string edge(tail);
    edge.append(bytes.substr(0, std::min(bytes.size(), kPasteOn.size() - 1)));
    const Switches in_edge = last_switches(edge);
    if (in_bytes.on == std::string_view::npos) in_bytes.on = in_edge.on;
    if (in_bytes.off == std::string_view::npos) in_bytes.off = in_edge.off;
    return in_bytes;
}

// Sends the steps that let the session's held program start and waits, at most as long as an attach may
// take, for tmux to answer the last of them.
errors::Status release(tmux::Control& control, const std::string& name) {
    auto promise = std::make_shared<std::promise<std::string>>();
    auto answered = promise->get_future();
    const auto steps = tmux::Tmux::release_start(name);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::vector<tmux::Reply> replies;
        if (i + 1 < steps.size()) replies.emplace_back(tmux::reply::Discard{});
        else replies.emplace_back(tmux::reply::Answer{promise});
        if (auto sent = control.send(steps[i], std::move(replies)); !sent) return sent;
    }
    promise.reset();
    const auto failed = errors::Error("could not let the agent of " + name + " start");
    if (answered.wait_for(tmux::kAttachLimit) != std::future_status::ready) return failed;
    try {
        (void)answered.get();
    } catch (const std::future_error&) {
        return failed;
    }
    return {};
}

}  // namespace

void PasteMode::feed(std::string_view bytes) {
    const auto [on, off] = last_switches(tail, bytes);
    if (on != std::string::npos && off != std::string::npos) active = on > off;
    else if (on != std::string::npos) active = true;
    else if (off != std::string::npos) active = false;
    if (bytes.size() >= 7) {
        tail.assign(bytes.substr(bytes.size() - 7));
    } else {
        tail.append(bytes);
        if (tail.size() > 7) tail.erase(0, tail.size() - 7);
    }
}

errors::Status Sessions::adopt(const SessionInfo& info, std::optional<tmux::TaskTag> task, bool resumed,
                               bool awaits_prompt) const {
    const std::string name = tmux::session_name(info.id);
    auto counter = std::make_shared<std::atomic<std::uint64_t>>(0);
    auto control_ended = std::make_shared<std::atomic<bool>>(false);
    auto paste = std::make_shared<std::pair<std::mutex, PasteMode>>();
    paste->second.active = info.agent == "claude" || info.agent == "codex";
    auto scrub = std::make_shared<ScrubState>();
    const std::shared_ptr<connection::Sender> outbox = m_state->outbox;
    const wire::Uuid id = info.id;
    // The task group, not the table's state: the table holds this callback, and its last holder must not
    // be the thread that reads the panes, which the table's end waits for.
    const std::shared_ptr<runtime::TaskGroup> tasks = m_state->tasks;

    tmux::Callback callback = [=](tmux::ControlEvent event) {
        if (auto* output = std::get_if<tmux::control_event::Output>(&event)) {
            counter->fetch_add(1);
            {
                std::lock_guard lock(paste->first);
                paste->second.feed(output->bytes);
            }
            std::lock_guard lock(scrub->mutex);
            if (secrets::any() || !scrub->scrubber.held.empty()) {
                auto out = scrub->scrubber.feed(output->bytes);
                if (!out.empty()) outbox->emit_output(id, std::move(out));
                if (!scrub->scrubber.held.empty())
                    tasks->spawn("releasing held output", flush_after_pause(scrub, outbox, id, ++scrub->generation));
            } else {
                outbox->emit_output(id, std::move(output->bytes));
            }
        } else if (std::holds_alternative<tmux::control_event::Exit>(event)) {
            control_ended->store(true);
            std::lock_guard lock(scrub->mutex);
            auto out = scrub->scrubber.release_at_end();
            if (!out.empty()) outbox->emit_output(id, std::move(out));
        } else if (auto* replay = std::get_if<tmux::control_event::Replay>(&event)) {
            bool active = false;
            {
                std::lock_guard lock(paste->first);
                active = paste->second.active;
            }
            std::string bytes = secrets::any() ? secrets::scrub_bytes(replay->bytes) : std::move(replay->bytes);
            bytes.insert(0, active ? kPasteOn : kPasteOff);
            outbox->emit(wire::message::SessionReplay{id.text(), replay->nonce, base64(bytes)});
        }
    };
    tmux::Room room = [outbox, id](std::function<void()> resume) { return outbox->room_for_output(id, std::move(resume)); };
    auto control = m_state->tmux->control(name, std::move(callback), std::move(room));
    if (!control) return control.error();
    // Through the attached client: a program held until then starts with its output coming this way. A
    // session whose runner went before letting it go is never taken back: the next runner ends it. The
    // session counts as open only once tmux has answered the last step, so that a runner that goes right
    // after the open never leaves a started agent marked held.
    if (auto released = release(**control, name); !released) return released.error();

    Session session;
    session.control = std::move(*control);
    session.agent = info.agent;
    session.cwd = info.cwd;
    session.pid = info.pid;
    session.id = info.id;
    session.started = info.started;
    session.name = name;
    session.task = std::move(task);
    session.output_count = counter;
    session.control_ended = control_ended;
    session.resumed = resumed;
    session.awaits_prompt = awaits_prompt;
    std::unique_ptr<tmux::Control> replaced;
    {
        std::lock_guard lock(m_state->table_mutex);
        // A session opened by work that outlasted the runner's stop is not taken: its client ends with `session`.
        if (m_state->let_go) return errors::Error("the runner is stopping");
        auto found = m_state->table.find(info.id);
        if (found != m_state->table.end()) {
            replaced = std::move(found->second.control);
            found->second = std::move(session);
        } else {
            m_state->table.emplace(info.id, std::move(session));
        }
    }
    return {};
}

asio::awaitable<errors::Status> Sessions::send_input(wire::Uuid id, Wire::SessionInput input) const {
    const auto type = [&](std::string_view bytes) {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found != m_state->table.end()) found->second.control->input(found->second.name, bytes);
    };
    if (!is_live(id)) co_return errors::Error("no such session");
    if (const auto* text = input.get<Wire::SessionInputText>()) {
        // ESC would let the text close the paste brackets and go on as keystrokes.
        std::string body;
        for (const char c : text->text)
            if (c != '\x1b') body.push_back(c);
        type("\x1b[200~" + body + "\x1b[201~");
        co_await sleep_for(std::chrono::milliseconds(80));
        type("\r");
    } else if (const auto* slash = input.get<Wire::SessionInputSlash>()) {
        std::string command = slash->command;
        while (!command.empty() && (command.back() == '\r' || command.back() == '\n')) command.pop_back();
        type(command);
        co_await sleep_for(std::chrono::milliseconds(80));
        type("\r");
    } else if (const auto* answer = input.get<Wire::SessionInputKey>()) {
        const auto& key = *answer;
        std::optional<errors::Result<std::string>> checked;
        {
            std::lock_guard lock(m_state->streams.mutex);
            const auto found = m_state->streams.streams.find(id);
            const events::EventStream* stream = found != m_state->streams.streams.end() ? &found->second : nullptr;
            checked.emplace(native::check_key(stream, key.promptId, key.key));
        }
        if (!*checked) {
            spdlog::warn("session {}: {}", id.text(), checked->error().chain());
            co_return checked->error();
        }
        type(**checked);
        {
            std::lock_guard lock(m_state->streams.mutex);
            const auto found = m_state->streams.streams.find(id);
            if (found != m_state->streams.streams.end()) {
                auto events = found->second.resolve(key.key);
                if (!events.empty()) settle_question(id);
                if (!events.empty() && found->second.subscribers > 0)
                    send_events(id, found->second, std::move(events), false, std::nullopt);
            }
        }
        // Answered, the prompt is no longer one a restart shows again.
        co_await keep_soon(id);
    } else {
        std::string unknown = "unknown input \"";
        unknown += input.kind();
        unknown += '"';
        co_return errors::Error(std::move(unknown));
    }
    co_return errors::Status{};
}

void Sessions::replay(const wire::Uuid& id, std::string nonce) const {
    spawn("replaying a session", replay_after_pause(m_state, id, std::move(nonce)));
}

errors::Result<std::string> Sessions::capture(const wire::Uuid& id, std::uint32_t lines) const {
    lines = std::clamp<std::uint32_t>(lines, 1, 2000);
    std::string name;
    {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found == m_state->table.end()) return errors::Error("no such session");
        name = found->second.name;
    }
    auto out = m_state->tmux->run(
        tmux::Command("capture-pane").args({"-p", "-J", "-S", "-" + std::to_string(lines), "-t", name}));
    if (!out) return out.error();
    std::string text = last_lines(*out, lines);
    protocol::fit_tail(text, protocol::FIT_BUDGET);
    return text;
}

std::optional<std::string> Sessions::current_dir(const wire::Uuid& id) const {
    std::string name;
    {
        std::lock_guard lock(m_state->table_mutex);
        const auto found = m_state->table.find(id);
        if (found == m_state->table.end()) return std::nullopt;
        name = found->second.name;
    }
    auto out = m_state->tmux->run(tmux::Command("display-message").args({"-p", "-t", name, "#{pane_current_path}"}));
    if (!out) return std::nullopt;
    const auto trimmed = text::trim(*out);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

}  // namespace sessions
