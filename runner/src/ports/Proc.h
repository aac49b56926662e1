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
#include <optional>
#include <string>
#include <vector>

namespace ports::proc {

// Where the process tables are read and whose processes are the runner's own: this machine's /proc and
// the runner's effective user, or a folder laid out as /proc is, for tests. This machine's listening
// sockets are asked of the kernel's socket monitoring, its tables under /proc read only when it does
// not answer.
struct Source {
    std::filesystem::path root;
    std::uint32_t user = 0;
    bool ask_kernel = false;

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

// The listening TCP sockets of IPv4 and IPv6, each with every process of the source's user that holds it.
std::vector<Listener> listening(const Source& source = Source::machine());
// Parent of every process.
Parents parents(const Source& source = Source::machine());
// The working folders of those of the processes that are the source's user's and still have one.
std::map<std::uint32_t, std::string> working_folders(const std::vector<std::uint32_t>& pids,
                                                     const Source& source = Source::machine());

}  // namespace ports::proc
