#include "worktree_scripts/Preflight.h"

#include "base/Text.h"
#include "worktrees/Git.h"

#include <array>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <openssl/evp.h>
#include <spdlog/spdlog.h>

namespace worktree_scripts {

namespace {

constexpr std::string_view kAbsent = "absent";

std::optional<std::string> read_whole(const std::filesystem::path& path) {
    std::error_code failed;
    if (!std::filesystem::is_regular_file(path, failed)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::string json_string(std::string_view text) { return boost::json::serialize(boost::json::string(text)); }

std::optional<Stamp> read_stamp(const std::filesystem::path& path) {
    const auto bytes = read_whole(path);
    return bytes ? Stamp::parse(*bytes) : std::nullopt;
}

errors::Status write_stamp(const std::filesystem::path& path, const Stamp& stamp) {
    std::error_code failed;
    std::filesystem::create_directories(path.parent_path(), failed);
    if (failed) return errors::os_error(failed.value()).context(fmt::format("Couldn't make {}", path.parent_path().string()));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << stamp.json();
    out.close();
    if (!out) return errors::Error(fmt::format("Couldn't write the preflight stamp {}", path.string()));
    return errors::Status{};
}

}  // namespace

std::string sha(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> sum{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), sum.data(), &size, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) hex += fmt::format("{:02x}", sum[i]);
    return hex;
}

Stamp Stamp::of(std::string_view script, const std::filesystem::path& worktree, const std::vector<std::string>& watched) {
    Stamp stamp{sha(text::trim(script)), {}};
    for (const auto& path : watched) {
        const auto bytes = read_whole(worktree / path);
        stamp.files[path] = bytes ? sha(*bytes) : std::string(kAbsent);
    }
    return stamp;
}

std::optional<std::string> Stamp::why(const Stamp& now, const std::optional<Stamp>& old) {
    if (!old) return "first run on this checkout";
    if (old->command != now.command) return "the command changed";
    std::vector<std::string> changed;
    for (const auto& [path, digest] : now.files) {
        const auto before = old->files.find(path);
        if (before == old->files.end() || before->second != digest) changed.push_back(path);
    }
    if (changed.empty()) return std::nullopt;
    std::string reason = "changed: ";
    reason += text::join(changed, ", ");
    return reason;
}

std::string Stamp::json() const {
    std::string out = "{\n  \"command\": ";
    out += json_string(command);
    out += ",\n  \"files\": ";
    if (files.empty()) {
        out += "{}";
    } else {
        out += "{";
        bool first = true;
        for (const auto& [path, digest] : files) {
            out += first ? "\n    " : ",\n    ";
            first = false;
            out += json_string(path);
            out += ": ";
            out += json_string(digest);
        }
        out += "\n  }";
    }
    out += "\n}";
    return out;
}

std::optional<Stamp> Stamp::parse(std::string_view json) {
    boost::system::error_code failed;
    const auto tree = boost::json::parse(json, failed);
    if (failed || !tree.is_object()) return std::nullopt;
    const auto& object = tree.get_object();
    const auto* command = object.if_contains("command");
    const auto* files = object.if_contains("files");
    if (!command || !command->is_string() || !files || !files->is_object()) return std::nullopt;
    Stamp stamp{std::string(command->get_string()), {}};
    for (const auto& [path, digest] : files->get_object()) {
        if (!digest.is_string()) return std::nullopt;
        stamp.files[std::string(path)] = std::string(digest.get_string());
    }
    return stamp;
}

boost::asio::awaitable<errors::Result<std::filesystem::path>> stamp_path(std::filesystem::path worktree) {
    std::vector<std::string> args{"rev-parse", "--path-format=absolute", "--git-common-dir"};
    auto common = co_await worktrees::git(worktree, std::move(args));
    if (!common)
        co_return common.error().context(
            fmt::format("Couldn't find the git directory of {} for its preflight.", worktree.string()));
    std::filesystem::path folder(std::string(text::trim(*common)));
    std::error_code failed;
    auto canonical = std::filesystem::canonical(folder, failed);
    co_return (failed ? folder : canonical) / "tarvo" / "preflight.json";
}

boost::asio::awaitable<errors::Result<std::optional<Ran>>> preflight(std::optional<Wire::WorktreeScripts> scripts,
                                                                      const ForTask& task, Locks& locks) {
    const auto script = std::string(text::trim(scripts ? scripts->preflight.value_or("") : std::string()));
    if (script.empty()) co_return std::optional<Ran>{};
    auto path = co_await stamp_path(task.worktree);
    if (!path) co_return path.error();
    const auto turn = co_await locks.take(*path);
    const auto now = Stamp::of(script, task.worktree, watched(*scripts));
    auto reason = Stamp::why(now, read_stamp(*path));
    if (!reason) {
        spdlog::info("task {}: preflight is up to date on this checkout", task.task_id);
        co_return std::optional<Ran>{};
    }
    auto ran = co_await run_in(std::move(reason), task.worktree, script, task, scripts, Phase::preflight);
    if (!ran) co_return ran.error();
    if (auto written = write_stamp(*path, now); !written) co_return written.error();
    co_return std::optional<Ran>(std::move(*ran));
}

}  // namespace worktree_scripts
