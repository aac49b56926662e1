#include "agent_sessions/AgentSessions.h"

#include "config/Config.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "fs_browse/FsBrowse.h"

#include <TarvoKit/Wire/Strict/Write.h>

#include <boost/json/parse.hpp>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace agent_sessions {

namespace fs = std::filesystem;
namespace json = boost::json;

namespace {

constexpr std::chrono::seconds STALE_AFTER{1'209'600};

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::optional<std::string> read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return text;
}

std::optional<std::string> string_at(const json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value || !value->is_string()) return std::nullopt;
    return std::string(value->get_string());
}

std::optional<std::uint64_t> unsigned_at(const json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value) return std::nullopt;
    if (value->is_uint64()) return value->get_uint64();
    if (value->is_int64() && value->get_int64() >= 0) return static_cast<std::uint64_t>(value->get_int64());
    return std::nullopt;
}

fs::path file_of(const fs::path& folder, const wire::Uuid& session) {
    return folder / (session.text() + ".json");
}

std::optional<fs::path> records_folder() {
    auto config = config::dir();
    if (!config) return std::nullopt;
    return *config / "sessions";
}

// Writes the whole text to a new file and flushes it to the disk.
errors::Status write_whole(const fs::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errors::os_error(errno);
    std::size_t done = 0;
    while (done < text.size()) {
        const auto n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return errors::os_error(code);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        return errors::os_error(code);
    }
    if (::close(fd) != 0) return errors::os_error(errno);
    return {};
}

errors::Status store(const fs::path& folder, const wire::Uuid& session, const Record& record) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return errors::Error(fmt::format("creating {}", folder.string()), {ec.message()});
    const fs::path temporary = folder / fmt::format(".{}.{}.tmp", session.text(), ::getpid());
    if (auto written = write_whole(temporary, to_text(record)); !written) {
        ::unlink(temporary.c_str());
        return written.error().context(fmt::format("writing {}", temporary.string()));
    }
    const fs::path target = file_of(folder, session);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return errors::os_error(code).context(fmt::format("saving {}", target.string()));
    }
    return {};
}

bool is_stale(const fs::directory_entry& entry) {
    std::error_code ec;
    const auto changed = entry.last_write_time(ec);
    if (ec) return false;
    const auto now = fs::file_time_type::clock::now();
    return changed < now && now - changed > STALE_AFTER;
}

}  // namespace

std::string to_text(const Record& record) {
    return wire::text(record);
}

std::optional<Record> parse(std::string_view text) {
    std::error_code ec;
    const json::value value = json::parse(json::string_view(text.data(), text.size()), ec);
    if (ec || !value.is_object()) return std::nullopt;
    const auto& object = value.get_object();
    auto agent = string_at(object, "agent");
    auto conversation = string_at(object, "conversationId");
    auto cwd = string_at(object, "cwd");
    const auto updated = unsigned_at(object, "updatedAt");
    if (!agent || !conversation || !cwd || !updated) return std::nullopt;
    return Record{std::move(*agent), std::move(*conversation), std::move(*cwd), *updated};
}

std::optional<std::string> valid_id(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen_place) {
            if (out[i] != '-') return std::nullopt;
        } else if (!is_hex(out[i])) {
            return std::nullopt;
        } else if (out[i] >= 'A' && out[i] <= 'F') {
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
        }
    }
    return out;
}

std::optional<Record> load_in(const fs::path& folder, const wire::Uuid& session) {
    const auto text = read_text(file_of(folder, session));
    if (!text) return std::nullopt;
    auto record = parse(*text);
    if (!record || !valid_id(record->conversationId)) return std::nullopt;
    return record;
}

void save(const wire::Uuid& session, const std::string& agent, const std::string& conversation,
          const std::string& folder) {
    const auto failed = [&](const errors::Error& error) {
        spdlog::warn("session {}: could not save its {} conversation: {}", session.text(), agent, error.chain());
    };
    auto config = config::dir();
    if (!config) return failed(config.error());
    const fs::path records = *config / "sessions";
    const auto canonical = valid_id(conversation);
    if (!canonical) return;
    if (const auto existing = load_in(records, session);
        existing && existing->agent == agent && existing->conversationId == *canonical && existing->cwd == folder)
        return;
    if (auto stored = store(records, session, Record{agent, *canonical, folder, wall_clock::now_ms()}); !stored)
        return failed(stored.error());
    spdlog::info("session {}: saved its {} conversation {}", session.text(), agent, conversation);
}

std::optional<std::string> resumable(const wire::Uuid& session, const std::string& agent, const std::string& folder) {
    const auto records = records_folder();
    if (!records) return std::nullopt;
    const auto record = load_in(*records, session);
    if (!record || record->agent != agent || !same_dir(record->cwd, folder)) return std::nullopt;
    return record->conversationId;
}

fs::path canonical_dir(std::string_view folder) { return fs_browse::canonical_or_given(paths::expand_home(folder)); }

bool same_dir(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return fs_browse::same_path(canonical_dir(a), canonical_dir(b));
}

void sweep(const std::optional<std::string>& folder, std::stop_token stop) {
    const auto records = records_folder();
    if (!records) return;
    std::error_code ec;
    fs::directory_iterator it(*records, ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec || stop.stop_requested()) return;
        const auto& entry = *it;
        if (entry.path().extension() != ".json") continue;
        bool remove = is_stale(entry);
        if (!remove && folder) {
            const auto text = read_text(entry.path());
            const auto record = text ? parse(*text) : std::nullopt;
            remove = record && same_dir(record->cwd, *folder);
        }
        if (remove) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

}  // namespace agent_sessions
