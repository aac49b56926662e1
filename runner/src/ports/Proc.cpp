#include "ports/Proc.h"

#include "base/AsciiWords.h"
#include "base/ProcFiles.h"
#include "base/Text.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <iterator>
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

std::filesystem::path process_file(const Source& source, std::uint32_t pid, std::string_view name) {
    return source.root / std::to_string(pid) / name;
}

bool lives(std::uint32_t pid, const Source& source) {
    struct stat folder {};
    return ::stat(process_file(source, pid, "").c_str(), &folder) == 0;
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

std::optional<Socket> diag_socket(const inet_diag_msg& message) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (!::inet_ntop(message.idiag_family, message.id.idiag_src, text.data(), text.size())) return std::nullopt;
    return Socket{std::string(text.data()), ntohs(message.id.idiag_sport), message.idiag_inode};
}

// The listening TCP sockets of one address family from the kernel's socket monitoring. It walks only its
// table of listening sockets, where a read of /proc/net/tcp also walks every bucket of its table of
// connections, most of a round's time on a busy machine; none when the kernel does not answer in full.
std::optional<std::vector<Socket>> asked_listening(int fd, std::uint8_t family) {
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = family;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    ask.request.idiag_states = 1u << TCP_LISTEN;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &ask, sizeof ask, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) != sizeof ask)
        return std::nullopt;
    std::vector<Socket> sockets;
    alignas(nlmsghdr) std::array<char, 32768> buffer;
    for (;;) {
        const auto got = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        auto left = static_cast<unsigned>(got);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(header, left);
             header = NLMSG_NEXT(header, left)) {
            if (header->nlmsg_type == NLMSG_DONE) return sockets;
            if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
                header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                return std::nullopt;
            if (auto socket = diag_socket(*static_cast<const inet_diag_msg*>(NLMSG_DATA(header))))
                sockets.push_back(std::move(*socket));
        }
    }
}

// The socket monitoring's socket of `seen`, opened when it has none; none when it cannot be opened.
std::optional<int> monitor(Seen& seen) {
    if (!seen.monitor) {
        const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
        if (fd < 0) return std::nullopt;
        seen.monitor = std::shared_ptr<const int>(new int(fd), [](const int* owned) {
            ::close(*owned);
            delete owned;
        });
    }
    return *seen.monitor;
}

std::vector<Socket> listening_sockets(Seen& seen, const Source& source) {
    if (const auto fd = source.this_machine ? monitor(seen) : std::nullopt) {
        auto sockets = asked_listening(*fd, AF_INET);
        auto sockets6 = sockets ? asked_listening(*fd, AF_INET6) : std::nullopt;
        if (sockets6) {
            sockets->insert(sockets->end(), sockets6->begin(), sockets6->end());
            return std::move(*sockets);
        }
        seen.monitor.reset();
    }
    std::vector<Socket> sockets;
    for (const auto* table : {"tcp", "tcp6"}) {
        auto rows = parse_tcp_table(listening_rows(source.root / "net" / table));
        sockets.insert(sockets.end(), rows.begin(), rows.end());
    }
    return sockets;
}

}  // namespace

Source Source::machine() { return Source{"/proc", static_cast<std::uint32_t>(::geteuid()), true}; }

std::vector<std::uint32_t> process_ids(const Source& source) { return numeric_entries(source.root); }

namespace {

// A process's folder belongs to its effective user, or to the superuser when the process is closed to
// others, whose descriptors and folder then read for no other user either: another owner is known
// without the status text the kernel puts together for each read.
bool maybe_owned(std::uint32_t pid, const Source& source) {
    struct stat folder {};
    return !source.this_machine || ::stat(process_file(source, pid, "").c_str(), &folder) != 0 ||
           folder.st_uid == source.user;
}

}  // namespace

bool owned(std::uint32_t pid, const Source& source) {
    if (!maybe_owned(pid, source)) return false;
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

// Each link is read beside the open folder, with no path put together or looked up from the root.
std::vector<std::uint64_t> socket_inodes(std::uint32_t pid, const Source& source) {
    std::vector<std::uint64_t> inodes;
    const Dir dir(::opendir(process_file(source, pid, "fd").c_str()));
    if (!dir) return inodes;
    // Longer than any socket's link: one cut short is some other descriptor's.
    std::array<char, 64> link{};
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!numeric_entry(entry->d_name)) continue;
        const auto length = ::readlinkat(::dirfd(dir.get()), entry->d_name, link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) continue;
        if (const auto inode = socket_inode(std::string_view(link.data(), static_cast<std::size_t>(length))))
            inodes.push_back(*inode);
    }
    return inodes;
}

std::vector<Listener> listening(const Source& source) {
    Seen fresh;
    return listening(fresh, source);
}

