// Google Benchmark measurements of the worktree module on a repository of 10,000 files, each beside the
// bare git commands it stands for: making and taking away a task's worktree against `git worktree add` and
// `git worktree remove`, and one repository's report against `git status --porcelain=v2`. Read the pairs
// as ratios; built, never run as tests.
#include "worktrees/Create.h"
#include "worktrees/Report.h"
#include "worktrees/TakeAway.h"

#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace asio = boost::asio;

constexpr int kFiles = 10'000;

// Names stay unique across the repeated runs of one benchmark.
int next_round() {
    static int round = 0;
    return round++;
}

void shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::abort();
}

// ~/bench-repo with 10,000 small files in 100 folders, committed on main; made once per process.
const fs::path& repository() {
    static const fs::path repo = [] {
        const fs::path root = fs::temp_directory_path() / ("tarvo-worktree-bench-" + std::to_string(::getpid()));
        const fs::path dir = root / "repo";
        fs::create_directories(dir);
        for (int i = 0; i < kFiles; ++i) {
            const fs::path file = dir / ("d" + std::to_string(i % 100)) / ("f" + std::to_string(i) + ".txt");
            fs::create_directories(file.parent_path());
            std::ofstream(file) << "line " << i << "\n";
        }
        const std::string git = "git -C '" + dir.string() + "' -c user.name=b -c user.email=b@e ";
        shell(git + "init -q -b main");
        shell(git + "add -A");
        shell(git + "commit -q -m files");
        return dir;
    }();
    return repo;
}

template <class T>
T run(asio::io_context& io, asio::awaitable<T> work) {
    std::optional<T> result;
    asio::co_spawn(io, [&]() -> asio::awaitable<void> { result.emplace(co_await std::move(work)); }, asio::detached);
    io.restart();
    io.run();
    return std::move(*result);
}

void worktreeCreateAndTakeAway(benchmark::State& state) {
    const fs::path repo = repository();
    asio::io_context io;
    worktrees::Registry registry(io.get_executor());
    for (auto _ : state) {
        const std::string name = "r" + std::to_string(next_round());
        auto made = run(io, worktrees::create_with(registry, repo, name, "main", std::nullopt));
        if (!made) state.SkipWithError(made.error().chain().c_str());
        const fs::path folder = repo.parent_path() / ".worktrees/repo" / name;
        auto taken = run(io, worktrees::take_away(registry, worktrees::REMOVAL_LIMIT, repo, folder, name, true));
        if (!taken) state.SkipWithError(taken.error().chain().c_str());
        else if (*taken) (*taken)->wait();
    }
}

void gitWorktreeAddAndRemove(benchmark::State& state) {
    const fs::path repo = repository();
    for (auto _ : state) {
        const fs::path folder = repo.parent_path() / ".worktrees/repo" / ("g" + std::to_string(next_round()));
        const std::string git = "git -C '" + repo.string() + "' ";
        shell(git + "worktree add -q -b agent/" + folder.filename().string() + " '" + folder.string() + "' main");
        shell(git + "worktree remove '" + folder.string() + "'");
    }
}

void worktreeRepoReport(benchmark::State& state) {
    const fs::path repo = repository();
    asio::io_context io;
    for (auto _ : state) benchmark::DoNotOptimize(run(io, worktrees::repo_report(repo)));
}

void gitStatusPorcelain(benchmark::State& state) {
    const std::string command = "git -C '" + repository().string() + "' status --porcelain=v2 --branch >/dev/null";
    for (auto _ : state) shell(command);
}

}  // namespace

BENCHMARK(worktreeCreateAndTakeAway)->Unit(benchmark::kMillisecond);
BENCHMARK(gitWorktreeAddAndRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(worktreeRepoReport)->Unit(benchmark::kMillisecond);
BENCHMARK(gitStatusPorcelain)->Unit(benchmark::kMillisecond);
