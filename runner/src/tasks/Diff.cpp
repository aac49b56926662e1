#include "tasks/Diff.h"

#include "base/Text.h"
#include "protocol/Fit.h"
#include "sessions/Sessions.h"
#include "tasks/Git.h"
#include "tasks/Refs.h"

#include <TarvoKit/Wire/Strict/RunnerMessage.h>

#include <charconv>
#include <spdlog/spdlog.h>

namespace tasks {

namespace {

namespace asio = boost::asio;
using errors::Error;
using errors::Result;

constexpr std::size_t FILE_ALLOWANCE = 48;
constexpr std::size_t COMMIT_ALLOWANCE = 128;
constexpr char UNIT = '\x1f';
constexpr char RECORD = '\x1e';

std::uint32_t count(std::string_view text) {
    unsigned value = 0;
    return text::parse_u32(text, value) ? value : 0;
}

// The range of the branch's own changes ("...": since its merge base with the base) or of its own commits
// (".."), after --end-of-options so that no revision is read as an option.
std::string range(const std::string& base, std::string_view dots) {
    std::string out = "origin/";
    out += base;
    out += dots;
    out += "HEAD";
    return out;
}

std::vector<std::string> diff_args(const std::string& base, bool stat) {
    std::vector<std::string> args{"diff"};
    if (stat) args.emplace_back("--numstat");
    else {
        args.emplace_back("--no-color");
        args.emplace_back("--no-ext-diff");
    }
    args.emplace_back("--no-renames");
    args.emplace_back("--end-of-options");
    args.push_back(range(base, "..."));
    return args;
}

std::vector<std::string> show_args(const std::string& sha, bool stat) {
    std::vector<std::string> args{"show", "--no-color", "--no-ext-diff", "--no-renames", "--diff-merges=first-parent",
                                  "--format="};
    if (stat) args.emplace_back("--numstat");
    args.emplace_back("--end-of-options");
    args.push_back(sha);
    return args;
}

std::size_t commit_cost(const LoggedCommit& commit, const std::vector<Wire::DiffStat>& files) {
    std::size_t cost = COMMIT_ALLOWANCE + commit.sha.size() + protocol::json_len(commit.subject) +
                       commit.author.size() + files_cost(files);
    if (commit.body) cost += protocol::json_len(*commit.body);
    return cost;
}

Wire::DiffCommit described(LoggedCommit commit, std::vector<Wire::DiffStat> files) {
    Wire::DiffCommit out;
    out.sha = std::move(commit.sha);
    out.subject = std::move(commit.subject);
    out.body = std::move(commit.body);
    out.author = std::move(commit.author);
    out.at = commit_millis(commit.time);
    for (const auto& file : files) {
        out.added += file.added;
        out.removed += file.removed;
    }
    out.files = std::move(files);
    return out;
}

// Adds the branch's commits, oldest first, while they fit the budget; the first that does not ends the list.
asio::awaitable<Result<std::vector<Wire::DiffCommit>>> commits_within(const std::filesystem::path& dir,
                                                                      std::vector<LoggedCommit> logged,
                                                                      std::size_t budget) {
    std::vector<Wire::DiffCommit> commits;
    for (auto& commit : logged) {
        auto listed = co_await git(dir, show_args(commit.sha, true));
        if (!listed) co_return listed.error();
        auto files = numstat(*listed);
        const auto cost = commit_cost(commit, files);
        if (cost > budget) break;
        budget -= cost;
        auto entry = described(std::move(commit), std::move(files));
        if (budget == 0) {
            entry.truncated = true;
        } else {
            auto patch = co_await git(dir, show_args(entry.sha, false));
            if (!patch) co_return patch.error();
            entry.truncated = cut_patch(*patch);
            const auto length = protocol::json_len(*patch);
            if (length > budget) {
                budget = 0;
                entry.truncated = true;
            } else {
                budget -= length;
                entry.patch = std::move(*patch);
            }
        }
        commits.push_back(std::move(entry));
    }
    co_return commits;
}

wire::message::TaskDiff answer(std::string task, Result<DiffReport> report) {
    wire::message::TaskDiff out;
    out.taskId = std::move(task);
    if (!report) {
        out.message = redact_addresses(report.error().chain());
        return out;
    }
    out.ok = true;
    out.files = std::move(report->files);
    out.patch = std::move(report->patch);
    out.truncated = report->truncated;
    out.commits = std::move(report->commits);
    return out;
}

}  // namespace

std::vector<Wire::DiffStat> numstat(std::string_view text) {
    std::vector<Wire::DiffStat> out;
    for (const auto line : text::lines(text)) {
        const auto first = line.find('\t');
        if (first == std::string_view::npos) continue;
        const auto second = line.find('\t', first + 1);
        if (second == std::string_view::npos) continue;
        out.push_back({std::string(line.substr(second + 1)), count(line.substr(0, first)),
                       count(line.substr(first + 1, second - first - 1))});
    }
    return out;
}

std::vector<LoggedCommit> parse_log(std::string_view text) {
    std::vector<LoggedCommit> out;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(RECORD, start);
        if (end == std::string_view::npos) end = text.size();
        auto piece = text.substr(start, end - start);
        start = end + 1;
        while (piece.starts_with('\n')) piece.remove_prefix(1);
        if (piece.empty()) continue;
        std::vector<std::string_view> fields;
        while (fields.size() < 4) {
            const auto cut = piece.find(UNIT);
            if (cut == std::string_view::npos) break;
            fields.push_back(piece.substr(0, cut));
            piece.remove_prefix(cut + 1);
        }
        // What is left is the fifth field, the body, or the fourth when the record has only four.
        fields.push_back(piece);
        if (fields.size() < 4) continue;
        LoggedCommit commit{std::string(fields[0]), std::string(fields[1]), std::string(fields[2]),
                            std::string(fields[3]), std::nullopt};
        if (fields.size() == 5) {
            const auto body = text::trim(fields[4]);
            if (!body.empty()) commit.body = std::string(body);
        }
        out.push_back(std::move(commit));
    }
    return out;
}

