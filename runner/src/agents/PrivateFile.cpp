#include "agents/PrivateFile.h"

#include <algorithm>
#include <atomic>
#include <boost/json/serialize.hpp>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>
#include <vector>

namespace agents {

namespace {

// Unique within this process, and the process id keeps it apart from other runners.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
    static std::atomic<unsigned> next{0};
    auto temporary = path;
    temporary += fmt::format(".tarvo-{}-{}", ::getpid(), next.fetch_add(1));
    return temporary;
}

errors::Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errors::os_error(errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

void append_indent(std::string& out, std::size_t depth) {
    out += '\n';
    out.append(depth * 2, ' ');
}

void append_pretty(std::string& out, const boost::json::value& value, std::size_t depth) {
    if (const auto* object = value.if_object()) {
        if (object->empty()) {
            out += "{}";
            return;
        }
        std::vector<const boost::json::key_value_pair*> entries;
        for (const auto& entry : *object) entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->key() < b->key(); });
        out += '{';
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0) out += ',';
            append_indent(out, depth + 1);
            out += boost::json::serialize(boost::json::string(entries[i]->key()));
            out += ": ";
            append_pretty(out, entries[i]->value(), depth + 1);
        }
        append_indent(out, depth);
        out += '}';
    } else if (const auto* array = value.if_array()) {
        if (array->empty()) {
            out += "[]";
            return;
        }
        out += '[';
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (i > 0) out += ',';
            append_indent(out, depth + 1);
            append_pretty(out, (*array)[i], depth + 1);
        }
        append_indent(out, depth);
        out += ']';
    } else {
        out += boost::json::serialize(value);
    }
}

}  // namespace

errors::Status write_private(const std::filesystem::path& path, std::string_view bytes) {
    const auto temporary = temporary_beside(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errors::os_error(errno).context(fmt::format("writing {}", temporary.string()));
    auto written = write_all(fd, bytes);
    if (written && ::fsync(fd) != 0) written = errors::os_error(errno);
    if (::close(fd) != 0 && written) written = errors::os_error(errno);
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) written = errors::os_error(errno);
    if (!written) {
        ::unlink(temporary.c_str());
        return written.error().context(fmt::format("writing {}", path.string()));
    }
    return {};
}

std::string pretty_sorted(const boost::json::value& value) {
    std::string out;
    append_pretty(out, value, 0);
    return out;
}

}  // namespace agents
