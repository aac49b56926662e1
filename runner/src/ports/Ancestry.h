#pragma once
// Whether a process belongs to something the runner started: one snapshot of the machine's process tree
// (from /proc) and a bounded walk up the parent chain. The ports watcher ties listeners to sessions with it,
// the hook socket checks its clients with it.
#include <TarvoKit/Wire/Strict/Uuid.h>

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ports {

// Process id to parent process id, for the whole machine.
using Parents = std::unordered_map<std::uint32_t, std::uint32_t>;
using Pids = std::set<std::uint32_t>;
// (the recorded process id when known, the session's id), in the session table's order.
using SessionPids = std::vector<std::pair<std::optional<std::uint32_t>, wire::Uuid>>;

// The most processes one walk looks at, the starting one included.
inline constexpr int walk_bound = 64;

// What a process's /proc/<pid>/stat line tells: its command name (which may hold spaces and parentheses,
// so it ends at the line's last ")"), its state letter, parent, process group and terminal session.
struct ProcessStat {
    std::string name;
    char state = 0;
    std::uint32_t parent = 0;
    std::uint32_t group = 0;
    std::uint32_t session = 0;
    bool operator==(const ProcessStat&) const = default;
};

// None when the line is not one.
std::optional<ProcessStat> parse_stat(std::string_view line);
// A fresh snapshot, read from /proc on the blocking pool.
boost::asio::awaitable<Parents> parents();

// Whether the process or one of its ancestors is in `set`.
bool descends_in(std::uint32_t pid, const Pids& set, const Parents& parents);
// The first session (in list order) whose recorded process is the process or one of its ancestors.
std::optional<wire::Uuid> session_for(std::uint32_t pid, const Parents& parents, const SessionPids& sessions);

// The same questions on a fresh snapshot.
boost::asio::awaitable<bool> descends_from(std::uint32_t pid, Pids set);
boost::asio::awaitable<Pids> descending_from(std::vector<std::uint32_t> pids, Pids roots);

}  // namespace ports
