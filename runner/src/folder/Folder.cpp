#include "folder/Folder.h"

#include "folder/Changes.h"
#include "folder/Git.h"
#include "fs_browse/FsBrowse.h"
#include "protocol/Fit.h"
#include "runtime/Blocking.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <fmt/format.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace folder {

namespace asio = boost::asio;
using errors::Error;
using errors::Result;

namespace {

bool exists_here(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Whether a path below a folder may be listed: it is none of the private places in that folder.
class Listable {
public:
    Listable(const fs::path& root, const std::vector<fs::path>& private_places)
        : m_root(private_places.empty() ? fs::path() : fs_browse::canonical_or_given(root)), m_places(private_places) {}
    bool operator()(const fs::path& relative) const {
        return m_places.empty() || !fs_browse::is_private(m_root / relative, m_places);
    }

private:
    fs::path m_root;
    const std::vector<fs::path>& m_places;
};

std::string one_decimal_mb(std::uint64_t size) {
    return fmt::format("{:.1f} MB", static_cast<double>(size) / 1'048'576.0);
}

}  // namespace

Result<fs::path> folder(std::string_view typed, const fs::path& home) {
    auto path = fs_browse::resolve(typed, home);
    if (!path) return path.error();
    std::error_code ec;
    if (!fs::is_directory(*path, ec))
        return Error(fmt::format("{} isn't a folder (or doesn't exist).", fs_browse::abbreviate(*path, home)));
    if (auto confined = fs_browse::confine(*path, home); !confined) return confined.error();
    return *path;
}

Result<fs::path> contained(const fs::path& root, std::string_view file) {
    if (file.empty() || file.size() > 4096 || file.find('\0') != std::string_view::npos) return Error("Choose a file.");
    if (file.starts_with('/')) return Error("Use a path inside the folder, not an absolute one.");
    fs::path relative;
    std::size_t start = 0;
    while (start <= file.size()) {
        const auto end = std::min(file.find('/', start), file.size());
        const auto part = file.substr(start, end - start);
        if (part == "..") return Error("File paths can't contain `..`.");
        if (!part.empty() && part != ".") relative /= fs::path(part);
        start = end + 1;
    }
    if (relative.empty()) return Error("Choose a file.");
    const fs::path joined = root / relative;
    std::error_code ec;
    const fs::path real_root = fs::canonical(root, ec);
    if (ec) return Error(fmt::format("can't open {}", root.native()), {errors::os_error(ec.value()).message()});

    fs::path existing = joined;
    while (!exists_here(existing)) {
        const fs::path parent = existing.parent_path();
        if (parent == existing || !fs_browse::inside(parent, root)) return joined;
        existing = parent;
    }
    const fs::path real = fs::canonical(existing, ec);
    if (ec) return Error(fmt::format("{} is a link that leads nowhere.", file));
    if (!fs_browse::inside(real, real_root)) return Error(fmt::format("{} leads outside this folder.", file));
    const fs::path real_target = real / joined.lexically_relative(existing);
    if (auto home = fs_browse::home())
        if (auto open = fs_browse::not_private(real_target, *home, file, true); !open) return open.error();
    return joined;
}

std::pair<std::vector<std::string>, bool> walk(const fs::path& root, const std::vector<fs::path>& private_places) {
    static const std::set<std::string, std::less<>> skipped = {".git", "dist", "build", "target", "node_modules"};
    const Listable listable(root, private_places);
    std::vector<std::string> paths;
    std::deque<fs::path> queue{fs::path()};
    std::size_t taken = 0;
    while (!queue.empty()) {
        const fs::path relative = std::move(queue.front());
        queue.pop_front();
        if (taken == MAX_FOLDERS) return {std::move(paths), true};
        ++taken;
        std::error_code ec;
        fs::directory_iterator it(root / relative, ec);
        if (ec) continue;
        std::vector<fs::directory_entry> entries;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            entries.push_back(*it);
        }
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.path().filename().native() < b.path().filename().native();
        });
        if (entries.empty() && !relative.empty()) paths.push_back(lossy(relative.native()) + "/");
        for (const auto& entry : entries) {
            std::error_code type_ec;
            const auto type = entry.symlink_status(type_ec).type();
            if (type_ec) continue;
            const std::string name = entry.path().filename().native();
            const fs::path child = relative / name;
            if (!listable(child)) continue;
            if (type == fs::file_type::directory) {
                if (!skipped.contains(name)) queue.push_back(child);
                continue;
            }
            if (paths.size() >= MAX_PATHS) return {std::move(paths), true};
            paths.push_back(lossy(child.native()));
        }
    }
    return {std::move(paths), false};
}

