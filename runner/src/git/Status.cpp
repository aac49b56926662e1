#include "git/Status.h"

#include "folder/Git.h"
#include "fs_browse/FsBrowse.h"
#include "text.h"

#include <charconv>
#include <exception>
#include <limits>

namespace git {

namespace asio = boost::asio;
namespace fs = std::filesystem;

std::atomic<bool> RESEND{false};

namespace {

// A status listing is as long as the folder has changed paths: it is never cut.
constexpr std::size_t NO_CAP = std::numeric_limits<std::size_t>::max();

constexpr std::string_view HEAD_PREFIX = "# branch.head ";
constexpr std::string_view AB_PREFIX = "# branch.ab ";

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// An unsigned 32-bit decimal with at most one leading "+"; 0 when it does not read.
std::uint32_t count_of(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return 0;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

void read_ab(std::string_view rest, GitState& state) {
    std::size_t at = 0;
    while (at < rest.size()) {
        while (at < rest.size() && is_blank(rest[at])) ++at;
        const std::size_t start = at;
        while (at < rest.size() && !is_blank(rest[at])) ++at;
        const auto token = rest.substr(start, at - start);
        if (token.starts_with('+')) state.ahead = count_of(token.substr(1));
        else if (token.starts_with('-')) state.behind = count_of(token.substr(1));
    }
}

// Whether git's two directory answers, each relative to the folder unless absolute, name different folders.
// Below the top of a main checkout git gives its own directory as an absolute path and the common one as
// "../.git", so both are resolved on the disk where they can be; only where one cannot are they compared
// as written.
bool differ(const fs::path& folder, std::string_view dir, std::string_view common) {
    const fs::path a = folder / fs::path(std::string(text::trim(dir)));
    const fs::path b = folder / fs::path(std::string(text::trim(common)));
    std::error_code ec_a, ec_b;
    const fs::path real_a = fs::canonical(a, ec_a);
    const fs::path real_b = fs::canonical(b, ec_b);
    if (!ec_a && !ec_b) return real_a != real_b;
    return !fs_browse::same_path(a, b);
}

}  // namespace

asio::awaitable<std::optional<std::string>> git(fs::path folder, std::vector<std::string> args,
                                                std::chrono::milliseconds limit) {
    try {
        const auto output = co_await folder::git_run(std::move(folder), std::move(args), NO_CAP, limit);
        if (!output || output->timed_out || !output->succeeded) co_return std::nullopt;
        co_return text::valid_utf8(output->stdout);
    } catch (const std::exception&) {
        // A run that could not even be set up (no descriptors left, say) is a failed run like any other.
        co_return std::nullopt;
    }
}

GitState parse_status(std::string_view text) {
    GitState state;
    while (!text.empty()) {
        const auto end = text.find('\n');
        auto line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        if (line.starts_with(HEAD_PREFIX)) {
            const auto name = line.substr(HEAD_PREFIX.size());
            if (name == "(detached)") state.branch.reset();
            else state.branch = std::string(name);
        } else if (line.starts_with(AB_PREFIX)) {
            read_ab(line.substr(AB_PREFIX.size()), state);
        } else if (line.front() != '#') {
            ++state.changed;
        }
    }
    return state;
}

asio::awaitable<std::optional<GitState>> status(fs::path folder) {
    std::vector<std::string> listing_args{"status", "--porcelain=v2", "--branch", "--untracked-files=normal"};
    const auto listing = co_await git(folder, std::move(listing_args));
    if (!listing) co_return std::nullopt;
    GitState state = parse_status(*listing);

    std::vector<std::string> dir_args{"rev-parse", "--git-dir"};
    const auto dir = co_await git(folder, std::move(dir_args));
    std::vector<std::string> common_args{"rev-parse", "--git-common-dir"};
    const auto common = co_await git(folder, std::move(common_args));
    // A linked worktree keeps its own git directory inside the common one of its main checkout.
    if (dir && common) state.worktree = differ(folder, *dir, *common);
    co_return state;
}

}  // namespace git
