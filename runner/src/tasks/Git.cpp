#include "tasks/Git.h"

#include "base/SecretValues.h"
#include "base/Text.h"
#include "folder/Git.h"
#include "remotes/Github.h"

#include <fmt/format.h>
#include <limits>

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace tasks {

namespace {

// A token shorter than this is too likely to match ordinary words to be masked.
constexpr std::size_t MASKED_TOKEN_LENGTH = 8;
constexpr std::size_t WHOLE_OUTPUT = std::numeric_limits<std::size_t>::max();

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    std::string out;
    std::size_t start = 0;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    out.append(text, start);
    return out;
}

std::string masked(std::string_view stderr_text, const std::optional<std::string>& token) {
    std::string text = secrets::scrub(stderr_text);
    if (!token || token->size() < MASKED_TOKEN_LENGTH) return text;
    text = replaced(std::move(text), *token, "***");
    return replaced(std::move(text), basic_credentials(*token), "***");
}

// The subcommand: the first argument that is no option and no setting ("-c", "credential.helper=" skipped).
std::string subcommand(const std::vector<std::string>& args) {
    for (const auto& arg : args)
        if (!arg.starts_with('-') && arg.find('=') == std::string::npos) return arg;
    return {};
}

// git's lines without their "fatal: " and "error: " starts, the blank ones left out.
std::vector<std::string> said(std::string_view text) {
    std::vector<std::string> kept;
    for (auto line : text::lines(text)) {
        while (line.starts_with("fatal: ")) line.remove_prefix(7);
        while (line.starts_with("error: ")) line.remove_prefix(7);
        if (!text::trim(line).empty()) kept.emplace_back(line);
    }
    return kept;
}

}  // namespace

std::vector<std::string> private_environment(const Privately& given) {
    std::vector<std::pair<std::string, std::string>> settings;
    if (given.token) {
        // Scoped to GitHub: a fetch or push address the user configured for another host never receives it.
        std::string key = "http.https://";
        key += GITHUB_HOST;
        key += "/.extraHeader";
        std::string value = "Authorization: Basic ";
        value += basic_credentials(*given.token);
        settings.emplace_back(std::move(key), std::move(value));
    }
    if (given.remote_address) settings.emplace_back(fmt::format("remote.{}.url", TOKEN_REMOTE), *given.remote_address);
    if (settings.empty()) return {};
    std::vector<std::string> env;
    env.emplace_back("GIT_REFLOG_ACTION=tarvo-runner fetch");
    env.push_back(fmt::format("GIT_CONFIG_COUNT={}", settings.size()));
    for (std::size_t i = 0; i < settings.size(); ++i) {
        env.push_back(fmt::format("GIT_CONFIG_KEY_{}={}", i, settings[i].first));
        env.push_back(fmt::format("GIT_CONFIG_VALUE_{}={}", i, settings[i].second));
    }
    return env;
}

std::string failure_message(std::string_view stderr_text, const std::vector<std::string>& args,
                            const std::optional<std::string>& token) {
    std::string message(text::trim(text::join(said(masked(stderr_text, token)), " ")));
    if (message.empty()) return fmt::format("git {} failed", subcommand(args));
    return message;
}

std::string commit_failure_message(std::string_view output) {
    std::vector<std::string> lines;
    for (const auto& line : said(masked(output, std::nullopt))) lines.emplace_back(text::trim(line));
    if (lines.empty()) return "git commit failed";
    return text::join(lines, " ");
}

asio::awaitable<errors::Result<std::string>> git(fs::path dir, std::vector<std::string> args,
                                                 std::optional<std::string> token, std::chrono::milliseconds limit) {
    co_return co_await git(std::move(dir), std::move(args), Privately{std::move(token), std::nullopt}, limit);
}

asio::awaitable<errors::Result<std::string>> git(fs::path dir, std::vector<std::string> args, Privately given,
                                                 std::chrono::milliseconds limit) {
    const std::string first = args.empty() ? std::string() : args.front();
    auto run = co_await folder::git_run(std::move(dir), args, WHOLE_OUTPUT, limit, private_environment(given));
    if (!run) co_return errors::Error(run.error().causes().empty() ? run.error().message() : run.error().causes().front());
    if (run->timed_out) co_return errors::Error(fmt::format("git {} timed out", first));
    if (!run->succeeded) co_return errors::Error(failure_message(run->stderr, args, given.token));
    co_return text::valid_utf8(run->stdout);
}

}  // namespace tasks
