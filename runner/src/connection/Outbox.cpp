#include "connection/Outbox.h"

#include "base/TextMessage.h"

#include <algorithm>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <string>
#include <vector>

namespace asio = boost::asio;

namespace connection {

namespace {

bool is_output(const Event& event) { return std::holds_alternative<TerminalOutput>(event); }

}  // namespace

Outbox::Outbox(asio::any_io_executor executor, protocol::Delivery delivery, std::size_t capacity,
               std::size_t output_backlog)
    : m_delivery(delivery),
      m_capacity(capacity),
      m_output_backlog(output_backlog),
      m_bell(std::move(executor)) {}

Outbox::~Outbox() = default;

void Outbox::emit(protocol::Outbound message) {
    push_message(std::make_unique<protocol::Outbound>(std::move(message)), false);
}

void Outbox::emit_output(wire::Uuid session, std::string bytes) {
    if (bytes.empty()) return;
    {
        const std::lock_guard lock(m_mutex);
        auto& queued = m_output[session];
        if (!m_connected && queued >= m_output_backlog) {
            if (m_refused++ % 1000 == 0)
                spdlog::warn("offline with {} bytes of terminal output queued for session {}; dropping more",
                             queued, session.text());
            return;
        }
        queued += bytes.size();
        if (auto* last = last_output(session); last && last->bytes.size() + bytes.size() <= kMergedOutput) {
            last->bytes += bytes;
            return;
        }
        // Output onto a queue that holds something already needs no ring: the connection takes that first and
        // then looks again, finding this too. Each ring wakes the connection, which a stream of pieces from
        // many sessions would otherwise do once a piece.
        const bool first = m_events.empty();
        m_events.push_back(TerminalOutput{session, std::move(bytes)});
        if (!first || m_looked_at) return;
    }
    ring();
}

TerminalOutput* Outbox::last_output(const wire::Uuid& session) {
    for (auto event = m_events.rbegin(); event != m_events.rend(); ++event) {
        auto* output = std::get_if<TerminalOutput>(&*event);
        if (!output) return nullptr;
        if (output->session == session) return output;
    }
    return nullptr;
}

void Outbox::put_back(Event event) {
    if (is_output(event)) {
        {
            const std::lock_guard lock(m_mutex);
            m_output[std::get<TerminalOutput>(event).session] += std::get<TerminalOutput>(event).bytes.size();
            m_events.push_front(std::move(event));
        }
        ring();
        return;
    }
    push_message(std::move(event), true);
}

void Outbox::push_message(Event event, bool front) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_messages >= m_capacity) {
            if (!is_result(event)) {
                if (m_refused++ % 1000 == 0)
                    spdlog::warn("the outbound queue is full ({} messages); dropping reports", m_messages);
                return;
            }
            make_room();
        }
        ++m_messages;
        if (front) m_events.push_front(std::move(event));
        else m_events.push_back(std::move(event));
    }
    ring();
}

// Full of messages and a result comes: the oldest stale message gives way, else the oldest result.
// Terminal output is never touched.
void Outbox::make_room() {
    auto stale = std::find_if(m_events.begin(), m_events.end(),
                              [this](const Event& e) { return !is_output(e) && !is_result(e); });
    if (stale == m_events.end()) {
        stale = std::find_if(m_events.begin(), m_events.end(), [this](const Event& e) { return is_result(e); });
        const auto* message = std::get_if<std::unique_ptr<protocol::Outbound>>(&*stale);
        spdlog::warn("the outbound queue is full ({} results); dropping the oldest, a {} message", m_messages,
                     message ? std::string((*message)->type()) : std::string("kept"));
    }
    m_events.erase(stale);
    --m_messages;
}

void Outbox::ring() { m_bell.raise(); }

void Outbox::count_out(const Event& event) {
    if (const auto* output = std::get_if<TerminalOutput>(&event)) {
        const auto found = m_output.find(output->session);
        found->second -= output->bytes.size();
        if (found->second == 0) m_output.erase(found);
    } else {
        --m_messages;
    }
}

std::optional<Event> Outbox::take() {
    std::optional<Event> event;
    {
        const std::lock_guard lock(m_mutex);
        if (m_events.empty()) return std::nullopt;
        event = std::move(m_events.front());
        m_events.pop_front();
        count_out(*event);
    }
    if (is_output(*event)) resume_held();
    return event;
}

