#include "git/Status.h"

#include "folder/Git.h"
#include "fs_browse/FsBrowse.h"
#include "base/Text.h"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <exception>
#include <limits>
#include <sys/stat.h>

namespace git {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace boost::asio::experimental::awaitable_operators;

namespace {

// A status listing is as long as the folder has changed paths: it is never cut.
constexpr std::size_t NO_CAP = std::numeric_limits<std::size_t>::max();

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

bool inside_repository(const fs::path& folder) {
    std::error_code ec;
    const fs::path from = fs::absolute(folder, ec);
    if (ec) return true;
    for (fs::path at = from;; at = at.parent_path()) {
        struct stat entry {};
        if (::lstat((at / ".git").c_str(), &entry) == 0) return true;
        if (at == at.parent_path()) return false;
    }
}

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

asio::awaitable<std::optional<GitState>> status(fs::path folder) {
    if (!inside_repository(folder)) co_return std::nullopt;
    std::vector<std::string> listing_args{"status", "--porcelain=v2", "--branch", "--untracked-files=normal"};
    std::vector<std::string> dirs_args{"rev-parse", "--git-dir", "--git-common-dir"};
    // The listing and the two directories are separate runs of git, so they run side by side.
    auto listing_run = git(folder, std::move(listing_args));
    auto dirs_run = git(folder, std::move(dirs_args));
    const auto [listing, dirs] = co_await (std::move(listing_run) && std::move(dirs_run));
    if (!listing) co_return std::nullopt;
    GitState state = parse_status(*listing);
    // One line each, the git directory first.
    const auto lines = dirs ? text::lines(*dirs) : std::vector<std::string_view>{};
    // A linked worktree keeps its own git directory inside the common one of its main checkout.
    if (lines.size() == 2) state.worktree = differ(folder, lines[0], lines[1]);
    co_return state;
}

}  // namespace git
