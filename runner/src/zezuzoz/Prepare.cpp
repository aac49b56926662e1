#include "zezuzoz/Prepare.h"

#include "base/Ascii.h"
#include "base/Text.h"
#include "folder/Git.h"
#include "remotes/Github.h"
#include "zezuzoz/FileSettings.h"
#include "zezuzoz/Render.h"

#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zezuzoz {

namespace asio = boost::asio;

namespace {

FileFailure unreadable(std::string why) { return FileFailure{fmt::format("couldn't read {}: {}", FILE_NAME, why)}; }

FileFailure too_large() { return FileFailure{fmt::format("{} is over {} KB", FILE_NAME, FILE_LIMIT / 1024)}; }

}  // namespace

asio::awaitable<std::optional<std::string>> origin_repo(std::filesystem::path folder) {
    auto args = folder::words("config", "--get", "remote.origin.url");
    auto url = co_await folder::git_ok(std::move(folder), std::move(args));
    if (!url) co_return std::nullopt;
    auto repo = tasks::parse_github(*url);
    if (!repo) co_return std::nullopt;
    co_return repo->first + "/" + repo->second;
}

FileOutcome read_file(const std::filesystem::path& folder) {
    const auto path = folder / FILE_NAME;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return NoFile{};
    if (static_cast<std::uint64_t>(info.st_size) > FILE_LIMIT) return too_large();

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return unreadable(errors::os_error(errno).message());
    std::string bytes;
    char buffer[16384];
    // One byte past the limit tells a file that grew since it was measured.
    while (bytes.size() <= FILE_LIMIT) {
        const auto got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int code = errno;
            ::close(fd);
            return unreadable(errors::os_error(code).message());
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (bytes.size() > FILE_LIMIT) return too_large();
    if (!text::is_valid_utf8(bytes)) return unreadable("stream did not contain valid UTF-8");
    return FileText{std::move(bytes)};
}

Rules rules_of(const Settings& merged) {
    Rules rules;
    rules.highRiskPaths = merged.highRiskPaths.value_or(std::vector<std::string>{});
    if (merged.maxDiffLines && *merged.maxDiffLines > 0) rules.maxDiffLines = merged.maxDiffLines;
    if (merged.autoMerge == false) rules.autoMerge = false;
    return rules;
}

asio::awaitable<Prepared> prepare(std::filesystem::path folder, const std::vector<Project>& projects,
                                  std::optional<std::string> prompt) {
    Prepared out;
    out.origin = co_await origin_repo(folder);
    const Project* match = nullptr;
    if (out.origin)
        for (const auto& project : projects)
            if (text::equal_ignoring_case(project.repo, *out.origin)) {
                match = &project;
                break;
            }
    if (!match) {
        out.prompt = std::move(prompt);
        co_return out;
    }

    auto overlaid = with_file(*match, read_file(folder));
    auto block = render(match->repo, match->name, overlaid.settings);
    const auto asked = prompt ? text::trim(*prompt) : std::string_view();
    out.prompt = asked.empty() ? std::move(block) : block + "\n" + std::string(asked);
    out.rules = rules_of(overlaid.settings);
    out.project = match->repo;
    out.report = std::move(overlaid.report);
    co_return out;
}

}  // namespace zezuzoz
