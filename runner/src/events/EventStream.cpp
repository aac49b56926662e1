#include "events/EventStream.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <sys/stat.h>

namespace events {

std::string new_epoch() { return wire::Uuid::v4().simple().substr(0, 12); }

std::uint64_t now_ms() {
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return millis < 0 ? 0 : static_cast<std::uint64_t>(millis);
}

EventStream::EventStream(wire::Uuid session, std::string agent, std::optional<std::filesystem::path> path,
                         Locator locate, ParserFactory parsers)
    : m_session(session),
      m_agent(std::move(agent)),
      m_parsers(std::move(parsers)),
      m_parser(m_parsers(m_agent, m_session)),
      m_path(std::move(path)),
      m_locate(std::move(locate)),
      m_epoch(new_epoch()) {}

bool EventStream::set_path(const std::filesystem::path& path) {
    if (m_path && std::equal(m_path->begin(), m_path->end(), path.begin(), path.end())) return false;
    m_path = path;
    restart_file();
    return true;
}

void EventStream::restart_file() {
    m_offset = 0;
    m_inode.reset();
    m_partial.clear();
    m_parser = m_parsers(m_agent, m_session);
}

void EventStream::start_epoch() {
    restart_file();
    m_epoch = new_epoch();
    m_events.clear();
    m_next_seq = 1;
    m_open_prompt.reset();
    m_open_event.reset();
    m_prompt_count = 0;
}

std::vector<wire::SessionEvent> EventStream::poll() {
    if (!m_path && m_locate) {
        if (auto found = m_locate()) {
            m_path = std::move(*found);
            restart_file();
        }
    }
    if (!m_path) return {};
    std::ifstream file(*m_path, std::ios::binary);
    if (!file) return {};
    struct stat info {};
    if (::stat(m_path->c_str(), &info) != 0) return {};
    const auto inode = static_cast<std::uint64_t>(info.st_ino);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if ((m_inode && *m_inode != inode) || size < m_offset) start_epoch();
    m_inode = inode;
    if (size == m_offset) return {};
    file.seekg(static_cast<std::streamoff>(m_offset));
    if (!file) return {};
    std::string chunk(static_cast<std::size_t>(std::min<std::uint64_t>(size - m_offset, kMaxRead)), '\0');
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    chunk.resize(static_cast<std::size_t>(file.gcount()));
    if (chunk.empty()) return {};
    m_offset += chunk.size();
    m_partial += chunk;
    const auto last_newline = m_partial.rfind('\n');
    if (last_newline == std::string::npos) return {};
    std::string complete = m_partial.substr(0, last_newline + 1);
    m_partial.erase(0, last_newline + 1);

    // Invalid UTF-8 becomes U+FFFD before the parser sees it.
    std::string text;
    text.reserve(complete.size());
    for (std::size_t at = 0; at < complete.size();) {
        const auto unit = wire::unit_at(complete, at);
        if (unit.input == 1 && static_cast<unsigned char>(complete[at]) >= 0x80)
            text.append("\xEF\xBF\xBD");
        else
            text.append(complete, at, unit.input);
        at += unit.input;
    }
    std::vector<wire::SessionEvent> parsed;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (auto& event : m_parser->parse(line)) parsed.push_back(std::move(event));
        rest.remove_prefix(end + 1);
    }
    return push(std::move(parsed));
}

void EventStream::store(const wire::SessionEvent& event) { m_events.push_back(event); }

std::vector<wire::SessionEvent> EventStream::push(std::vector<wire::SessionEvent> events) {
    std::vector<wire::SessionEvent> output;
    output.reserve(events.size());
    for (auto& event : events) {
        wire::set_seq(event, m_next_seq++);
        if (auto* result = event.get<wire::event::ToolResult>()) {
            std::optional<wire::SessionEvent> resolved;
            if (m_open_prompt && m_open_prompt->ends_with(":" + result->callId)) resolved = resolve_event(std::nullopt);
            store(event);
            output.push_back(std::move(event));
            if (resolved) {
                store(*resolved);
                output.push_back(std::move(*resolved));
            }
            continue;
        }
        if (const auto* turn = event.get<wire::event::Turn>()) running = turn->state == wire::TurnState::running;
        store(event);
        output.push_back(std::move(event));
    }
    while (m_events.size() > kRetention) m_events.pop_front();
    return output;
}

