#pragma once
// The agent conversation records: for every agent session, which conversation of which agent runs in it
// and in which folder, one small JSON file per session under <config>/sessions, so that a later session
// can continue the conversation. Every call is blocking file work: run it on the blocking pool or during
// start-up, never on the asynchronous runtime's own threads.
#include <TarvoKit/Wire/Strict/Uuid.h>

#include <boost/describe/class.hpp>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace agent_sessions {

struct Record {
    std::string agent;           // "claude" or "codex"
    std::string conversationId;  // a lower-case hyphenated UUID
    std::string cwd;             // the folder as given to the session's open; a leading "~" is kept
    std::uint64_t updatedAt = 0;  // milliseconds since the Unix epoch when the record was written

    bool operator==(const Record&) const = default;
};
BOOST_DESCRIBE_STRUCT(Record, (), (agent, conversationId, cwd, updatedAt))

// The record's file content: compact JSON, keys in field order, no final line feed.
std::string to_text(const Record& record);
// Any JSON object holding the four keys with values of the right types; other keys are ignored.
std::optional<Record> parse(std::string_view text);

// The conversation id as a lower-case hyphenated UUID; only the 36-character hyphenated form is accepted.
std::optional<std::string> valid_id(std::string_view text);

// The record of one session in a records folder; none when missing, unreadable, malformed or holding an
// invalid conversation id.
std::optional<Record> load_in(const std::filesystem::path& folder, const wire::Uuid& session);

// Writes or refreshes a session's record; unchanged data leaves the file alone. Failures are logged.
void save(const wire::Uuid& session, const std::string& agent, const std::string& conversation,
          const std::string& folder);

// The conversation a new session of `agent` in `folder` may resume from the earlier `session`.
std::optional<std::string> resumable(const wire::Uuid& session, const std::string& agent, const std::string& folder);

// A folder text fit for comparison: "~" expanded, then absolute with every symbolic link, "." and ".."
// resolved; the expanded text as it is when a part of it is missing or cannot be searched.
std::filesystem::path canonical_dir(std::string_view folder);

// Whether two folder texts name the same folder ("~" expanded, symbolic links resolved where they exist).
bool same_dir(std::string_view a, std::string_view b);

// Removes records unchanged for more than 14 days and, when a folder is given, every record of that folder.
// Never fails visibly. Once `stop` is requested it ends before the next record.
void sweep(const std::optional<std::string>& folder, std::stop_token stop = {});

}  // namespace agent_sessions