namespace {

// What a process holds of the listening sockets; only a process holding one has its users and name read:
// most hold none.
Seen::Process read_process(std::uint32_t pid, const std::vector<std::uint64_t>& listening, const Source& source) {
    Seen::Process process;
    if (!maybe_owned(pid, source)) return process;
    process.inodes = socket_inodes(pid, source);
    std::erase_if(process.inodes,
                  [&](std::uint64_t inode) { return !std::binary_search(listening.begin(), listening.end(), inode); });
    const auto read =
        !process.inodes.empty() && (process.owned = owned(pid, source)) ? stat(pid, source) : std::nullopt;
    if (read) process.name = text::valid_utf8(read->name);
    process.listened = process.owned && !process.inodes.empty();
    return process;
}

std::vector<Holder> holders_of(const std::map<std::uint32_t, Seen::Process>& processes) {
    std::vector<Holder> holders;
    for (const auto& [pid, process] : processes)
        if (process.owned && !process.inodes.empty()) holders.push_back(Holder{pid, process.name, process.inodes});
    return holders;
}

// The holders among the processes, reading only those not seen before, which are added to `fresh`.
std::vector<Holder> read_holders(Seen& seen, const Source& source, std::vector<std::uint32_t>& fresh) {
    std::map<std::uint32_t, Seen::Process> now;
    for (const auto pid : process_ids(source)) {
        auto known = seen.processes.find(pid);
        if (known != seen.processes.end()) {
            now.emplace(pid, std::move(known->second));
        } else {
            now.emplace(pid, read_process(pid, seen.listening, source));
            fresh.push_back(pid);
        }
    }
    seen.processes = std::move(now);
    return holders_of(seen.processes);
}

// The sockets among `inodes` that none of the holders holds.
std::vector<std::uint64_t> unheld(const std::vector<std::uint64_t>& inodes, const std::vector<Holder>& holders) {
    std::vector<std::uint64_t> left;
    for (const auto inode : inodes)
        if (std::none_of(holders.begin(), holders.end(), [&](const Holder& holder) {
                return std::find(holder.inodes.begin(), holder.inodes.end(), inode) != holder.inodes.end();
            }))
            left.push_back(inode);
    return left;
}

// New sockets that no new process holds were opened by processes seen before: those are read again until
// each of the sockets has its holder, first the ones that listened before and then the rest, each the
// latest first (the opener is most often a server or a program started lately); the ones not reached keep
// what they held. Where programs keep opening sockets, a round so reads a few processes rather than every
// one: reading the latest first alone, a test program starting its next server was found some sixty
// processes in.
std::vector<Holder> read_openers(Seen& seen, std::vector<std::uint64_t> left, std::vector<std::uint32_t> fresh,
                                 const Source& source) {
    std::sort(fresh.begin(), fresh.end());
    for (const bool listened : {true, false})
        for (auto known = seen.processes.rbegin(); known != seen.processes.rend() && !left.empty(); ++known) {
            if (known->second.listened != listened || std::binary_search(fresh.begin(), fresh.end(), known->first))
                continue;
            known->second = read_process(known->first, seen.listening, source);
            known->second.listened = known->second.listened || listened;
            if (!known->second.owned) continue;
            std::erase_if(left, [&](std::uint64_t inode) {
                return std::find(known->second.inodes.begin(), known->second.inodes.end(), inode) !=
                       known->second.inodes.end();
            });
        }
    return holders_of(seen.processes);
}

}  // namespace

std::vector<Listener> listening(Seen& seen, const Source& source) {
    const auto sockets = listening_sockets(seen, source);
    std::vector<std::uint64_t> inodes;
    for (const auto& socket : sockets) inodes.push_back(socket.inode);
    std::sort(inodes.begin(), inodes.end());
    std::vector<std::uint64_t> added;
    std::set_difference(inodes.begin(), inodes.end(), seen.listening.begin(), seen.listening.end(),
                        std::back_inserter(added));
    const bool full = seen.looks % Seen::full_every == 0;
    if (full) seen.processes.clear();
    seen.listening = std::move(inodes);
    ++seen.looks;
    seen.unchanged = false;
    if (sockets.empty()) return {};
    if (!full && added.empty() && std::all_of(seen.holders.begin(), seen.holders.end(), [&](const Holder& holder) {
            return lives(holder.pid, source);
        })) {
        seen.unchanged = true;
        return held_by(sockets, seen.holders);
    }
    std::vector<std::uint32_t> fresh;
    auto holders = read_holders(seen, source, fresh);
    if (auto left = unheld(added, holders); !full && !left.empty())
        holders = read_openers(seen, std::move(left), std::move(fresh), source);
    seen.holders = holders;
    return held_by(sockets, holders);
}

Parents parents(const Source& source) {
    Parents map;
    for (const auto pid : process_ids(source))
        if (const auto read = stat(pid, source)) map[pid] = read->parent;
    return map;
}

Parents ancestry(const std::vector<std::uint32_t>& pids, const Source& source) {
    Parents map;
    for (auto pid : pids) {
        for (int step = 0; step < walk_bound && pid != 0; ++step) {
            if (const auto known = map.find(pid); known != map.end()) {
                pid = known->second;
                continue;
            }
            const auto read = stat(pid, source);
            if (!read) break;
            map[pid] = read->parent;
            pid = read->parent;
        }
    }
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
