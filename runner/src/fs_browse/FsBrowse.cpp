#include "fs_browse/FsBrowse.h"

#include "base/Text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fmt/format.h>
#include <sys/stat.h>

namespace fs_browse {

using errors::Error;
using errors::Result;

namespace {

constexpr std::string_view kForms = "Use a path that starts with ~/ or /.";

std::vector<std::string> components(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find('/', start), text.size());
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string shown(const fs::path& path) { return text::valid_utf8(path.native()); }

// The Unicode white space characters (other than ASCII) as UTF-8, for trimming typed paths.
constexpr std::array<std::string_view, 19> kWideSpaces = {
    "\u0085", "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200a", "\u2028", "\u2029", "\u202f", "\u205f", "\u3000"};

std::size_t space_at_start(std::string_view text) {
    if (text.empty()) return 0;
    if (text::is_space(text.front())) return 1;
    for (auto space : kWideSpaces)
        if (text.starts_with(space)) return space.size();
    return 0;
}

std::size_t space_at_end(std::string_view text) {
    if (text.empty()) return 0;
    if (text::is_space(text.back())) return 1;
    for (auto space : kWideSpaces)
        if (text.ends_with(space)) return space.size();
    return 0;
}

bool single_character(std::string_view text) {
    if (text.empty() || !text::is_valid_utf8(text)) return false;
    return std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }) == 1;
}

}  // namespace

std::string_view trim(std::string_view text) {
    while (auto n = space_at_start(text)) text.remove_prefix(n);
    while (auto n = space_at_end(text)) text.remove_suffix(n);
    return text;
}

fs::path normalise(const fs::path& path) {
    const std::string& raw = path.native();
    std::string out = raw.starts_with('/') ? "/" : "";
    for (const auto& part : components(raw)) {
        if (part == ".") continue;
        if (!out.empty() && out.back() != '/') out += '/';
        out += part;
    }
    return fs::path(out);
}

bool same_path(const fs::path& a, const fs::path& b) { return normalise(a).native() == normalise(b).native(); }

fs::path canonical_or_given(const fs::path& path) {
    std::error_code ec;
    auto resolved = fs::canonical(path, ec);
    return ec ? path : resolved;
}

bool inside(const fs::path& path, const fs::path& base) {
    const auto a = components(path.native());
    const auto b = components(base.native());
    if (path.native().starts_with('/') != base.native().starts_with('/')) return false;
    return a.size() >= b.size() && std::equal(b.begin(), b.end(), a.begin());
}

Result<fs::path> home() {
    const char* value = std::getenv("HOME");
    if (!value || !text::is_valid_utf8(value)) return Error("HOME is not set");
    return normalise(fs::path(value));
}

Result<fs::path> resolve(std::string_view typed, const fs::path& home) {
    const std::string_view text = trim(typed);
    fs::path path;
    if (single_character(text)) {
        if (text == "~") path = home;
        else if (text == "/") path = "/";
        else return Error(std::string(kForms));
    } else if (text.empty()) {
        path = home;
    } else if (text.starts_with("~/")) {
        const std::string_view rest = text.substr(2);
        path = rest.starts_with('/') ? fs::path(rest) : home / fs::path(rest);
    } else if (text.starts_with('/')) {
        path = fs::path(text);
    } else {
        return Error(std::string(kForms));
    }
    for (const auto& part : components(path.native()))
        if (part == "..") return Error("Paths can't contain `..`.");
    path = normalise(path);
    if (!inside(path, home))
        return Error(fmt::format("Only folders in your home directory ({}) can be browsed.", shown(home)));
    return path;
}

std::string abbreviate(const fs::path& path, const fs::path& home) {
    if (!inside(path, home)) return shown(path);
    const auto rest = components(path.native());
    const auto base = components(home.native()).size();
    if (rest.size() == base) return "~";
    std::string out = "~";
    for (std::size_t i = base; i < rest.size(); ++i) out += "/" + rest[i];
    return text::valid_utf8(out);
}

errors::Status confine(const fs::path& path, const fs::path& home) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(path, ec);
    const fs::path real_base = canonical_or_given(home);
    if (ec || !inside(real, real_base))
        return Error(fmt::format("Only folders in your home directory ({}) can be browsed.", shown(home)));
    return not_private(real, home, abbreviate(path, home));
}

Result<Listing> list(std::string_view typed, bool hidden, const fs::path& home) {
    auto folder = resolve(typed, home);
    if (!folder) return folder.error();
    const std::string short_path = abbreviate(*folder, home);
    if (auto confined = confine(*folder, home); !confined) return confined.error();
    std::error_code ec;
    fs::directory_iterator it(*folder, ec);
    if (ec == std::errc::no_such_file_or_directory) return Error(fmt::format("{} doesn't exist.", short_path));
    if (ec) return Error(fmt::format("Can't open {}: {}", short_path, errors::os_error(ec.value()).message()));

    struct Kept {
        std::string lower;
        Entry entry;
    };
    std::vector<Kept> kept;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = text::valid_utf8(it->path().filename().native());
        if (name == ".git" || (name.starts_with('.') && !hidden)) continue;
        std::error_code kind_ec;
        if (!fs::is_directory(it->path(), kind_ec)) continue;
        std::error_code repo_ec;
        const bool repo = fs::exists(it->path() / ".git", repo_ec);
        kept.push_back({text::lower(name), Entry{name, repo}});
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        if (a.lower != b.lower) return a.lower < b.lower;
        return a.entry.name < b.entry.name;
    });
    Listing listing;
    listing.path = short_path;
    listing.truncated = kept.size() > MAX_ENTRIES;
    if (listing.truncated) kept.resize(MAX_ENTRIES);
    for (auto& k : kept) listing.entries.push_back(std::move(k.entry));
    return listing;
}

Result<Created> mkdir(std::string_view typed, const fs::path& home) {
    auto target = resolve(typed, home);
    if (!target) return target.error();
    const fs::path name_path = target->filename();
    const std::string& name = name_path.native();
    const fs::path parent = target->parent_path();
    if (name.empty() || !text::is_valid_utf8(name) || parent.empty() || parent == *target || name == "." ||
        name == "..")
        return Error("Choose a name for the folder.");
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return Error("Folder names can't contain `/`.");
    if (name.size() > 255) return Error("Folder names can be at most 255 bytes long.");
    if (!inside(parent, home) || *target == home) return Error("New folders go inside your home directory.");
    const std::string parent_text = abbreviate(parent, home);
    const std::string target_text = abbreviate(*target, home);
    std::error_code ec;
    if (!fs::is_directory(parent, ec)) return Error(fmt::format("{} doesn't exist.", parent_text));
    if (auto confined = confine(*target, home); !confined) return confined.error();
    if (::mkdir(target->c_str(), 0777) != 0) {
        const int code = errno;
        if (code == EEXIST) return Error(fmt::format("{} already exists.", target_text));
        return Error(fmt::format("Can't create {}: {}", target_text, errors::os_error(code).message()));
    }
    auto listing = list(parent_text, name.starts_with('.'), home);
    if (!listing) return listing.error();
    return Created{std::move(*listing), target_text};
}

}  // namespace fs_browse