std::uint64_t commit_millis(std::string_view seconds) {
    if (seconds.starts_with('+')) seconds.remove_prefix(1);
    std::uint64_t value = 0;
    if (seconds.empty()) return 0;
    const auto [end, ec] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
    if (ec != std::errc() || end != seconds.data() + seconds.size()) return 0;
    return value * 1000;
}

bool cut_patch(std::string& patch) {
    if (patch.size() <= PATCH_CUT) return false;
    patch.resize(text::utf8_prefix(patch, PATCH_CUT));
    return true;
}

std::size_t files_cost(const std::vector<Wire::DiffStat>& files) {
    std::size_t cost = 0;
    for (const auto& file : files) cost += file.path.size() + FILE_ALLOWANCE;
    return cost;
}

asio::awaitable<Result<DiffReport>> diff_report(std::filesystem::path dir, std::string base) {
    if (auto named = co_await check_branch_name(base); !named) co_return named.error();
    DiffReport report;
    auto listed = co_await git(dir, diff_args(base, true));
    if (!listed) co_return listed.error();
    report.files = numstat(*listed);
    auto patch = co_await git(dir, diff_args(base, false));
    if (!patch) co_return patch.error();
    report.truncated = cut_patch(*patch);
    report.patch = std::move(*patch);

    std::vector<std::string> log{"log", "--reverse", "--format=%H%x1f%an%x1f%ct%x1f%s%x1f%b%x1e", "--end-of-options",
                                 range(base, "..")};
    auto logged = co_await git(dir, std::move(log));
    if (!logged) co_return logged.error();
    const auto taken = protocol::json_len(report.patch) + files_cost(report.files);
    const auto budget = taken >= DIFF_BUDGET ? 0 : DIFF_BUDGET - taken;
    auto commits = co_await commits_within(dir, parse_log(*logged), budget);
    if (!commits) co_return commits.error();
    report.commits = std::move(*commits);
    co_return report;
}

asio::awaitable<void> run_diff(Needs shared, const protocol::inbound::TaskDiff& request) {
    auto report = co_await diff_report(sessions::expand_home(request.cwd), request.base);
    if (!report) spdlog::warn("task {}: couldn't report its diff: {}", request.taskId, report.error().chain());
    shared.outbox->emit(wire::RunnerMessage(answer(request.taskId, std::move(report))));
}

}  // namespace tasks
