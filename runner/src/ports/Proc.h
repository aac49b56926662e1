#pragma once
// What the machine's processes hold, read from /proc without any outside program: the kernel's tables of
// TCP sockets, each process's descriptors, owner, parent and working folder. Every process can end while it
// is read; a process that is gone, or not this user's to read, is skipped. Of the listening sockets only
// those the runner's own user's processes hold are looked at: another user's programs, and the folders they
// work in, are none of the runner's business, also when it runs with the rights to read them.
#include "ports/Ancestry.h"
#include "ports/Listeners.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ports::proc {

// Where the process tables are read and whose processes are the runner's own: this machine's /proc and
// the runner's effective user, or a folder laid out as /proc is, for tests. On this machine the listening
// sockets are asked of the kernel's socket monitoring (the tables under /proc read only when it does not
// answer), and each process's folder there belongs to its effective user.
struct Source {
    std::filesystem::path root;
    std::uint32_t user = 0;
    bool this_machine = false;

    static Source machine();
};

// The ids of the processes running now: the numeric entries of /proc.
std::vector<std::uint32_t> process_ids(const Source& source = Source::machine());
// Whether the process runs as the source's user, both its real and its effective user; false when it is
// gone.
bool owned(std::uint32_t pid, const Source& source = Source::machine());
// The process's stat line, read; none when it is gone.
std::optional<ProcessStat> stat(std::uint32_t pid, const Source& source = Source::machine());
// The process's working folder as the kernel names it; none when it is gone or not ours to read.
std::optional<std::filesystem::path> working_folder(std::uint32_t pid, const Source& source = Source::machine());
// The socket inodes among the process's open descriptors.
std::vector<std::uint64_t> socket_inodes(std::uint32_t pid, const Source& source = Source::machine());

// What one look at the processes found, kept for the next: the listening sockets' inodes then, what
// each process held of them and the processes holding them. While no socket began listening and every one
// of those holders lives, they are the holders still, and no process is read: a socket outlives the
// processes holding it only in a process they started or handed it to. Once a holder is gone or a socket
// is new, the processes new since are read, a process seen before holding what it held; a new socket none
// of them holds has the processes seen before read again until its holder is found (or every one was
// read: it is no process of this user's): first those that held a listening socket at any look since the
// last full one, then the others, each the latest first. This spares a round the descriptors of every process on
// the machine (most of a round, more so where programs come and go all the time). Every `full_every`-th
// look (five minutes of the watcher's rounds) reads every process again, so that a socket handed to
// another process, or inherited by a child while its parent still holds it, shows within that many looks:
// its port is listed already, under the parent or the process that handed it on. Such a look costs as
// much as fifteen others, and every twelfth cost the rounds more than all the others together.
struct Seen {
    struct Process {
        bool owned = false;
        std::string name;
        std::vector<std::uint64_t> inodes;
        // It held a listening socket at some look since the last full one: a server opening another port,
        // or a test program starting its next server, opens most new sockets that no new process holds.
        bool listened = false;
    };
    inline static constexpr unsigned full_every = 60;
    std::vector<std::uint64_t> listening;
    std::map<std::uint32_t, Process> processes;
    std::vector<Holder> holders;
    unsigned looks = 0;
    // The last look read no process: its sockets and their holders were the ones of the look before.
    bool unchanged = false;
    // The holders' working folders and parents as the last look that read them found them, and the
    // processes they are of. While the looks after find nothing changed they are not read again: on a
    // busy machine a round spent half its time on them, each read waiting on the process it reads. A
    // folder changed or a parent gone since shows within `full_every` looks, as a socket handed on does.
    std::vector<std::uint32_t> placed;
    std::map<std::uint32_t, std::string> cwds;
    Parents parents;
    // The socket the kernel's socket monitoring answers on, opened by the first look that asks it and kept
    // for the later ones, which each opened and closed one for both of their questions; dropped after an
    // answer that did not come whole, whose rest may still be waiting on it.
    std::shared_ptr<const int> monitor;
};

// The listening TCP sockets of IPv4 and IPv6, each with every process of the source's user that holds it.
std::vector<Listener> listening(const Source& source = Source::machine());
std::vector<Listener> listening(Seen& seen, const Source& source = Source::machine());
// Parent of every process.
Parents parents(const Source& source = Source::machine());
// Parent of each of these processes and of their ancestors, up to the walk's bound: all a walk up from
// them reads.
Parents ancestry(const std::vector<std::uint32_t>& pids, const Source& source = Source::machine());
// The working folders of those of the processes that are the source's user's and still have one.
std::map<std::uint32_t, std::string> working_folders(const std::vector<std::uint32_t>& pids,
                                                     const Source& source = Source::machine());

}  // namespace ports::proc
