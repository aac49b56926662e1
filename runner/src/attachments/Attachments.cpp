#include "attachments/Attachments.h"

#include "base/Destination.h"
#include "fs_browse/FsBrowse.h"
#include "base/Http.h"
#include "images/WritePrivate.h"
#include "runtime/Blocking.h"
#include "base/Text.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/json/serialize.hpp>
#include <cctype>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <variant>

namespace attachments {

namespace asio = boost::asio;
namespace fs = std::filesystem;
namespace json = boost::json;

namespace {

std::string form_encoded(std::string_view value) {
    std::string out;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '*') out.push_back(static_cast<char>(c));
        else if (c == ' ') out.push_back('+');
        else out += fmt::format("%{:02X}", c);
    }
    return out;
}

// The address of a link on the control plane, checked here so that no later error text carries it.
std::variant<std::string, std::string> address_of(const proof::Origin& origin, const Link& link) {
    auto wrong = [](std::string_view why) { return fmt::format("the control plane's URL is wrong: {}", why); };
    std::string url = origin.base + "/runner" + link.text() + "?runner=" + form_encoded(origin.runner_id);
    if (auto why = destination::why_unusable(url, destination::Protocol::http))
        return std::variant<std::string, std::string>(std::in_place_index<1>, wrong("it " + *why));
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(url));
}

std::string status_text(unsigned status) {
    const auto reason = boost::beast::http::obsolete_reason(boost::beast::http::int_to_status(status));
    if (reason.empty() || reason.starts_with('<')) return std::to_string(status);
    return fmt::format("{} {}", status, std::string_view(reason.data(), reason.size()));
}

std::string over_limit() { return fmt::format("it's over {} MB", MAX_BYTES / (1024 * 1024)); }

// What became of one link: the saved file's path, or why there is none.
struct Outcome {
    std::optional<fs::path> path;
    std::string error;
};

Outcome failed(std::string why) { return {std::nullopt, std::move(why)}; }

// A regular file (not a link) of 1 byte to the size limit counts as saved before.
bool saved_before(const fs::path& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return info.st_size >= 1 && static_cast<std::uint64_t>(info.st_size) <= MAX_BYTES;
}

// Why a saved copy may not be written or handed out at `target`: a link among its folders leading into one
// of this machine's private places. A link at the target itself is replaced when the copy is written.
std::optional<std::string> private_target(const fs::path& target, const fs::path& home) {
    std::error_code ec;
    const fs::path real_folder = fs::weakly_canonical(target.parent_path(), ec);
    const fs::path real = ec ? target : real_folder / target.filename();
    if (auto open = fs_browse::not_private(real, home, target.string()); !open) return open.error().chain();
    return std::nullopt;
}

struct Fetch {
    std::size_t index = 0;
    std::string url;
    std::string token;
    fs::path dir;
    fs::path target;
};

asio::awaitable<Outcome> fetch(Fetch job, std::chrono::steady_clock::duration limit) {
    http::Request request;
    request.url = job.url;
    request.bearer = job.token;
    // The overall deadline ends the fetch; the request's own limit only backs it up.
    request.timeout = std::chrono::duration_cast<std::chrono::seconds>(limit) + std::chrono::seconds(5);
    request.body_limit = MAX_BYTES;
    auto answer = co_await http::send(std::move(request));
    if (!answer) co_return failed(answer.error().chain());
    const auto& response = *answer;
    if (response.status >= 200 && response.status <= 299) {
        if (response.over_limit) co_return failed(over_limit());
        if (response.body_error) co_return failed(response.body_error->chain());
        if (response.body.empty()) co_return failed("it's empty");
        auto write = [job, body = response.body] { return images::write_private(job.dir, job.target, body); };
        auto written = co_await runtime::blocking(std::move(write));
        if (!written) co_return failed(fmt::format("couldn't write {}: {}", job.target.string(), written.error().chain()));
        co_return Outcome{job.target, {}};
    }
    const std::string body = response.body_error ? std::string() : text::valid_utf8(response.body);
    const auto said = text::trim(body);
    if (said.empty()) co_return failed(fmt::format("the control plane answered {}", status_text(response.status)));
    co_return failed(fmt::format("{}: {}", status_text(response.status), said));
}

