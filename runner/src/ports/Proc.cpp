#include "ports/Proc.h"

#include "base/ProcFiles.h"
#include "base/Text.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <memory>
#include <unistd.h>

namespace ports::proc {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

std::optional<std::uint32_t> numeric_entry(const char* name) {
    const std::string_view text(name);
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// The entries of a folder that are plain decimal numbers (process ids, descriptor numbers).
std::vector<std::uint32_t> numeric_entries(const std::string& folder) {
    std::vector<std::uint32_t> numbers;
    const Dir dir(::opendir(folder.c_str()));
    if (!dir) return numbers;
    while (const dirent* entry = ::readdir(dir.get()))
        if (const auto number = numeric_entry(entry->d_name)) numbers.push_back(*number);
    return numbers;
}

std::string link_text(const std::string& link) {
    std::error_code error;
    auto target = std::filesystem::read_symlink(link, error);
    return error ? std::string() : target.string();
}

// The table's heading and rows up to the first row past the listening ones, read about a row at a time so
// the kernel produces no more than that.
std::string listening_rows(const char* table) {
    std::string text;
    const int fd = ::open(table, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    std::array<char, 256> buffer{};
    std::size_t checked = 0;
    for (;;) {
        const auto got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
        // Only the lines completed by this read are looked at again.
        const auto from = text.rfind('\n', checked == 0 ? 0 : checked - 1);
        if (past_listening(std::string_view(text).substr(from == std::string::npos ? 0 : from + 1))) break;
        checked = text.size();
    }
    ::close(fd);
    // A row the stop cut short is not read as one.
    const auto last = text.rfind('\n');
    text.resize(last == std::string::npos ? 0 : last + 1);
    return text;
}

std::vector<Socket> listening_sockets() {
    std::vector<Socket> sockets;
    for (const auto* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        auto rows = parse_tcp_table(listening_rows(table));
        sockets.insert(sockets.end(), rows.begin(), rows.end());
    }
    return sockets;
}

}  // namespace

std::vector<std::uint32_t> process_ids() { return numeric_entries("/proc"); }

std::optional<ProcessStat> stat(std::uint32_t pid) {
    const auto text = proc_files::read(static_cast<std::int32_t>(pid), "stat");
    return text ? parse_stat(*text) : std::nullopt;
}

std::optional<std::filesystem::path> working_folder(std::uint32_t pid) {
    std::error_code error;
    auto cwd = std::filesystem::read_symlink(fmt::format("/proc/{}/cwd", pid), error);
    if (error) return std::nullopt;
    return cwd;
}

std::vector<std::uint64_t> socket_inodes(std::uint32_t pid) {
    std::vector<std::uint64_t> inodes;
    const auto folder = fmt::format("/proc/{}/fd", pid);
    for (const auto fd : numeric_entries(folder))
        if (const auto inode = socket_inode(link_text(fmt::format("{}/{}", folder, fd)))) inodes.push_back(*inode);
    return inodes;
}

std::vector<Listener> listening() {
    const auto sockets = listening_sockets();
    if (sockets.empty()) return {};
    std::vector<Holder> holders;
    for (const auto pid : process_ids()) {
        auto inodes = socket_inodes(pid);
        if (inodes.empty()) continue;
        const auto read = stat(pid);
        holders.push_back(Holder{pid, read ? text::valid_utf8(read->name) : std::string(), std::move(inodes)});
    }
    return held_by(sockets, holders);
}

Parents parents() {
    Parents map;
    for (const auto pid : process_ids())
        if (const auto read = stat(pid)) map[pid] = read->parent;
    return map;
}

std::map<std::uint32_t, std::string> working_folders(const std::vector<std::uint32_t>& pids) {
    std::map<std::uint32_t, std::string> cwds;
    for (const auto pid : pids)
        if (const auto cwd = working_folder(pid)) cwds[pid] = cwd->string();
    return cwds;
}

}  // namespace ports::proc
