#include "health/Readings.h"

#include "base/Text.h"
#include "base/AsciiWords.h"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <charconv>
#include <fstream>
#include <sstream>

namespace health {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDataVolume = "/System/Volumes/Data";

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string unescape_mount(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto is_octal = [](char c) { return c >= '0' && c <= '7'; };
        const bool octal = field[i] == '\\' && i + 3 < field.size() && is_octal(field[i + 1]) &&
                           is_octal(field[i + 2]) && is_octal(field[i + 3]);
        if (octal) {
            out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return std::string(text::trim(all.str()));
}

// Whether `mount` leads `path`, part by part.
bool holds(const fs::path& mount, const fs::path& path) {
    auto p = path.begin();
    for (const auto& part : mount) {
        if (part.empty()) continue;
        if (p == path.end() || *p != part) return false;
        ++p;
    }
    return true;
}

}  // namespace

std::optional<CpuTimes> parse_cpu(std::string_view stat) {
    for (const auto line : text::lines(stat)) {
        const auto fields = text::ascii_words(line);
        if (fields.empty() || fields[0] != "cpu") continue;
        CpuTimes times;
        // user nice system idle iowait irq softirq steal; idle and iowait are the idle ones.
        for (std::size_t i = 1; i < fields.size() && i <= 8; ++i) {
            const auto value = number(fields[i]);
            if (!value) return std::nullopt;
            times.total += *value;
            if (i != 4 && i != 5) times.busy += *value;
        }
        return times;
    }
    return std::nullopt;
}

double cpu_percent(const CpuTimes& before, const CpuTimes& after) {
    if (after.total <= before.total || after.busy < before.busy) return 0;
    const double share = static_cast<double>(after.busy - before.busy) / static_cast<double>(after.total - before.total);
    return std::clamp(share * 100, 0.0, 100.0);
}

std::optional<Memory> parse_meminfo(std::string_view meminfo) {
    std::optional<std::uint64_t> total, available;
    for (const auto line : text::lines(meminfo)) {
        const auto fields = text::ascii_words(line);
        if (fields.size() < 2) continue;
        if (fields[0] == "MemTotal:") total = number(fields[1]);
        if (fields[0] == "MemAvailable:") available = number(fields[1]);
    }
    if (!total || !available) return std::nullopt;
    const auto kib = std::uint64_t{1024};
    return Memory{(*total > *available ? *total - *available : 0) * kib, *total * kib};
}

std::vector<fs::path> parse_mounts(std::string_view mounts) {
    std::vector<fs::path> out;
    for (const auto line : text::lines(mounts)) {
        const auto fields = text::ascii_words(line);
        if (fields.size() >= 2) out.emplace_back(unescape_mount(fields[1]));
    }
    return out;
}

std::pair<std::uint64_t, std::uint64_t> disk_for(const std::vector<Disk>& disks, const fs::path& path) {
    const Disk* best = nullptr;
    std::pair<bool, std::size_t> best_rank{false, 0};
    for (const auto& disk : disks) {
        const bool data = disk.mount == kDataVolume;
        if (!data && !holds(disk.mount, path)) continue;
        const std::pair<bool, std::size_t> rank{data, disk.mount.native().size()};
        if (best == nullptr || rank >= best_rank) {
            best = &disk;
            best_rank = rank;
        }
    }
    if (best == nullptr) return {0, 0};
    return {best->total > best->available ? best->total - best->available : 0, best->total};
}

std::optional<Wire::Battery> battery_in(const fs::path& supply, bool mains) {
    if (file_text(supply / "type") != "Battery") return std::nullopt;
    const auto capacity = number(file_text(supply / "capacity"));
    if (!capacity || *capacity > 255) return std::nullopt;
    const auto status = file_text(supply / "status");
    return Wire::Battery{static_cast<double>(*capacity), mains || status == "Charging" || status == "Full"};
}

std::optional<Wire::Battery> battery(const fs::path& supplies) {
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(supplies, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    const bool mains = std::any_of(entries.begin(), entries.end(), [](const fs::path& supply) {
        return file_text(supply / "type") == "Mains" && file_text(supply / "online") == "1";
    });
    for (const auto& supply : entries)
        if (auto found = battery_in(supply, mains)) return found;
    return std::nullopt;
}

std::optional<std::string> first_version(std::string_view text) {
    std::size_t at = 0;
    const auto separator = [](char c) { return text::is_space(c) || c == '(' || c == ')'; };
    while (at < text.size()) {
        while (at < text.size() && separator(text[at])) ++at;
        const std::size_t start = at;
        while (at < text.size() && !separator(text[at])) ++at;
        const auto word = text.substr(start, at - start);
        if (!word.empty() && word[0] >= '0' && word[0] <= '9' && word.find('.') != std::string_view::npos)
            return std::string(word);
    }
    return std::nullopt;
}

std::optional<bool> signed_in_from_json(std::string_view answer) {
    boost::system::error_code ec;
    const auto parsed = boost::json::parse(answer, ec);
    const auto* object = parsed.if_object();
    if (ec || object == nullptr) return std::nullopt;
    const auto* signed_in = object->if_contains("loggedIn");
    if (signed_in == nullptr || !signed_in->is_bool()) return std::nullopt;
    return signed_in->get_bool();
}

}  // namespace health