// One fetch that records its own outcome; one cut short by the deadline says so.
asio::awaitable<void> fetch_into(Fetch job, std::chrono::steady_clock::duration limit, std::vector<Outcome>& outcomes) {
    const auto index = job.index;
    Outcome outcome;
    try {
        outcome = co_await fetch(std::move(job), limit);
    } catch (const std::exception& failure) {
        outcome = failed(failure.what());
    }
    auto state = co_await asio::this_coro::cancellation_state;
    if (state.cancelled() != asio::cancellation_type::none)
        outcome = failed(fmt::format("it wasn't fetched within {} s",
                                     std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    outcomes[index] = std::move(outcome);
}

// Every fetch at once; those still running at the deadline are cancelled.
asio::awaitable<void> fetch_all(std::vector<Fetch> jobs, std::chrono::steady_clock::duration limit,
                                std::vector<Outcome>& outcomes) {
    if (jobs.empty()) co_return;
    auto executor = co_await asio::this_coro::executor;
    using Op = decltype(asio::co_spawn(executor, std::declval<asio::awaitable<void>>(), asio::deferred));
    std::vector<Op> ops;
    for (auto& job : jobs) ops.push_back(asio::co_spawn(executor, fetch_into(std::move(job), limit, outcomes), asio::deferred));
    auto group = asio::experimental::make_parallel_group(std::move(ops));
    asio::steady_timer deadline(executor, limit);
    auto everything = group.async_wait(asio::experimental::wait_for_all(), asio::use_awaitable);
    auto too_late = deadline.async_wait(asio::as_tuple(asio::use_awaitable));
    using namespace asio::experimental::awaitable_operators;
    co_await (std::move(everything) || std::move(too_late));
}

}  // namespace

std::optional<fs::path> folder(const fs::path& home, std::string_view task_id) {
    if (task_id.empty() || task_id.size() > 64) return std::nullopt;
    for (char c : task_id)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return std::nullopt;
    return home / ".cache/tarvo-attachments" / std::string(task_id);
}

std::string saved_note(std::size_t saved, std::size_t failed_count) {
    auto plural = [](std::size_t n) { return n == 1 ? "" : "s"; };
    if (failed_count == 0)
        return fmt::format("{} attachment{} saved locally: open each one's path to see it", saved, plural(saved));
    if (saved == 0)
        return fmt::format("{} attachment{} couldn't be fetched: see each one's error", failed_count,
                           plural(failed_count));
    return fmt::format("{} attachment{} saved locally (open each one's path), {} couldn't be fetched (see its error)",
                       saved, plural(saved), failed_count);
}

asio::awaitable<void> add_with(fs::path home, std::optional<proof::Origin> origin, json::value& result,
                               std::chrono::steady_clock::duration deadline) {
    boost::system::error_code missing;
    const json::value* task = result.find_pointer("/data/task", missing);
    if (!task) co_return;
    const auto found = links(json::serialize(*task));
    if (found.empty()) co_return;
    std::string task_id;
    if (const auto* object = task->if_object())
        if (const auto* id = object->if_contains("id"); id && id->is_string()) task_id = std::string(id->get_string());

    std::vector<Outcome> outcomes(found.size());
    std::vector<Fetch> jobs;
    const auto dir = folder(home, task_id);
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (!dir) {
            outcomes[i] = failed("the task's id isn't a folder name");
            continue;
        }
        if (!origin) {
            outcomes[i] = failed("the runner doesn't know its control plane");
            continue;
        }
        const auto target = *dir / (found[i].id + "-" + found[i].name);
        if (auto refused = private_target(target, home)) {
            outcomes[i] = failed(std::move(*refused));
            continue;
        }
        if (saved_before(target)) {
            outcomes[i] = Outcome{target, {}};
            continue;
        }
        auto address = address_of(*origin, found[i]);
        if (address.index() == 1) {
            outcomes[i] = failed(std::get<1>(std::move(address)));
            continue;
        }
        jobs.push_back({i, std::get<0>(std::move(address)), origin->token, *dir, target});
    }
    co_await fetch_all(std::move(jobs), deadline, outcomes);

    json::array entries;
    std::size_t saved = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto& link = found[i];
        json::object entry;
        if (outcomes[i].path) {
            ++saved;
            entry["link"] = link.text();
            entry["name"] = link.name;
            entry["path"] = outcomes[i].path->string();
            spdlog::info("task {}'s attachment {} is at {}", task_id, link.name, outcomes[i].path->string());
        } else {
            entry["error"] = outcomes[i].error;
            entry["link"] = link.text();
            entry["name"] = link.name;
            spdlog::warn("couldn't fetch task {}'s attachment {}: {}", task_id, link.text(), outcomes[i].error);
        }
        entries.push_back(std::move(entry));
    }
    if (auto* data = result.as_object().if_contains("data"); data && data->is_object())
        data->as_object()["attachments"] = std::move(entries);
    if (auto* summary = result.as_object().if_contains("summary"); summary && summary->is_string())
        *summary = fmt::format("{} · {}", std::string_view(summary->get_string()),
                               saved_note(saved, found.size() - saved));
}

asio::awaitable<void> add_to_task(std::optional<proof::Origin> origin, json::value& result) {
    auto home = fs_browse::home();
    if (!home) {
        spdlog::warn("couldn't save the task's attachments: {}", home.error().chain());
        co_return;
    }
    co_await add_with(*home, std::move(origin), result);
}

}  // namespace attachments
