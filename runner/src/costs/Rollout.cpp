#include "costs/Rollout.h"

#include "fs_browse/FsBrowse.h"
#include "base/Text.h"
#include "usage/CodexFiles.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <fstream>
#include <string>
#include <vector>

namespace costs {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kEarlier = 60'000;
constexpr std::size_t kFirstLineLimit = 4 * 1024 * 1024;
constexpr std::size_t kBuffer = 8192;

// The file's first line, read over at most its first 4 MiB; nothing when it cannot be read.
std::optional<std::string> first_line(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string line;
    char buffer[kBuffer];
    while (line.size() < kFirstLineLimit) {
        const std::size_t want = std::min(kBuffer, kFirstLineLimit - line.size());
        in.read(buffer, static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (in.bad()) return std::nullopt;
        const std::string_view chunk(buffer, got);
        if (const auto end = chunk.find('\n'); end != std::string_view::npos) {
            line.append(chunk.substr(0, end));
            return line;
        }
        line.append(chunk);
        if (got < want) break;
    }
    return line;
}

bool same_folder(const fs::path& a, const fs::path& b) {
    return fs_browse::same_path(a, b) || fs_browse::same_path(fs_browse::canonical_or_given(a), fs_browse::canonical_or_given(b));
}

// The session's start stamp when the first line is a session_meta record of `cwd` started at or after `since`.
std::optional<std::uint64_t> session_start(const std::string& line, const fs::path& cwd, std::uint64_t since) {
    if (!text::is_valid_utf8(line)) return std::nullopt;
    boost::system::error_code ec;
    const boost::json::value record = boost::json::parse(line, ec);
    const auto* object = record.if_object();
    if (ec || object == nullptr) return std::nullopt;
    const auto* type = object->if_contains("type");
    const auto* payload = object->if_contains("payload");
    if (type == nullptr || !type->is_string() || *type != "session_meta" || payload == nullptr) return std::nullopt;
    const auto* fields = payload->if_object();
    const boost::json::value* stamp_value = fields != nullptr ? fields->if_contains("timestamp") : nullptr;
    if (stamp_value == nullptr) stamp_value = object->if_contains("timestamp");
    if (stamp_value == nullptr || !stamp_value->is_string()) return std::nullopt;
    const auto stamp = usage::parse_utc(stamp_value->get_string());
    if (!stamp || *stamp < since) return std::nullopt;
    const boost::json::value* folder = fields != nullptr ? fields->if_contains("cwd") : nullptr;
    if (folder == nullptr || !folder->is_string()) return std::nullopt;
    if (!same_folder(fs::path(std::string(folder->get_string())), cwd)) return std::nullopt;
    return stamp;
}

}  // namespace

std::optional<fs::path> find_rollout(const fs::path& sessions, const fs::path& cwd, std::uint64_t started) {
    const std::uint64_t since = started > kEarlier ? started - kEarlier : 0;
    std::optional<fs::path> best;
    std::uint64_t best_stamp = 0;
    for (const auto& rollout : usage::newest_rollouts_since(sessions, since)) {
        const auto line = first_line(rollout.path);
        if (!line) continue;
        const auto stamp = session_start(*line, cwd, since);
        if (!stamp) continue;
        if (!best || *stamp < best_stamp || (*stamp == best_stamp && rollout.path < *best)) {
            best = rollout.path;
            best_stamp = *stamp;
        }
    }
    return best;
}

}  // namespace costs
