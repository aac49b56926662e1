#pragma once
// events::EventStream: the numbered, per-session log of an agent session's structured events, with the
// epoch that names this instance of the log, the one open prompt and copies of the newest events for
// back-fill. The stream sends nothing itself; its callers hold the streams table's lock around every call.
#include <TarvoKit/Wire/Strict/SessionEvent.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace events {

// Turns one transcript line (without its line end) into events; may keep state from line to line.
class LineParser {
public:
    virtual ~LineParser() = default;
    virtual std::vector<wire::SessionEvent> parse(std::string_view line) = 0;
};

// Makes the transcript parser for an agent ("codex" gets the Codex form, every other name the Claude form).
using ParserFactory = std::function<std::unique_ptr<LineParser>(std::string_view agent, const wire::Uuid& session)>;
// Looks for the transcript while the stream has no path.
using Locator = std::function<std::optional<std::filesystem::path>()>;

inline constexpr std::size_t kRetention = 2000;
inline constexpr std::size_t kDefaultBackfill = 200;
inline constexpr std::size_t kMaxRead = 4 * 1024 * 1024;

class EventStream {
public:
    EventStream(wire::Uuid session, std::string agent, std::optional<std::filesystem::path> path, Locator locate,
                ParserFactory parsers);

    // Follows another transcript: true when the path changed (reading then starts again from byte 0).
    bool set_path(const std::filesystem::path& path);
    // Reads the transcript from its start again with a fresh parser.
    void restart_file();
    // What the transcript gained since the last poll, numbered and stored.
    std::vector<wire::SessionEvent> poll();
    // Numbers and stores events; a tool result that answers the open prompt's call is followed by that
    // prompt's resolution.
    std::vector<wire::SessionEvent> push(std::vector<wire::SessionEvent> events);
    // Ends a prompt still open, then opens this one under a new id.
    std::vector<wire::SessionEvent> open_prompt(wire::SessionEvent prompt, const std::optional<std::string>& call_id);
    // Opens again, under its own id, a prompt that the runner before this one opened and that still shows,
    // so that an answer sent for it is taken; prompts opened later are numbered above it.
    std::vector<wire::SessionEvent> reopen_prompt(wire::event::Prompt prompt);
    // Resolves the open prompt, storing the resolution; nothing when no prompt is open.
    std::vector<wire::SessionEvent> resolve(std::optional<std::string> key);
    std::optional<wire::SessionEvent> resolve_event(std::optional<std::string> key);
    // Copies of stored events, oldest first: those after `since` within this epoch, else the newest.
    std::vector<wire::SessionEvent> backfill(std::optional<std::uint64_t> since, const std::optional<std::string>& epoch,
                                             std::optional<std::uint32_t> limit) const;

    const wire::Uuid& session() const { return m_session; }
    const std::string& agent() const { return m_agent; }
    const std::string& epoch() const { return m_epoch; }
    std::uint64_t next_seq() const { return m_next_seq; }
    const std::optional<std::string>& open_prompt_id() const { return m_open_prompt; }
    // The open prompt as it was opened; none when no prompt is open.
    const std::optional<wire::event::Prompt>& open_prompt_event() const { return m_open_event; }
    // Whether the tool call was asked about already: its prompt is open, or was the last one resolved.
    bool asked_about(const std::optional<std::string>& call_id) const;
    const std::optional<std::filesystem::path>& path() const { return m_path; }
    std::size_t stored() const { return m_events.size(); }
    // The cursor sent with each batch: the newest number and how far the transcript was read.
    wire::SessionEventCursor cursor() const;

    // Open subscriptions of the factory; only the session registry changes it.
    std::uint64_t subscribers = 0;
    // Whether the agent is in a running turn.
    bool running = false;
    // The call id of the latest tool call announced by a hook.
    std::optional<std::string> last_call_id;
    // When a hook of the agent's last reached this runner.
    std::chrono::steady_clock::time_point last_hook{};

private:
    void store(const wire::SessionEvent& event);
    // A replaced or truncated transcript is read again from its start: the log starts a new epoch, so
    // that the events it yields again are not numbered a second time under the old one. The new epoch
    // has no open prompt: one opened in the old epoch is never resolved under the new one.
    void start_epoch();

    wire::Uuid m_session;
    std::string m_agent;
    ParserFactory m_parsers;
    std::unique_ptr<LineParser> m_parser;
    std::optional<std::filesystem::path> m_path;
    Locator m_locate;
    std::optional<std::uint64_t> m_inode;
    std::uint64_t m_offset = 0;
    std::string m_partial;
    std::string m_epoch;
    std::deque<wire::SessionEvent> m_events;
    std::uint64_t m_next_seq = 1;
    // The call of the prompt resolved last, if it named one.
    std::optional<std::string> m_resolved_call;
    std::optional<std::string> m_open_prompt;
    std::optional<wire::event::Prompt> m_open_event;
    std::uint64_t m_prompt_count = 0;
};

// A fresh epoch: the first 12 hexadecimal digits of a random UUID.
std::string new_epoch();
// Milliseconds since the Unix epoch; 0 when the clock reads earlier.
std::uint64_t now_ms();

// The table of every session's stream, behind one mutex that every stream operation holds.
struct Streams {
    std::mutex mutex;
    std::map<wire::Uuid, EventStream> streams;

    // A connection ended: nobody follows any stream until the factory subscribes again.
    void reset_subscribers();
};

}  // namespace events
