#include "folder/Changes.h"

#include "base/Text.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>

namespace folder {

namespace {

constexpr std::size_t kCountLimit = 1'048'576;
constexpr std::size_t kSniff = 8'000;

// Splits at NUL bytes, keeping empty pieces (git's rename form leaves one).
std::vector<std::string> records(std::string_view bytes) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        auto end = bytes.find('\0', start);
        if (end == std::string_view::npos) end = bytes.size();
        out.push_back(lossy(bytes.substr(start, end - start)));
        start = end + 1;
    }
    return out;
}

// Skips `count` space-separated fields; the rest (which may hold spaces) is the path.
std::optional<std::string_view> after_fields(std::string_view rest, int count) {
    for (int i = 0; i < count; ++i) {
        const auto space = rest.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(space + 1);
    }
    return rest;
}

std::optional<std::uint32_t> count(std::string_view word) {
    unsigned value = 0;
    if (word.empty() || !text::parse_u32(word, value)) return std::nullopt;
    return value;
}

}  // namespace

std::string lossy(std::string_view bytes) { return text::valid_utf8(bytes); }

std::vector<std::string> split_z(std::string_view bytes) {
    std::vector<std::string> out;
    for (auto& piece : records(bytes))
        if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

Change change(std::string path, std::optional<std::string> old_path, std::string_view xy) {
    const char x = xy.empty() ? '.' : xy[0];
    const char y = xy.size() > 1 ? xy[1] : '.';
    Change c;
    c.path = std::move(path);
    if (x == 'A') c.status = "added";
    else if (y == 'D') c.status = "deleted";
    else if (x == 'C' || x == 'R') {
        c.status = "renamed";
        c.oldPath = std::move(old_path);
    } else if (x == 'D') c.status = "deleted";
    else c.status = "modified";
    c.staged = x != '.';
    return c;
}

std::pair<Branch, std::vector<Change>> parse_status(std::string_view output, std::string_view prefix) {
    Branch branch;
    std::vector<Change> changes;
    const auto recs = records(output);
    const auto belongs = [&](std::string_view path) { return path.starts_with(prefix); };
    for (std::size_t i = 0; i < recs.size(); ++i) {
        const std::string_view rec = recs[i];
        if (rec.size() < 2) continue;
        if (rec.starts_with("# branch.head ")) {
            if (rec == "# branch.head (detached)") {
                branch.detached = true;
                branch.branch.reset();
            } else {
                branch.detached = false;
                branch.branch = std::string(rec.substr(14));
            }
        } else if (rec.starts_with("# branch.oid ")) {
            branch.unborn = rec == "# branch.oid (initial)";
        } else if (rec.starts_with("# branch.ab ")) {
            std::string_view rest = rec.substr(12);
            while (!rest.empty()) {
                const auto space = rest.find_first_of(" \t");
                const auto token = rest.substr(0, space);
                rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
                if (token.starts_with('+')) branch.ahead = count(token.substr(1)).value_or(0);
                else if (token.starts_with('-')) branch.behind = count(token.substr(1)).value_or(0);
            }
        } else if (rec.starts_with("1 ")) {
            const auto xy = rec.substr(2, rec.find(' ', 2) - 2);
            const auto path = after_fields(rec.substr(2), 7);
            if (path && belongs(*path)) changes.push_back(change(std::string(path->substr(prefix.size())), {}, xy));
        } else if (rec.starts_with("2 ")) {
            const auto xy = rec.substr(2, rec.find(' ', 2) - 2);
            const auto path = after_fields(rec.substr(2), 8);
            std::optional<std::string> source;
            if (i + 1 < recs.size()) source = recs[++i];
            if (!path || !belongs(*path)) continue;
            std::string relative(path->substr(prefix.size()));
            if (source && belongs(*source))
                changes.push_back(change(std::move(relative), source->substr(prefix.size()), xy));
            else
                changes.push_back(change(std::move(relative), {}, "A."));
        } else if (rec.starts_with("u ")) {
            const auto path = after_fields(rec.substr(2), 9);
            if (!path || !belongs(*path)) continue;
            Change c;
            c.path = std::string(path->substr(prefix.size()));
            c.status = "conflicted";
            changes.push_back(std::move(c));
        } else if (rec.starts_with("? ")) {
            const auto path = rec.substr(2);
            if (!belongs(path)) continue;
            Change c;
            c.path = std::string(path.substr(prefix.size()));
            c.status = "untracked";
            changes.push_back(std::move(c));
        }
    }
    return {std::move(branch), std::move(changes)};
}

std::vector<NumstatEntry> parse_numstat(std::string_view output) {
    std::vector<NumstatEntry> entries;
    const auto recs = records(output);
    for (std::size_t i = 0; i < recs.size(); ++i) {
        const std::string_view rec = recs[i];
        const auto tab1 = rec.find('\t');
        if (tab1 == std::string_view::npos) continue;
        const auto tab2 = rec.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) continue;
        NumstatEntry entry{std::string(rec.substr(tab2 + 1)), count(rec.substr(0, tab1)),
                           count(rec.substr(tab1 + 1, tab2 - tab1 - 1))};
        if (entry.path.empty()) {
            if (i + 2 >= recs.size()) break;
            entry.path = recs[i + 2];
            i += 2;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void apply_numstat(std::vector<Change>& changes, const std::vector<NumstatEntry>& entries) {
    std::map<std::string, std::pair<std::optional<std::uint32_t>, std::optional<std::uint32_t>>, std::less<>> counts;
    for (const auto& entry : entries) counts[entry.path] = {entry.added, entry.deleted};
    for (auto& c : changes) {
        const auto found = counts.find(c.path);
        if (found == counts.end()) continue;
        c.additions = found->second.first;
        c.deletions = found->second.second;
    }
}

std::optional<std::uint32_t> count_lines(const std::filesystem::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > kCountLimit)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.size() > kCountLimit) return std::nullopt;
    if (bytes.empty()) return 0;
    if (bytes.find('\0') < kSniff) return std::nullopt;
    std::uint32_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    if (bytes.back() != '\n') ++lines;
    return lines;
}

}  // namespace folder
