#include "drafts/Draft.h"

#include "agent_config/AgentConfig.h"
#include "agents/Agent.h"
#include "base/SecretValues.h"
#include "base/Text.h"
#include "child/Child.h"
#include "config/Config.h"
#include "fs_browse/Private.h"
#include "sessions/Sessions.h"
#include "tasks/Places.h"
#include "tasks/Start.h"
#include "worktrees/Create.h"
#include "worktrees/Git.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/parse.hpp>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <spdlog/spdlog.h>
#include <sstream>
#include <sys/stat.h>

extern char** environ;

namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace boost::asio::experimental::awaitable_operators;
using errors::Error;
using errors::Result;

namespace drafts {

namespace {

constexpr auto kGitLimit = std::chrono::seconds(30);
constexpr std::size_t kLongestEvent = 64 * 1024 * 1024;

fs::path temp_dir() {
    const char* set = std::getenv("TMPDIR");
    return set != nullptr && *set != '\0' ? fs::path(set) : fs::path("/tmp");
}

// A folder only this user can enter, under a name no one could have prepared: the agent's scratch folder
// and the runner's own files of the run live in it.
Result<fs::path> private_folder(const std::string& id) {
    std::string pattern = (temp_dir() / fmt::format("tarvo-{}-XXXXXX", id)).native();
    if (::mkdtemp(pattern.data()) == nullptr) return errors::os_error(errno).context("making a folder for the draft");
    return fs::path(pattern);
}

// The runner's own variables (its token above all) are not the agent's business.
std::vector<std::string> runner_variables() {
    std::vector<std::string> names;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (variable.starts_with("TARVO_")) names.emplace_back(variable.substr(0, variable.find('=')));
    }
    return names;
}

// What a draft's agent may never read: the runner's own settings, token included, and every private place
// that file and folder requests refuse, but the agent's own sign-in, without which it can't answer.
std::vector<fs::path> hidden_from_drafts(std::string_view agent) {
    std::vector<fs::path> hidden;
    if (auto settings = config::dir()) hidden.push_back(*settings);
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        auto places = fs_browse::private_places_but_sign_in(home, agent);
        hidden.insert(hidden.end(), std::make_move_iterator(places.begin()), std::make_move_iterator(places.end()));
    }
    return hidden;
}

std::optional<agents::Agent> definition(const std::string& name) { return agent_config::find(name);
}

asio::awaitable<std::optional<child::Finished>> git(const fs::path& root, std::vector<std::string> args) {
    child::Spec spec;
    spec.argv = {"git", "-C", root.native()};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.set = {{"GIT_OPTIONAL_LOCKS", "0"}};
    spec.errors = false;
    co_return co_await child::run(std::move(spec), kGitLimit);
}

bool has_code(const protocol::inbound::DraftRun& run) { return run.repo.has_value() || run.folder.has_value(); }

// The folder to read in place: a folder that is not a checkout with an "origin" remote.
asio::awaitable<Result<std::optional<fs::path>>> in_place(const protocol::inbound::DraftRun& run) {
    if (!run.folder || text::trim(*run.folder).empty()) co_return std::optional<fs::path>();
    const fs::path folder = sessions::expand_home(*run.folder);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) co_return Error(fmt::format("{} isn't a folder on this machine.", *run.folder));
    std::vector<std::string> get_origin{"remote", "get-url", "origin"};
    const auto origin = co_await git(folder, std::move(get_origin));
    if (!origin) co_return Error(fmt::format("git couldn't be run in {}", *run.folder));
    if (origin->success()) co_return std::optional<fs::path>();
    co_return std::optional<fs::path>(folder);
}

// The draft's own worktree. A folder is a checkout already; a repository alone is found, fetched or cloned
// as a task's would be, and the token requests that takes go out through `emit`.
asio::awaitable<Result<fs::path>> draft_worktree(const protocol::inbound::DraftRun& run, const Emit& emit,
                                                 tasks::Checkouts checkouts, worktrees::Registry& registry,
                                                 std::string folder) {
    worktrees::Request request{worktree_name(run.id), run.base, false};
    if (!text::trim(folder).empty()) {
        auto made = co_await worktrees::create(registry, folder, std::move(request));
        if (!made) co_return made.error();
        co_return sessions::expand_home(*made);
    }
    // A draft runs no worktree scripts, so no preflight ever takes a turn on this table.
    runtime::PathLocks no_preflight(co_await asio::this_coro::executor);
    const tasks::StartPlaces places{checkouts, registry, no_preflight};
    auto started = co_await tasks::start(places, emit, run.id, std::move(folder), std::move(request),
                                         tasks::Places::here(checkouts.repos.roots), run.repo, std::nullopt);
    if (!started) co_return started.error();
    co_return sessions::expand_home(started->worktree);
}

