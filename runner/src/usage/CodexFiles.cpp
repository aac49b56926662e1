#include "usage/CodexFiles.h"

#include "base/Text.h"
#include "usage/Codex.h"
#include "usage/Json.h"

#include <algorithm>
#include <array>
#include <boost/json/parse.hpp>
#include <cstdlib>
#include <fstream>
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

// A field of exactly `width` ASCII digits.
std::optional<std::int64_t> digits(std::string_view text, std::size_t width) {
    if (text.size() != width) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The parts of "YYYY-MM-DD" or "HH:MM:SS" at `separator`: exactly three.
std::optional<std::array<std::string_view, 3>> three_parts(std::string_view text, char separator) {
    std::array<std::string_view, 3> parts;
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t at = text.find(separator);
        if (at == std::string_view::npos) return std::nullopt;
        parts[i] = text.substr(0, at);
        text.remove_prefix(at + 1);
    }
    parts[2] = text;
    return parts;
}

bool leap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::int64_t days_in_month(std::int64_t year, std::int64_t month) {
    static constexpr std::int64_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

// The milliseconds of a fraction of digits; the digits past the third are dropped, and a point with no
// digits after it adds nothing.
std::optional<std::int64_t> milliseconds(std::string_view fraction) {
    if (!std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::string padded(fraction.substr(0, 3));
    padded.append(3 - padded.size(), '0');
    return digits(padded, 3);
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
    const std::size_t t = text.find('T');
    if (t == std::string_view::npos) return std::nullopt;
    std::string_view time = text.substr(t + 1);
    std::int64_t ms = 0;
    if (const std::size_t dot = time.find('.'); dot != std::string_view::npos) {
        const auto fraction = milliseconds(time.substr(dot + 1));
        if (!fraction) return std::nullopt;
        ms = *fraction;
        time = time.substr(0, dot);
    }
    const auto date = three_parts(text.substr(0, t), '-');
    const auto clock = three_parts(time, ':');
    if (!date || !clock) return std::nullopt;
    const auto year = digits((*date)[0], 4);
    const auto month = digits((*date)[1], 2);
    const auto day = digits((*date)[2], 2);
    const auto hour = digits((*clock)[0], 2);
    const auto minute = digits((*clock)[1], 2);
    const auto second = digits((*clock)[2], 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month)) return std::nullopt;
    // Second 60 is a leap second, counted as the next minute's first.
    if (*hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
    const Wide days = days_to_month(*year, *month) + (*day - 1);
    const Wide value = ((days * 24 + *hour) * 60 + *minute) * 60'000 + Wide(*second) * 1000 + ms;
    if (value < 0) return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

std::optional<std::string> read_tail(const fs::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    if (end < 0) return std::nullopt;
    const auto size = static_cast<std::size_t>(end);
    const std::size_t start = size > limit ? size - limit : 0;
    in.seekg(static_cast<std::streamoff>(start));
    std::string bytes(size - start, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    std::string text = text::valid_utf8(bytes);
    if (start > 0)
        if (const auto line_end = text.find('\n'); line_end != std::string::npos) text.erase(0, line_end + 1);
    return text;
}

std::optional<AgentUsage> parse_codex(std::string_view text) {
    const auto lines = text::lines(text);
    std::optional<AgentUsage> other_limit;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->find("\"rate_limits\"") == std::string_view::npos) continue;
        boost::system::error_code ec;
        const auto event = boost::json::parse(*line, ec);
        if (ec) continue;
        const auto* payload = json::member(event, "payload");
        if (payload == nullptr) return std::nullopt;
        const auto* type = json::member(*payload, "type");
        const auto* limits = json::member(*payload, "rate_limits");
        if (type == nullptr || *type != "token_count" || limits == nullptr || !limits->is_object()) continue;
        auto windows = codex_windows(*limits, kSessionFileKeys);
        if (windows.empty()) continue;
        std::uint64_t observed = 0;
        if (const auto* stamp = json::member(event, "timestamp"); stamp != nullptr && stamp->is_string())
            observed = parse_utc(stamp->get_string()).value_or(0);
        AgentUsage reading{"codex", std::move(windows), json::text(json::member(*limits, "plan_type")), observed,
                           "session-file", std::nullopt, std::nullopt};
        const auto* limit = json::member(*limits, "limit_id");
        if (limit == nullptr || !limit->is_string() || *limit == "codex") return reading;
        if (!other_limit) other_limit = std::move(reading);
    }
    return other_limit;
}

std::optional<AgentUsage> scan_codex(const fs::path& sessions) {
    constexpr std::size_t kFiles = 4;
    auto listed = rollouts(sessions);
    if (listed.size() > kFiles) listed.resize(kFiles);
    for (const auto& rollout : listed) {
        const auto tail = read_tail(rollout.path, kTail);
        if (!tail) continue;
        auto reading = parse_codex(*tail);
        if (!reading) continue;
        if (reading->observedAt == 0) reading->observedAt = rollout.modified;
        return reading;
    }
    return std::nullopt;
}

}  // namespace usage
