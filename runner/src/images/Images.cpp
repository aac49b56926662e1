#include "images/Images.h"

#include "base/Destination.h"
#include "base/Http.h"
#include "base/Text.h"
#include "config/Config.h"
#include "images/WritePrivate.h"
#include "proof/Upload.h"
#include "runtime/Blocking.h"

#include <algorithm>
#include <boost/beast/http/status.hpp>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

namespace images {

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kHexPrefix = 8;
constexpr std::size_t kMaxNameRest = 80;
constexpr std::size_t kMaxTaskId = 64;
constexpr std::string_view kFactoryLink = "/api/images/";

bool is_ascii_alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

Fetched failed(std::string file, std::string why) { return {true, std::move(why), std::move(file)}; }
Fetched arrived(std::string file, const fs::path& path) { return {false, path.string(), std::move(file)}; }

std::vector<std::string> distinct_first(std::vector<std::string> files) {
    std::vector<std::string> kept;
    for (auto& file : files) {
        if (kept.size() == kMaxImages) break;
        if (std::find(kept.begin(), kept.end(), file) == kept.end()) kept.push_back(std::move(file));
    }
    return kept;
}

// A regular file (links are not followed) of an allowed size is the image, whatever its content.
bool cached(const fs::path& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return info.st_size >= 1 && static_cast<std::uint64_t>(info.st_size) <= kMaxBytes;
}

std::string status_text(unsigned status) {
    const auto reason = boost::beast::http::obsolete_reason(boost::beast::http::int_to_status(status));
    if (reason.empty() || reason.starts_with('<')) return std::to_string(status);
    return fmt::format("{} {}", status, std::string_view(reason.data(), reason.size()));
}

std::string address_of(const proof::Origin& origin, std::string_view task_id, std::string_view file) {
    std::string url = origin.base;
    url += "/runner/images/";
    url += file;  // a valid image name holds nothing a path would read
    url += "?runner=";
    url += proof::form_value(origin.runner_id);
    url += "&task=";
    url += proof::form_value(task_id);
    return url;
}

// One image from the factory, written privately into the task's folder.
asio::awaitable<Fetched> download(const proof::Origin& origin, const std::string& task_id, const std::string& file,
                                  const fs::path& folder) {
    std::string url = address_of(origin, task_id, file);
    if (auto why = destination::why_unusable(url, destination::Protocol::http))
        co_return failed(file, fmt::format("the control plane's URL is wrong: {}", *why));
    http::Request request;
    request.url = std::move(url);
    request.bearer = origin.token;
    request.timeout = kDownloadLimit;
    request.connect_limit = proof::kConnectLimit;
    request.body_limit = kMaxBytes;
    auto answer = co_await http::send(std::move(request));
    if (!answer) co_return failed(file, answer.error().chain());
    const auto& response = *answer;
    if (response.status < 200 || response.status > 299) {
        const std::string body = response.body_error ? std::string() : text::valid_utf8(response.body);
        const auto said = text::trim(body);
        if (said.empty()) co_return failed(file, fmt::format("the control plane answered {}", status_text(response.status)));
        co_return failed(file, fmt::format("{}: {}", status_text(response.status), said));
    }
    if (response.over_limit) co_return failed(file, fmt::format("it's over {} MB", kMaxBytes / (1024 * 1024)));
    if (response.body_error) co_return failed(file, response.body_error->chain());
    if (response.body.empty()) co_return failed(file, "it's empty");
    const fs::path target = folder / file;
    auto write = [folder, target, body = response.body] { return write_private(folder, target, body); };
    auto written = co_await runtime::blocking(std::move(write));
    if (!written) co_return failed(file, fmt::format("couldn't write {}: {}", target.string(), written.error().chain()));
    co_return arrived(file, target);
}

asio::awaitable<Fetched> fetch_one(const proof::Origin& origin, const std::string& task_id, const std::string& file,
                                   const fs::path& folder) {
    if (!valid_task_folder(task_id)) co_return failed(file, "the task's id isn't a folder name");
    if (!valid_file(file)) co_return failed(file, "not an image's name");
    const fs::path target = folder / file;
    const auto look = [target] { return cached(target); };
    const bool here = co_await runtime::blocking(look);
    if (here) co_return arrived(file, target);
    co_return co_await download(origin, task_id, file, folder);
}

void log_outcomes(std::string_view task_id, const std::vector<Fetched>& outcomes) {
    for (const auto& outcome : outcomes) {
        if (outcome.failed) spdlog::warn("couldn't fetch task {}'s image {}: {}", task_id, outcome.file, outcome.text);
        else spdlog::info("task {}'s image {} is at {}", task_id, outcome.file, outcome.text);
    }
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

bool valid_file(std::string_view name) {
    if (name.size() < kHexPrefix + 2 || name.size() > kHexPrefix + 1 + kMaxNameRest) return false;
    if (!std::all_of(name.begin(), name.begin() + kHexPrefix, is_lower_hex) || name[kHexPrefix] != '-') return false;
    const auto rest = name.substr(kHexPrefix + 1);
    const bool safe = std::all_of(rest.begin(), rest.end(), [](char c) {
        return is_ascii_alnum(c) || c == '.' || c == '_' || c == '-';
    });
    return safe && name.find("..") == std::string_view::npos;
}

bool valid_task_folder(std::string_view task_id) {
    return !task_id.empty() && task_id.size() <= kMaxTaskId &&
           std::all_of(task_id.begin(), task_id.end(), [](char c) { return is_ascii_alnum(c) || c == '-'; });
}

errors::Result<fs::path> root() {
    auto folder = config::dir();
    if (!folder) return folder.error();
    return *folder / "images";
}

asio::awaitable<std::vector<Fetched>> fetch_for(std::optional<proof::Origin> origin, std::string task_id,
                                                std::vector<std::string> files) {
    std::vector<Fetched> outcomes;
    const auto folder = root();
    if (!folder || !origin) {
        const std::string why = folder ? "the runner doesn't know its control plane" : folder.error().chain();
        for (auto& file : files) outcomes.push_back(failed(std::move(file), why));
        co_return outcomes;
    }
    const fs::path task_folder = *folder / task_id;
    for (const auto& file : distinct_first(std::move(files)))
        outcomes.push_back(co_await fetch_one(*origin, task_id, file, task_folder));
    log_outcomes(task_id, outcomes);
    co_return outcomes;
}

std::string rewrite(std::string_view prompt, const std::vector<Fetched>& fetched) {
    if (fetched.empty()) return std::string(prompt);
    std::string out(prompt);
    std::vector<std::string> lines;
    for (const auto& image : fetched) {
        const std::string_view shown =
            image.file.size() < kHexPrefix + 1 ? std::string_view(image.file) : std::string_view(image.file).substr(kHexPrefix + 1);
        std::string link(kFactoryLink);
        link += image.file;
        if (image.failed) {
            lines.push_back(fmt::format("- {} ({}) (couldn't fetch: {})", link, shown, image.text));
            continue;
        }
        replace_all(out, fmt::format("]({})", link), fmt::format("]({})", image.text));
        lines.push_back(fmt::format("- {} ({})", image.text, shown));
    }
    std::string result(text::trim_end(out));
    result += "\n\n### Attached images\nThese are local files; open them to see what the card shows.\n";
    result += text::join(lines, "\n");
    result += '\n';
    return result;
}

asio::awaitable<Handed> hand(std::optional<proof::Origin> origin, std::string task_id, std::optional<std::string> prompt,
                             std::vector<std::string> files) {
    if (files.empty()) co_return Handed{std::move(prompt), {}};
    const auto fetched = co_await fetch_for(std::move(origin), std::move(task_id), std::move(files));
    Handed handed;
    if (prompt) handed.prompt = rewrite(*prompt, fetched);
    for (const auto& image : fetched)
        if (!image.failed) handed.paths.emplace_back(image.text);
    co_return handed;
}

protocol::ImageGot as_reply(const Fetched& fetched) {
    if (fetched.failed) return {fetched.file, std::nullopt, fetched.text};
    return {fetched.file, fetched.text, std::nullopt};
}

}  // namespace images