asio::awaitable<Result<fs::path>> prepare(const protocol::inbound::DraftRun& run, const fs::path& private_dir,
                                         const Sink& sink, const Emit& emit,
                                         std::shared_ptr<std::optional<fs::path>> worktree,
                                         std::shared_ptr<worktrees::Registry> registry, tasks::Checkouts checkouts) {
    auto place = co_await in_place(run);
    if (!place) co_return place.error();
    if (*place) {
        sink({Wire::DraftLineKind::tool, fmt::format("Reading {} as it is on this machine\u2026", *run.folder)});
        co_return **place;
    }
    if (!has_code(run)) {
        const fs::path scratch = private_dir / "work";
        std::error_code ec;
        fs::create_directory(scratch, ec);
        if (ec) co_return errors::os_error(ec.value()).context("making the draft's folder");
        co_return scratch;
    }
    sink({Wire::DraftLineKind::tool, fmt::format("Fetching {}\u2026", run.repo ? *run.repo : *run.folder)});
    auto made = co_await draft_worktree(run, emit, checkouts, *registry, run.folder.value_or(std::string()));
    if (!made) co_return made.error();
    *worktree = *made;
    co_return *made;
}

std::optional<std::string> answer_in(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    std::error_code ec;
    fs::remove(file, ec);
    if (text::trim(text).empty()) return std::nullopt;
    return text;
}

// The last line of the agent's errors that says something.
std::string reason(std::string_view errors) {
    const auto lines = text::lines(errors);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (!text::trim(*line).empty()) return std::string(text::trim(*line));
    return "no reason given";
}

struct Heard {
    std::optional<std::string> answer;
    std::optional<std::string> failure;
    std::optional<Error> broken;
};

asio::awaitable<Heard> read_events(child::Child& agent, const fs::path& work, const Sink& sink) {
    Heard heard;
    std::optional<Line> last;
    std::string buffer;
    const auto take = [&](std::string_view line) {
        boost::system::error_code ec;
        const auto event = boost::json::parse(line, ec);
        if (ec) return;
        for (auto& shown : progress(event, work)) {
            if (last == shown) continue;
            sink(shown);
            last = std::move(shown);
        }
        const auto* object = event.if_object();
        const auto* type = object != nullptr ? object->if_contains("type") : nullptr;
        if (type == nullptr || *type != "result") return;
        const auto* result = object->if_contains("result");
        const auto* is_error = object->if_contains("is_error");
        const bool failed = is_error != nullptr && is_error->is_bool() && is_error->get_bool();
        const bool said = result != nullptr && result->is_string();
        if (failed)
            heard.failure = said ? std::string(result->get_string()) : "Claude Code stopped with an error.";
        else
            heard.answer = said ? std::optional<std::string>(std::string(result->get_string())) : std::nullopt;
    };
    for (;;) {
        const auto [error, size] = co_await asio::async_read_until(
            agent.output(), asio::dynamic_buffer(buffer, kLongestEvent), '\n', asio::as_tuple(asio::use_awaitable));
        const std::string_view line = error ? std::string_view(buffer) : std::string_view(buffer).substr(0, size - 1);
        if (!text::is_valid_utf8(line)) {
            heard.broken = Error("the agent's output isn't UTF-8 text");
        } else if (!line.empty()) {
            take(line);
        }
        if (heard.broken || (error && error != asio::error::eof)) {
            if (!heard.broken) heard.broken = Error(error.message());
            agent.kill();
            co_return heard;
        }
        if (error) co_return heard;
        buffer.erase(0, size);
    }
}

asio::awaitable<Result<std::string>> race_cancel(asio::awaitable<Result<std::string>> work, runtime::Wake& cancel) {
    auto raced = co_await (std::move(work) || cancel.raised());
    if (raced.index() == 1) co_return Error("Cancelled.");
    co_return std::get<0>(std::move(raced));
}

asio::awaitable<Result<std::string>> within(asio::awaitable<Result<std::string>> work,
                                            std::chrono::steady_clock::duration limit) {
    asio::steady_timer timer(co_await asio::this_coro::executor, limit);
    auto raced = co_await (std::move(work) || timer.async_wait(asio::as_tuple(asio::use_awaitable)));
    if (raced.index() == 1) co_return Error("It took longer than 8 minutes, so it was stopped.");
    co_return std::get<0>(std::move(raced));
}

asio::awaitable<Result<std::string>> work(const protocol::inbound::DraftRun& run, const fs::path& private_dir,
                                          Sink sink, Emit emit, std::shared_ptr<std::optional<fs::path>> worktree,
                                          std::shared_ptr<worktrees::Registry> registry, tasks::Checkouts checkouts,
                                          std::chrono::steady_clock::duration limit) {
    auto folder = co_await prepare(run, private_dir, sink, emit, worktree, std::move(registry), checkouts);
    if (!folder) co_return folder.error();
    sink({Wire::DraftLineKind::tool, "Thinking\u2026"});
    co_return co_await within(ask(run, *folder, private_dir, sink, has_code(run)), limit);
}

