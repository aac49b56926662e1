#pragma once
// The listening TCP sockets of the machine as the kernel's tables under /proc list them, the ones worth
// reporting, and the report built from them: which session each belongs to and how the tailnet reaches it.
#include "ports/Ancestry.h"
#include "ports/Tailscale.h"
#include "ports/Records.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ports {

struct Listener {
    std::uint16_t port = 0;
    std::string bind;
    std::uint32_t pid = 0;
    std::string process;
    bool operator==(const Listener&) const = default;
};

// How far a bind address reaches, narrow to wide.
enum class Scope { loopback, single, every };

// The most ports one report lists.
inline constexpr std::size_t report_limit = 500;

Scope scope(std::string_view bind);

// One listening socket of the kernel's TCP tables: its bind address, port and inode.
struct Socket {
    std::string bind;
    std::uint16_t port = 0;
    std::uint64_t inode = 0;
    bool operator==(const Socket&) const = default;
};

// The rows of /proc/net/tcp or /proc/net/tcp6 in the listening state, in order. Addresses are hex words in
// this machine's byte order (8 digits for IPv4, 32 for IPv6), the port 4 hex digits; a row that does not
// read is skipped.
std::vector<Socket> parse_tcp_table(std::string_view text);
// Whether the start of such a table holds a whole row past the listening ones. The kernel lists every
// listening socket first, so reading can stop there, before it walks its far larger table of connections.
bool past_listening(std::string_view text);
// The inode of a descriptor whose link reads "socket:[inode]"; none for any other.
std::optional<std::uint64_t> socket_inode(std::string_view link);

// A process and the socket inodes among its descriptors.
struct Holder {
    std::uint32_t pid = 0;
    std::string process;
    std::vector<std::uint64_t> inodes;
};

// Each socket with each process that holds it, socket by socket; a socket nobody holds is left out.
std::vector<Listener> held_by(const std::vector<Socket>& sockets, const std::vector<Holder>& holders);

// The listeners worth reporting, one per (port, process) with its widest bind, by port then pid. `self`
// is the runner's own process, whose sockets are never reported.
std::vector<Listener> dedupe(const std::vector<Listener>& listeners, std::uint32_t self);

Report build(const std::vector<Listener>& listeners, const Parents& parents,
             const std::map<std::uint32_t, std::string>& cwds, const SessionPids& sessions,
             const std::optional<Tailscale>& tailscale);

}  // namespace ports
