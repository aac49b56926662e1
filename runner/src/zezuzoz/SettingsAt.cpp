#include "zezuzoz/SettingsAt.h"

#include "base/Ascii.h"
#include "base/Text.h"
#include "folder/Git.h"
#include "zezuzoz/FileSettings.h"
#include "zezuzoz/Prepare.h"

#include <charconv>
#include <fmt/format.h>

namespace asio = boost::asio;

namespace zezuzoz {

namespace {

// A size git printed; anything that is not a number counts as nothing.
std::uint64_t size_of(std::string_view printed) {
    const auto trimmed = text::trim(printed);
    std::uint64_t size = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), size);
    return error == std::errc() && end == trimmed.data() + trimmed.size() ? size : 0;
}

}  // namespace

asio::awaitable<FileOutcome> file_at(std::filesystem::path folder, std::string reference) {
    std::string object = reference;
    object += ':';
    object += FILE_NAME;
    const auto size = co_await folder::git_ok(folder, folder::words("cat-file", "-s", object));
    if (!size) co_return NoFile{};
    if (size_of(*size) > FILE_LIMIT) co_return FileFailure{fmt::format("{} is over {} KB", FILE_NAME, FILE_LIMIT / 1024)};
    const auto ran = co_await folder::git_run(folder, folder::words("cat-file", "blob", object), FILE_LIMIT + 1);
    if (!ran || !ran->succeeded) co_return FileFailure{fmt::format("couldn't read {} at {}", FILE_NAME, reference)};
    if (!text::is_valid_utf8(ran->stdout)) co_return FileFailure{fmt::format("{} isn't UTF-8", FILE_NAME)};
    co_return FileText{ran->stdout};
}

asio::awaitable<std::optional<Settings>> settings_at(std::filesystem::path folder, std::string reference,
                                                    const std::vector<Project>& projects) {
    const auto origin = co_await origin_repo(folder);
    if (!origin) co_return std::nullopt;
    for (const auto& project : projects)
        if (text::equal_ignoring_case(project.repo, *origin))
            co_return with_file(project, co_await file_at(folder, reference)).settings;
    co_return std::nullopt;
}

}  // namespace zezuzoz
