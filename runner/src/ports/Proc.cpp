#include "ports/Proc.h"

#include "base/AsciiWords.h"
#include "base/ProcFiles.h"
#include "base/Text.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <utility>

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
std::vector<std::uint32_t> numeric_entries(const std::filesystem::path& folder) {
    std::vector<std::uint32_t> numbers;
    const Dir dir(::opendir(folder.c_str()));
    if (!dir) return numbers;
    while (const dirent* entry = ::readdir(dir.get()))
        if (const auto number = numeric_entry(entry->d_name)) numbers.push_back(*number);
    return numbers;
}

std::string link_text(const std::filesystem::path& link) {
    std::error_code error;
    auto target = std::filesystem::read_symlink(link, error);
    return error ? std::string() : target.string();
}

std::filesystem::path process_file(const Source& source, std::uint32_t pid, std::string_view name) {
    return source.root / std::to_string(pid) / name;
}

std::optional<std::string> read_text(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    auto text = proc_files::read_rest(fd);
    ::close(fd);
    return text;
}

// The "Uid:" line of a process's status: its real, effective, saved and file system users.
std::optional<std::pair<std::uint32_t, std::uint32_t>> real_and_effective_user(std::string_view status) {
    for (const auto line : text::lines(status)) {
        if (!text::starts_with(line, "Uid:")) continue;
        const auto words = text::ascii_words(line.substr(4));
        if (words.size() < 2) return std::nullopt;
        std::uint32_t real = 0, effective = 0;
        const auto read = [](std::string_view word, std::uint32_t& number) {
            const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
            return error == std::errc() && end == word.data() + word.size();
        };
        if (!read(words[0], real) || !read(words[1], effective)) return std::nullopt;
        return std::pair{real, effective};
    }
    return std::nullopt;
}

// The table's heading and rows up to the first row past the listening ones, read about a row at a time so
// the kernel produces no more than that.
std::string listening_rows(const std::filesystem::path& table) {
    std::string text;
    const int fd = ::open(table.c_str(), O_RDONLY | O_CLOEXEC);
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

std::vector<Socket> listening_sockets(const Source& source) {
    std::vector<Socket> sockets;
    for (const auto* table : {"tcp", "tcp6"}) {
        auto rows = parse_tcp_table(listening_rows(source.root / "net" / table));
        sockets.insert(sockets.end(), rows.begin(), rows.end());
    }
    return sockets;
}

}  // namespace

Source Source::machine() { return Source{"/proc", static_cast<std::uint32_t>(::geteuid())}; }

std::vector<std::uint32_t> process_ids(const Source& source) { return numeric_entries(source.root); }

bool owned(std::uint32_t pid, const Source& source) {
    const auto status = read_text(process_file(source, pid, "status"));
    const auto users = status ? real_and_effective_user(*status) : std::nullopt;
    return users && users->first == source.user && users->second == source.user;
}

std::optional<ProcessStat> stat(std::uint32_t pid, const Source& source) {
    const auto text = read_text(process_file(source, pid, "stat"));
    return text ? parse_stat(*text) : std::nullopt;
}

std::optional<std::filesystem::path> working_folder(std::uint32_t pid, const Source& source) {
    std::error_code error;
    auto cwd = std::filesystem::read_symlink(process_file(source, pid, "cwd"), error);
    if (error) return std::nullopt;
    return cwd;
}

std::vector<std::uint64_t> socket_inodes(std::uint32_t pid, const Source& source) {
    std::vector<std::uint64_t> inodes;
    const auto folder = process_file(source, pid, "fd");
    for (const auto fd : numeric_entries(folder))
        if (const auto inode = socket_inode(link_text(folder / std::to_string(fd)))) inodes.push_back(*inode);
    return inodes;
}

std::vector<Listener> listening(const Source& source) {
    const auto sockets = listening_sockets(source);
    if (sockets.empty()) return {};
    std::vector<Holder> holders;
    for (const auto pid : process_ids(source)) {
        if (!owned(pid, source)) continue;
        auto inodes = socket_inodes(pid, source);
        if (inodes.empty()) continue;
        const auto read = stat(pid, source);
        holders.push_back(Holder{pid, read ? text::valid_utf8(read->name) : std::string(), std::move(inodes)});
    }
    return held_by(sockets, holders);
}

Parents parents(const Source& source) {
    Parents map;
    for (const auto pid : process_ids(source))
        if (const auto read = stat(pid, source)) map[pid] = read->parent;
    return map;
}

std::map<std::uint32_t, std::string> working_folders(const std::vector<std::uint32_t>& pids, const Source& source) {
    std::map<std::uint32_t, std::string> cwds;
    for (const auto pid : pids)
        if (owned(pid, source))
            if (const auto cwd = working_folder(pid, source)) cwds[pid] = cwd->string();
    return cwds;
}

}  // namespace ports::proc
