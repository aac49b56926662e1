#pragma once
// What the machine's processes hold, read from /proc without any outside program: the kernel's tables of
// TCP sockets, each process's descriptors, parent and working folder. Every process can end while it is
// read; a process that is gone, or not this user's to read, is skipped.
#include "ports/Ancestry.h"
#include "ports/Listeners.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ports::proc {

// The ids of the processes running now: the numeric entries of /proc.
std::vector<std::uint32_t> process_ids();
// The process's stat line, read; none when it is gone.
std::optional<ProcessStat> stat(std::uint32_t pid);
// The process's working folder as the kernel names it; none when it is gone or not ours to read.
std::optional<std::filesystem::path> working_folder(std::uint32_t pid);
// The socket inodes among the process's open descriptors.
std::vector<std::uint64_t> socket_inodes(std::uint32_t pid);

// The listening TCP sockets of IPv4 and IPv6, each with every process that holds it.
std::vector<Listener> listening();
// Parent of every process.
Parents parents();
// The working folders of those processes that still have one.
std::map<std::uint32_t, std::string> working_folders(const std::vector<std::uint32_t>& pids);

}  // namespace ports::proc