bool Outbox::has_room(const wire::Uuid& session) const {
    const auto found = m_output.find(session);
    return !m_connected || found == m_output.end() || found->second < m_output_backlog;
}

bool Outbox::room_for_output(const wire::Uuid& session, std::function<void()> resume) {
    const std::lock_guard lock(m_mutex);
    if (has_room(session)) return true;
    m_held.insert_or_assign(session, std::move(resume));
    return false;
}

void Outbox::resume_held() {
    std::vector<std::function<void()>> resumes;
    {
        const std::lock_guard lock(m_mutex);
        // Held readers are rare: the common take finds none.
        if (m_held.empty()) return;
        for (auto held = m_held.begin(); held != m_held.end();) {
            if (!has_room(held->first)) {
                ++held;
                continue;
            }
            resumes.push_back(std::move(held->second));
            held = m_held.erase(held);
        }
    }
    for (const auto& resume : resumes) resume();
}

void Outbox::set_connected(bool connected) {
    {
        const std::lock_guard lock(m_mutex);
        m_connected = connected;
    }
    resume_held();
}

asio::awaitable<void> Outbox::ready() {
    if (size() > 0) co_return;
    co_await m_bell.raised();
}

asio::awaitable<bool> Outbox::ready_by(std::chrono::steady_clock::time_point look) {
    bool idle = false;
    {
        const std::lock_guard lock(m_mutex);
        idle = m_events.empty();
        m_looked_at = idle;
    }
    const bool rung = !idle || co_await m_bell.wait(look - std::chrono::steady_clock::now());
    // Output queued from here on rings again; what came unrung meanwhile is looked at now.
    const std::lock_guard lock(m_mutex);
    m_looked_at = false;
    co_return rung || !m_events.empty();
}

std::string Dropped::text() const {
    std::vector<std::string> parts;
    for (const auto& [kind, count] : reports)
        parts.push_back(fmt::format("{} {} {}", count, kind, count == 1 ? "report" : "reports"));
    if (output_bytes > 0)
        parts.push_back(fmt::format("{} {} of terminal output", output_bytes, output_bytes == 1 ? "byte" : "bytes"));
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

Dropped Outbox::keep_results() {
    Dropped dropped;
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_events, [&](const Event& event) {
            if (is_result(event)) return false;
            if (const auto* output = std::get_if<TerminalOutput>(&event)) dropped.output_bytes += output->bytes.size();
            else if (const auto& message = std::get<0>(event)) ++dropped.reports[std::string(message->type())];
            return true;
        });
        m_messages = m_events.size();
        m_output.clear();
        m_refused = 0;
    }
    resume_held();
    return dropped;
}

bool Outbox::is_result(const Event& event) const {
    if (std::holds_alternative<KeptResult>(event)) return true;
    const auto* message = std::get_if<std::unique_ptr<protocol::Outbound>>(&event);
    return message && *message && !m_delivery.stale_offline(**message);
}

errors::Result<std::optional<std::string>> Outbox::text_of(const Event& event) const {
    if (const auto* kept = std::get_if<KeptResult>(&event)) return std::optional<std::string>(kept->text);
    const auto* boxed = std::get_if<std::unique_ptr<protocol::Outbound>>(&event);
    if (!boxed || !*boxed) return std::optional<std::string>();
    const auto& message = **boxed;
    const auto replacement = [&](std::size_t size) { return m_delivery.oversized(message, size); };
    return runner::text_message(message, replacement);
}

void Outbox::emit_kept(std::string text) { push_message(KeptResult{std::move(text)}, false); }

std::vector<std::string> Outbox::take_results() {
    (void)keep_results();
    std::vector<std::string> texts;
    while (auto event = take()) {
        auto text = text_of(*event);
        if (text && *text) texts.push_back(std::move(**text));
    }
    return texts;
}

std::size_t Outbox::size() const {
    const std::lock_guard lock(m_mutex);
    return m_events.size();
}

bool Outbox::only_output() const {
    const std::lock_guard lock(m_mutex);
    return m_messages == 0;
}

std::size_t Outbox::queued_output(const wire::Uuid& session) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_output.find(session);
    return found == m_output.end() ? 0 : found->second;
}

}  // namespace connection
