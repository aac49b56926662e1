#include "trust/Trust.h"

#include "agents/PrivateFile.h"
#include "base/Text.h"
#include "runtime/Blocking.h"
#include "sessions/Sessions.h"

#include <array>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/parse.hpp>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace trust {

namespace {

constexpr std::array kQuestion{"trust the files in this folder", "yes, i trust this folder",
                               "a project you created or one you trust"};
constexpr std::uint32_t kHistoryLines = 40;

// The runner's own marks, one at a time: each rewrites the whole file.
std::mutex& marking() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string> read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return text;
}

// The document with the folder marked trusted; none when it already is.
errors::Result<std::optional<boost::json::value>> marked(std::string_view text, const std::string& key) {
    boost::system::error_code ec;
    auto document = boost::json::parse(text, ec);
    if (ec) return errors::Error(ec.message());
    auto* top = document.if_object();
    if (top == nullptr) return errors::Error("it isn't a JSON object");
    if (!top->contains("projects")) (*top)["projects"] = boost::json::object();
    auto* projects = (*top)["projects"].if_object();
    if (projects == nullptr) return errors::Error("its projects aren't an object");
    if (!projects->contains(key)) (*projects)[key] = boost::json::object();
    auto* entry = (*projects)[key].if_object();
    if (entry == nullptr) return errors::Error("the folder's entry isn't an object");
    const auto* accepted = entry->if_contains("hasTrustDialogAccepted");
    if (accepted != nullptr && accepted->is_bool() && accepted->as_bool()) return std::optional<boost::json::value>{};
    (*entry)["hasTrustDialogAccepted"] = true;
    return std::optional<boost::json::value>{std::move(document)};
}

asio::awaitable<void> pause(std::chrono::milliseconds length) {
    asio::steady_timer timer(co_await asio::this_coro::executor, length);
    co_await timer.async_wait(asio::use_awaitable);
}

}  // namespace

std::optional<fs::path> claude_config_path() {
    if (const char* dir = std::getenv("CLAUDE_CONFIG_DIR")) return fs::path(dir) / ".claude.json";
    if (const char* home = std::getenv("HOME")) return fs::path(home) / ".claude.json";
    return std::nullopt;
}

std::string folder_key(const fs::path& folder) {
    std::error_code ec;
    auto resolved = fs::canonical(folder, ec);
    std::string key = text::valid_utf8((ec ? folder : resolved).native());
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

void trust_worktree(const fs::path& folder) {
    const auto file = claude_config_path();
    if (!file) return;
    std::lock_guard lock(marking());
    const auto text = read_whole(*file);
    if (!text) return;
    auto document = marked(*text, folder_key(folder));
    errors::Status written;
    if (!document) written = document.error();
    else if (*document) written = agents::write_private(*file, agents::pretty_sorted(**document));
    if (!written) spdlog::warn("couldn't mark {} trusted for Claude Code: {}", folder.string(), written.error().chain());
}

bool is_trust_prompt(std::string_view screen) {
    const auto lowered = text::lower(screen);
    for (const auto* phrase : kQuestion)
        if (lowered.find(phrase) != std::string::npos) return true;
    return false;
}

asio::awaitable<void> watch(sessions::Sessions sessions, wire::Uuid session, Looks looks) {
    for (unsigned look = 0; look < looks.count; ++look) {
        co_await pause(looks.pause);
        auto capture = [sessions, session] { return sessions.capture(session, kHistoryLines); };
        const auto screen = co_await runtime::blocking(std::move(capture));
        if (!screen) co_return;
        if (!is_trust_prompt(*screen)) continue;
        sessions.set_activity(session, hooks::Waiting{std::string(kAsking)}, std::nullopt, std::nullopt, std::nullopt);
        co_return;
    }
}

}  // namespace trust