std::vector<wire::SessionEvent> EventStream::open_prompt(wire::SessionEvent prompt,
                                                         const std::optional<std::string>& call_id) {
    auto output = resolve(std::nullopt);
    ++m_prompt_count;
    std::string id = "prompt-" + std::to_string(m_prompt_count);
    if (call_id) id += ":" + *call_id;
    if (auto* p = prompt.get<wire::event::Prompt>()) p->id = id;
    m_open_prompt = id;
    std::vector<wire::SessionEvent> one;
    one.push_back(std::move(prompt));
    for (auto& event : push(std::move(one))) output.push_back(std::move(event));
    if (const auto* opened = output.back().get<wire::event::Prompt>()) m_open_event = *opened;
    return output;
}

std::vector<wire::SessionEvent> EventStream::reopen_prompt(wire::event::Prompt prompt) {
    auto output = resolve(std::nullopt);
    // "prompt-N", then the call id after a colon.
    const std::string_view id(prompt.id);
    const auto digits = id.substr(0, id.find(':'));
    std::uint64_t number = 0;
    if (digits.starts_with("prompt-")) {
        const auto text = digits.substr(7);
        std::from_chars(text.data(), text.data() + text.size(), number);
    }
    m_prompt_count = std::max(m_prompt_count, number);
    m_open_prompt = prompt.id;
    if (prompt.callId) last_call_id = prompt.callId;
    std::vector<wire::SessionEvent> one;
    one.emplace_back(std::move(prompt));
    for (auto& event : push(std::move(one))) output.push_back(std::move(event));
    if (const auto* opened = output.back().get<wire::event::Prompt>()) m_open_event = *opened;
    return output;
}

std::optional<wire::SessionEvent> EventStream::resolve_event(std::optional<std::string> key) {
    if (!m_open_prompt) return std::nullopt;
    wire::event::PromptResolved resolved;
    resolved.promptId = std::move(*m_open_prompt);
    m_resolved_call = m_open_event ? m_open_event->callId : std::nullopt;
    m_open_prompt.reset();
    m_open_event.reset();
    resolved.id = resolved.promptId + ":resolved";
    resolved.session = m_session.text();
    resolved.seq = m_next_seq++;
    resolved.at = now_ms();
    resolved.agent = m_agent;
    resolved.key = std::move(key);
    return wire::SessionEvent(std::move(resolved));
}

bool EventStream::asked_about(const std::optional<std::string>& call_id) const {
    if (!call_id) return false;
    return (m_open_event && m_open_event->callId == call_id) || m_resolved_call == call_id;
}

std::vector<wire::SessionEvent> EventStream::resolve(std::optional<std::string> key) {
    auto event = resolve_event(std::move(key));
    if (!event) return {};
    store(*event);
    std::vector<wire::SessionEvent> output;
    output.push_back(std::move(*event));
    return output;
}

std::vector<wire::SessionEvent> EventStream::backfill(std::optional<std::uint64_t> since,
                                                      const std::optional<std::string>& epoch,
                                                      std::optional<std::uint32_t> limit) const {
    if (epoch && *epoch != m_epoch) since = 0;
    std::vector<wire::SessionEvent> output;
    if (!since) {
        const std::size_t wanted = limit ? *limit : kDefaultBackfill;
        const std::size_t count = std::min(m_events.size(), wanted);
        output.assign(m_events.end() - static_cast<std::ptrdiff_t>(count), m_events.end());
        return output;
    }
    for (const auto& event : m_events) {
        if (limit && output.size() >= *limit) break;
        if (wire::seq_of(event) > *since) output.push_back(event);
    }
    return output;
}

wire::SessionEventCursor EventStream::cursor() const {
    wire::SessionEventCursor cursor{m_next_seq - 1, std::nullopt};
    if (m_path) cursor.token = m_path->string() + ":" + std::to_string(m_offset - m_partial.size());
    return cursor;
}

void Streams::reset_subscribers() {
    const std::lock_guard lock(mutex);
    for (auto& [id, stream] : streams) stream.subscribers = 0;
}

}  // namespace events
