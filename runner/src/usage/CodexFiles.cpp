#include "usage/CodexFiles.h"

#include "base/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>
#include <sys/stat.h>

namespace usage {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kDayFolders = 7;

// Subfolders (links followed) by name, greatest first; an unreadable folder has none.
std::vector<fs::path> subfolders(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return out;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code type_ec;
        if (fs::is_directory(it->path(), type_ec)) out.push_back(it->path());
    }
    std::sort(out.begin(), out.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().native() > b.filename().native(); });
    return out;
}

std::vector<fs::path> newest_days(const fs::path& sessions) {
    std::vector<fs::path> days;
    for (const auto& year : subfolders(sessions))
        for (const auto& month : subfolders(year))
            for (const auto& day : subfolders(month)) {
                days.push_back(day);
                if (days.size() == kDayFolders) return days;
            }
    return days;
}

bool is_rollout_name(const fs::path& path) {
    const std::string name = text::valid_utf8(path.filename().native());
    return name.starts_with("rollout-") && name.ends_with(".jsonl");
}

// The entry's own modification time (a link is not followed); nothing before the epoch.
std::optional<std::uint64_t> modified_ms(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || st.st_mtim.tv_sec < 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000 + static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 1'000'000;
}

// A signed decimal integer with an optional "+" or "-", as the whole text.
std::optional<std::int64_t> integer(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > max + 1) return std::nullopt;
        return magnitude == max + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > max) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

// Splits at the first `separator`; without one the whole text is the first part and `found` is false.
std::pair<std::string_view, std::string_view> split_once(std::string_view text, char separator, bool& found) {
    const std::size_t at = text.find(separator);
    found = at != std::string_view::npos;
    if (!found) return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

// Up to three parts at `separator`, the third holding the rest; nothing when there are fewer.
std::optional<std::array<std::string_view, 3>> three_parts(std::string_view text, char separator) {
    bool found = false;
    const auto [first, rest] = split_once(text, separator, found);
    if (!found) return std::nullopt;
    const auto [second, third] = split_once(rest, separator, found);
    if (!found) return std::nullopt;
    return std::array<std::string_view, 3>{first, second, third};
}

// Wide enough for every combination of 64-bit parts.
__extension__ typedef __int128 Wide;

// Days from 1970-01-01 to the first of the month in the proleptic Gregorian calendar.
Wide days_to_month(Wide year, Wide month) {
    if (month <= 2) year -= 1;
    const Wide era = (year >= 0 ? year : year - 399) / 400;
    const Wide year_of_era = year - era * 400;
    const Wide shifted_month = month > 2 ? month - 3 : month + 9;
    const Wide day_of_year = (153 * shifted_month + 2) / 5;
    const Wide day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

}  // namespace

fs::path codex_sessions_dir() {
    if (const char* home = std::getenv("CODEX_HOME"); home != nullptr && *home != '\0') return fs::path(home) / "sessions";
    const char* home = std::getenv("HOME");
    return home != nullptr ? fs::path(home) / ".codex/sessions" : fs::path(".codex/sessions");
}

std::vector<Rollout> rollouts(const fs::path& sessions) {
    std::vector<Rollout> out;
    for (const auto& day : newest_days(sessions)) {
        std::error_code ec;
        fs::directory_iterator it(day, ec);
        if (ec) continue;
        for (const fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) break;
            if (!is_rollout_name(it->path())) continue;
            if (const auto modified = modified_ms(it->path())) out.push_back({it->path(), *modified});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Rollout& a, const Rollout& b) { return a.modified > b.modified; });
    return out;
}

std::vector<Rollout> newest_rollouts_since(const fs::path& sessions, std::uint64_t since) {
    auto all = rollouts(sessions);
    const auto older = std::find_if(all.begin(), all.end(), [since](const Rollout& r) { return r.modified < since; });
    all.erase(older, all.end());
    return all;
}

std::optional<std::uint64_t> parse_utc(std::string_view text) {
    if (!text.ends_with('Z')) return std::nullopt;
    text.remove_suffix(1);
    bool found = false;
    const auto [date, time] = split_once(text, 'T', found);
    if (!found) return std::nullopt;
    const auto date_parts = three_parts(date, '-');
    if (!date_parts) return std::nullopt;
    const auto [clock, fraction] = split_once(time, '.', found);
    const auto clock_parts = three_parts(clock, ':');
    if (!clock_parts) return std::nullopt;
    const auto year = integer((*date_parts)[0]);
    const auto month = integer((*date_parts)[1]);
    const auto day = integer((*date_parts)[2]);
    const auto hour = integer((*clock_parts)[0]);
    const auto minute = integer((*clock_parts)[1]);
    const auto second = integer((*clock_parts)[2]);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    std::string millis(fraction);
    if (millis.size() < 3) millis.append(3 - millis.size(), '0');
    // The third byte must end a character.
    if (millis.size() > 3 && (static_cast<unsigned char>(millis[3]) & 0xC0) == 0x80) return std::nullopt;
    const auto ms = integer(std::string_view(millis).substr(0, 3));
    if (!ms) return std::nullopt;
    const Wide days = days_to_month(*year, *month) + (*day - 1);
    const Wide value = ((days * 24 + *hour) * 60 + *minute) * 60'000 + Wide(*second) * 1000 + *ms;
    if (value < 0 || value > Wide(std::numeric_limits<std::uint64_t>::max())) return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

}  // namespace usage