Result<Payload> read(std::string_view typed, std::string_view file, const fs::path& home) {
    auto root = folder(typed, home);
    if (!root) return root.error();
    auto target = contained(*root, file);
    if (!target) return target.error();
    struct stat info {};
    if (::stat(target->c_str(), &info) != 0) return Error(fmt::format("{} doesn't exist.", file));
    if (!S_ISREG(info.st_mode)) return Error(fmt::format("{} isn't a file.", file));
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > READ_LIMIT)
        return Error(fmt::format("{} is {}. Files over 1 MB aren't shown.", file, one_decimal_mb(size)));

    const int fd = ::open(target->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error(fmt::format("Can't read {}: {}", file, errors::os_error(errno).message()));
    std::string bytes(READ_LIMIT + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const auto n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return Error(fmt::format("Can't read {}: {}", file, errors::os_error(code).message()));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    if (got > READ_LIMIT) return Error(fmt::format("{} is over 1 MB. Files that big aren't shown.", file));

    Read payload;
    payload.path = fs_browse::abbreviate(*root, home);
    payload.file = std::string(file);
    payload.size = size;
    payload.binary = std::string_view(bytes).substr(0, 8'000).find('\0') != std::string_view::npos;
    if (!payload.binary) payload.contents = lossy(bytes);
    if (protocol::json_len(payload.contents) > protocol::FIT_BUDGET)
        return Error(fmt::format("{} is too big to show here once it's encoded for sending.", file));
    return Payload(std::move(payload));
}

asio::awaitable<Result<Payload>> files(fs::path home, std::string typed) {
    auto root = folder(typed, home);
    if (!root) co_return root.error();
    Files payload;
    payload.path = fs_browse::abbreviate(*root, home);
    payload.repo = (co_await repo_prefix(*root)).has_value();
    const auto private_places = fs_browse::private_places_in(*root, home);
    if (payload.repo) {
        auto run = co_await git_capped(*root, words("ls-files", "-z", "--cached", "--others", "--exclude-standard"),
                                       FILES_CAP);
        if (!run) co_return run.error();
        std::set<std::string, std::less<>> seen;
        const Listable listable(*root, private_places);
        for (auto& path : split_z(run->stdout)) {
            if (seen.contains(path) || !listable(path)) continue;
            if (payload.paths.size() == MAX_PATHS) {
                payload.truncated = true;
                break;
            }
            seen.insert(path);
            payload.paths.push_back(std::move(path));
        }
        payload.truncated = payload.truncated || run->truncated;
    } else {
        auto job = [root = *root, private_places] { return walk(root, private_places); };
        auto [paths, cut] = co_await runtime::blocking(std::move(job));
        payload.paths = std::move(paths);
        payload.truncated = cut;
    }
    if (protocol::fit_items(payload.paths, protocol::FIT_BUDGET)) payload.truncated = true;
    co_return Payload(std::move(payload));
}

asio::awaitable<Result<Payload>> status(fs::path home, std::string typed) {
    auto root = folder(typed, home);
    if (!root) co_return root.error();
    Status payload;
    payload.path = fs_browse::abbreviate(*root, home);
    const auto prefix = co_await repo_prefix(*root);
    if (!prefix) co_return Payload(std::move(payload));
    payload.repo = true;

    auto run = co_await git_capped(
        *root, words("status", "--porcelain=v2", "-z", "--branch", "--untracked-files=all", "--", "."), STATUS_CAP);
    if (!run) co_return run.error();
    auto listing = run->ok();
    if (!listing) co_return listing.error();
    auto [branch, changes] = parse_status(*listing, *prefix);
    payload.branch = std::move(branch);
    const auto private_places = fs_browse::private_places_in(*root, home);
    const Listable listable(*root, private_places);
    std::erase_if(changes, [&](const Change& change) { return !listable(change.path); });

    auto base = co_await diff_base(*root, payload.branch.unborn);
    if (!base) co_return base.error();
    auto numstat = co_await git_capped(
        *root, words("diff", *base, "--numstat", "-z", "--relative", "-M", "--no-ext-diff", "--"), STATUS_CAP);
    if (numstat) {
        if (auto counted = numstat->ok()) apply_numstat(changes, parse_numstat(*counted));
    }

    std::vector<std::size_t> untracked;
    for (std::size_t i = 0; i < changes.size() && untracked.size() < MAX_COUNTED; ++i)
        if (changes[i].status == "untracked") untracked.push_back(i);
    std::vector<fs::path> files;
    for (auto i : untracked) files.push_back(*root / changes[i].path);
    auto line_count_job = [files = std::move(files)] {
        std::vector<std::optional<std::uint32_t>> out;
        for (const auto& file : files) out.push_back(count_lines(file));
        return out;
    };
    auto counts = co_await runtime::blocking(std::move(line_count_job));
    for (std::size_t k = 0; k < untracked.size(); ++k) {
        if (!counts[k]) continue;
        changes[untracked[k]].additions = counts[k];
        changes[untracked[k]].deletions = 0;
    }

    if (changes.size() > MAX_CHANGES) {
        changes.resize(MAX_CHANGES);
        payload.truncated = true;
    }
    if (protocol::fit_items(changes, protocol::FIT_BUDGET)) payload.truncated = true;
    payload.files = std::move(changes);
    co_return Payload(std::move(payload));
}

asio::awaitable<Result<Payload>> diff(fs::path home, std::string typed, std::string file,
                                      std::optional<std::string> old_file) {
    auto root = folder(typed, home);
    if (!root) co_return root.error();
    if (auto checked = contained(*root, file); !checked) co_return checked.error();
    if (old_file)
        if (auto checked = contained(*root, *old_file); !checked) co_return checked.error();
    Diff payload;
    payload.path = fs_browse::abbreviate(*root, home);
    payload.file = file;
    if (!(co_await repo_prefix(*root))) co_return Error("This folder isn't a git repository.");
    const bool unborn = !(co_await git_ok(*root, words("rev-parse", "--verify", "-q", "HEAD")));
    auto base = co_await diff_base(*root, unborn);
    if (!base) co_return base.error();

    std::vector<std::string> args = {"diff", *base, "--relative", "-M", "--no-color", "--no-ext-diff", "--", file};
    if (old_file) args.push_back(*old_file);
    auto run = co_await git_capped(*root, std::move(args), DIFF_CAP);
    if (!run) co_return run.error();
    std::string output;
    if (run->truncated) {
        output = run->stdout;
    } else {
        auto ok = run->ok();
        if (!ok) co_return ok.error();
        output = std::move(*ok);
    }
    if (!output.empty()) {
        payload.diff = lossy(output);
        payload.truncated = run->truncated;
    } else {
        auto listed =
            co_await git_capped(*root, words("ls-files", "-z", "--others", "--exclude-standard", "--", file), UNTRACKED_CAP);
        if (!listed) co_return listed.error();
        auto names = listed->ok();
        if (!names) co_return names.error();
        if (!names->empty()) {
            auto whole = co_await git_capped(
                *root, words("diff", "--no-index", "--no-color", "--no-ext-diff", "--", "/dev/null", file), DIFF_CAP);
            if (!whole) co_return whole.error();
            payload.diff = lossy(whole->stdout);
            payload.untracked = true;
            payload.truncated = whole->truncated;
        }
    }
    if (protocol::fit_text(payload.diff, protocol::FIT_BUDGET)) payload.truncated = true;
    co_return Payload(std::move(payload));
}

}  // namespace folder
