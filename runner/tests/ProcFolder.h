#pragma once
// A folder laid out as /proc is, for tests that read processes through a `ports::proc::Source`: the
// listening sockets' table and, per process, its stat line, its users, working folder and descriptors.
#include "Support.h"

#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <utility>
#include <vector>

namespace runner_test {

class ProcFolder {
public:
    explicit ProcFolder(std::filesystem::path root) : m_root(std::move(root)) {
        std::filesystem::create_directories(m_root / "net");
        write_file(m_root / "net" / "tcp6", kHeading);
    }

    // A process of `user`, child of `parent`, leading its own session, working in `cwd` and holding the
    // sockets `inodes`.
    void process(std::uint32_t pid, std::uint32_t parent, std::uint32_t user, const std::string& name,
                 const std::string& cwd, const std::vector<std::uint64_t>& inodes) {
        const auto folder = m_root / std::to_string(pid);
        std::filesystem::create_directories(folder / "fd");
        write_file(folder / "stat", fmt::format("{} ({}) S {} {} {} 0 -1 4194560 0 0\n", pid, name, parent, pid, pid));
        write_file(folder / "status", fmt::format("Name:\t{}\nUid:\t{}\t{}\t{}\t{}\n", name, user, user, user, user));
        std::filesystem::create_symlink(cwd, folder / "cwd");
        int fd = 3;
        for (const auto inode : inodes)
            std::filesystem::create_symlink(fmt::format("socket:[{}]", inode), folder / "fd" / std::to_string(fd++));
    }

    // A socket listening on 127.0.0.1, made by `user`.
    void listening(std::uint16_t port, std::uint32_t user, std::uint64_t inode) {
        m_rows += fmt::format("  {}: 0100007F:{:04X} 00000000:0000 0A 00000000:00000000 00:00000000 00000000 {:5} "
                              "       0 {} 1 0000000000000000 100 0 0 10 0\n",
                              m_count++, port, user, inode);
        write_file(m_root / "net" / "tcp", std::string(kHeading) + m_rows);
    }

private:
    static constexpr const char* kHeading =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    std::filesystem::path m_root;
    std::string m_rows;
    int m_count = 0;
};

}  // namespace runner_test