// The worktree report goes out at once, so the factory never lists a draft's worktree that is gone.
asio::awaitable<void> clean_up(const protocol::inbound::DraftRun& run, const std::optional<fs::path>& worktree,
                               const fs::path& private_dir, worktrees::Registry& registry) {
    if (worktree) {
        if (auto root = co_await worktrees::main_root(*worktree)) {
            std::vector<std::string> remove{"worktree", "remove", "--force", text::valid_utf8(worktree->native())};
            std::vector<std::string> forget{"branch", "-D", fmt::format("agent/{}", worktree_name(run.id))};
            (void)co_await git(*root, std::move(remove));
            (void)co_await git(*root, std::move(forget));
            registry.force_report();
        }
    }
    std::error_code ec;
    if (!private_dir.empty()) fs::remove_all(private_dir, ec);
}

}  // namespace

std::shared_ptr<worktrees::Registry> Running::worktrees(const asio::any_io_executor& executor) const {
    return m_worktrees ? m_worktrees : std::make_shared<worktrees::Registry>(executor);
}

bool Running::enter(const std::string& id, std::shared_ptr<runtime::Wake> cancel) {
    std::lock_guard lock(m_mutex);
    return m_running.emplace(id, std::move(cancel)).second;
}

void Running::cancel(const std::string& id) {
    std::lock_guard lock(m_mutex);
    const auto found = m_running.find(id);
    if (found == m_running.end()) return;
    found->second->raise();
    m_running.erase(found);
}

void Running::leave(const std::string& id, const std::shared_ptr<runtime::Wake>& cancel) {
    std::lock_guard lock(m_mutex);
    const auto found = m_running.find(id);
    if (found != m_running.end() && found->second == cancel) m_running.erase(found);
}

asio::awaitable<Result<std::string>> ask(const protocol::inbound::DraftRun& run, fs::path work, fs::path private_dir,
                                        Sink sink, bool code) {
    const auto agent = definition(run.agent);
    if (!agent) co_return Error(fmt::format("This machine doesn't know the agent {}.", run.agent));
    const fs::path answer_file = private_dir / "answer.txt";
    const auto arguments = args(run.agent, run.prompt, code, answer_file);
    if (!arguments) co_return Error(fmt::format("Draft with AI works with Claude Code or Codex, not {}.", run.agent));
    child::Spec spec;
    spec.argv = {agents::login_shell(), "-l", "-i", "-c",
                 fmt::format("exec {} \"$@\"", agent->command.empty() ? run.agent : agent->command), "tarvo-draft"};
    spec.argv.insert(spec.argv.end(), arguments->begin(), arguments->end());
    spec.cwd = work;
    spec.unset = runner_variables();
    // A one-shot answer: nothing the agent starts (its tools, its servers) outlives the draft.
    spec.descendants_end_with_it = true;
    spec.argv = walled(spec.argv, hidden_from_drafts(run.agent));
    auto started = child::Child::start(co_await asio::this_coro::executor, spec);
    if (!started)
        co_return Error(fmt::format("{} (drafts run inside bubblewrap, which keeps the agent out of this machine's "
                                    "credential stores and the runner's settings: install the bubblewrap package)",
                                    started.error().message()));
    auto [heard, errors] = co_await (read_events(*started, work, sink) && child::read_all(started->errors()));
    if (heard.broken) co_return *heard.broken;
    const int status = co_await started->wait();
    if (run.agent == "codex") heard.answer = answer_in(answer_file);
    if (heard.failure) co_return Error(*heard.failure);
    if (heard.answer) co_return *heard.answer;
    if (status == 0) co_return Error(fmt::format("{} didn't answer.", agent->label));
    co_return Error(fmt::format("{} stopped: {}", agent->label, reason(text::valid_utf8(errors))));
}

asio::awaitable<void> run(protocol::inbound::DraftRun request, std::shared_ptr<Running> running, Emit emit,
                          std::chrono::steady_clock::duration limit) {
    const std::string id = request.id;
    if (id.find('/') != std::string::npos) {
        emit(protocol::outbound::DraftDone{id, std::nullopt, "A draft's id can't hold \"/\"."});
        co_return;
    }
    const auto executor = co_await asio::this_coro::executor;
    auto cancel = std::make_shared<runtime::Wake>(executor);
    if (!running->enter(id, cancel)) {
        spdlog::warn("draft {} is running already; the second one with that id is refused", id);
        co_return;
    }
    const Sink sink = [&emit, &id](const Line& line) {
        emit(protocol::outbound::DraftProgress{id, line.second, line.first});
    };
    auto worktree = std::make_shared<std::optional<fs::path>>();
    const auto registry = running->worktrees(executor);
    auto private_dir = private_folder(id);
    Result<std::string> result = Error("");
    if (private_dir)
        result = co_await race_cancel(work(request, *private_dir, sink, emit, worktree, registry, running->checkouts(), limit), *cancel);
    else
        result = private_dir.error();
    running->leave(id, cancel);
    co_await clean_up(request, *worktree, private_dir ? *private_dir : fs::path(), *registry);
    if (result)
        emit(protocol::outbound::DraftDone{id, std::move(*result), std::nullopt});
    else
        emit(protocol::outbound::DraftDone{id, std::nullopt, secrets::scrub(result.error().message())});
}

}  // namespace drafts
