#include "connection/KeptResults.h"

#include "protocol/Outbound.h"

#include <TarvoKit/Wire/Strict/Read.h>

#include <boost/mp11/algorithm.hpp>
#include <cerrno>
#include <type_traits>
#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace connection {

namespace {

// The kind word of each of the runner's own kinds.
template <class... Kind>
bool own_kind(std::string_view type, std::type_identity<std::variant<Kind...>>) {
    return ((type == Kind::type) || ...);
}

// Whether the line reads as one of the messages the runner sends: nothing else goes to the factory. The
// shared union's kinds are read whole; the runner's own kinds, some of whose records only the runner
// writes, by their kind word in a JSON object.
bool outbound_line(std::string_view line) {
    const wire::Parsed parsed = wire::parse(line);
    if (!parsed.node || !parsed.node->is(wire::Node::Kind::Object)) return false;
    wire::RunnerMessage shared;
    if (!wire::read_union(*parsed.node, shared, "a runner message", false)) return true;
    using OwnKinds = boost::mp11::mp_remove<protocol::OutboundKind, wire::RunnerMessage>;
    for (const auto& member : parsed.node->members)
        if (member.first == "type")
            return member.second.is(wire::Node::Kind::String) &&
                   own_kind(member.second.string, std::type_identity<OwnKinds>{});
    return false;
}

// The name goes, and never a folder planted under it: unlink leaves folders alone.
void forget(const fs::path& path) { (void)::unlink(path.c_str()); }

}  // namespace

errors::Status keep_results(const fs::path& path, const std::vector<std::string>& texts) {
    std::error_code ignored;
    fs::remove(path, ignored);
    std::string contents;
    std::size_t left_out = 0;
    for (const auto& text : texts) {
        // What the next run would not read is not written either.
        if (contents.size() + text.size() + 1 > kKeptResultsLimit) {
            ++left_out;
            continue;
        }
        contents += text + "\n";
    }
    if (left_out > 0) spdlog::warn("not keeping {} result(s) past {} bytes of kept results", left_out, kKeptResultsLimit);
    if (contents.empty()) return {};
    // Made afresh, without following a link planted at the path, and never open to others.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errors::os_error(errno).context("writing " + path.string());
    for (std::size_t written = 0; written < contents.size();) {
        const auto n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int code = errno;
            ::close(fd);
            fs::remove(path, ignored);
            return errors::os_error(code).context("writing " + path.string());
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return {};
}

std::vector<std::string> take_kept_results(const fs::path& path) {
    std::vector<std::string> texts;
    // Only a regular file of this user's, reached without a link, is what a run of the runner wrote; it is
    // not waited on (a pipe put there) and not read past the most a run writes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return texts;
        spdlog::warn("not sending the kept results in {}: {}", path.string(), errors::os_error(errno).message());
        forget(path);
        return texts;
    }
    struct stat status {};
    const bool ours = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
    if (!ours || static_cast<std::uint64_t>(status.st_size) > kKeptResultsLimit) {
        ::close(fd);
        spdlog::warn("not sending the kept results in {}: {}", path.string(),
                     ours ? "it is bigger than the runner writes" : "it is not a file of this user's");
        forget(path);
        return texts;
    }
    std::string contents;
    char buffer[1 << 16];
    for (;;) {
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        contents.append(buffer, static_cast<std::size_t>(n));
        if (contents.size() > kKeptResultsLimit) break;
    }
    ::close(fd);
    forget(path);
    std::size_t dropped = 0;
    for (std::size_t start = 0; start < contents.size() && contents.size() <= kKeptResultsLimit;) {
        auto end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        std::string line = contents.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (outbound_line(line)) texts.push_back(std::move(line));
        else ++dropped;
    }
    if (dropped > 0) spdlog::warn("not sending {} kept line(s) that are no message of the runner's", dropped);
    return texts;
}

}  // namespace connection
