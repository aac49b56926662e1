#include <TarvoKit/Client/DiffFile.h>
#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Client/SearchRank.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <benchmark/benchmark.h>

#include <boost/json/parse.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

Wire::Task generatedTask(std::size_t i)
{
    Wire::Task task;
    task.id = "ZEZ-" + std::to_string(i);
    task.goal = "goal-" + std::to_string(i % 40);
    task.title = "Make the export of report " + std::to_string(i) + " finish under load";
    task.state = i % 3 == 0 ? Wire::TaskState::merged : Wire::TaskState::building;
    task.owner = "member" + std::to_string(i % 25);
    task.createdAt = 1'700'000'000'000 + i * 1000;
    task.updatedAt = task.createdAt + 500;
    task.events = {{"planner", "Planned the change", task.createdAt, {}}, {"builder", "Opened a pull request", task.updatedAt, {}}};
    task.stages = {{Wire::TaskState::planning, std::nullopt, task.createdAt, task.createdAt + 100, std::nullopt}};
    return task;
}

std::string snapshotText(std::size_t taskCount)
{
    Wire::ServerToClientSnapshot snapshot;
    snapshot.org = "acme";
    snapshot.me.login = "member0";
    for (std::size_t i = 0; i < taskCount; ++i)
        snapshot.tasks.push_back(generatedTask(i));
    return *Wire::encodeJSON(Wire::ServerToClient(std::move(snapshot)));
}

// Decoding the snapshot into records, and parsing the same text with Boost.JSON alone: the ratio
// of the two is the cost of the record layer.
void decodeSnapshotRecords(benchmark::State& state)
{
    const std::string text = snapshotText(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Wire::decodeJSON<Wire::ServerToClient>(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(decodeSnapshotRecords)->Unit(benchmark::kMillisecond);

void parseSnapshotJSONOnly(benchmark::State& state)
{
    const std::string text = snapshotText(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(boost::json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(parseSnapshotJSONOnly)->Unit(benchmark::kMillisecond);

// 100,000 task updates, mostly of tasks already held, applied to a state of 5,000 tasks.
void applyServerMessages(benchmark::State& state)
{
    std::vector<Wire::ServerToClient> messages;
    messages.reserve(100'000);
    for (std::size_t i = 0; i < 100'000; ++i)
        messages.emplace_back(Wire::ServerToClientTaskUpdated{generatedTask(i % 5200)});
    for (auto _ : state) {
        state.PauseTiming();
        FeedState feed;
        feed.apply(*Wire::decodeJSON<Wire::ServerToClient>(snapshotText(5000)));
        auto batch = messages;
        state.ResumeTiming();
        for (auto& message : batch)
            benchmark::DoNotOptimize(feed.apply(std::move(message)));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * messages.size()));
}
BENCHMARK(applyServerMessages)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string generatedDiff(std::size_t lines)
{
    std::string text;
    std::size_t written = 0;
    for (std::size_t file = 0; written < lines; ++file) {
        text += "diff --git a/src/f" + std::to_string(file) + ".cpp b/src/f" + std::to_string(file) + ".cpp\n";
        text += "--- a/src/f" + std::to_string(file) + ".cpp\n+++ b/src/f" + std::to_string(file) + ".cpp\n";
        text += "@@ -1,40 +1,40 @@ void run()\n";
        written += 4;
        for (int row = 0; row < 20; ++row, written += 3)
            text += " context line\n-old value " + std::to_string(row) + "\n+new value " + std::to_string(row) + "\n";
    }
    return text;
}

void parseUnifiedDiff(benchmark::State& state)
{
    const std::string text = generatedDiff(50'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(DiffFile::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(parseUnifiedDiff)->Unit(benchmark::kMillisecond);

// One command palette search over 100,000 task rows (id, title, goal name, state label), scored
// word by word and ordered; one title in ten carries accented letters, so both the plain and the
// full Unicode paths are timed.
struct SearchRow {
    std::string id;
    std::string title;
    std::string goal;
    std::string state;
    bool finished = false;
};

std::vector<SearchRow> searchRows(std::size_t count)
{
    static const char* const subjects[] = {"export", "login page", "billing report", "search index", "caf\u00e9 menu",
                                           "r\u00e9sum\u00e9 upload", "webhook retries", "dark mode"};
    static const char* const verbs[] = {"Fix", "Speed up", "Add tests for", "Rework", "Document"};
    std::vector<SearchRow> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool finished = i % 4 == 0;
        rows.push_back({"ZEZ-" + std::to_string(i), std::string(verbs[i % 5]) + " the " + subjects[(i / 5) % 8] + " " + std::to_string(i),
                        "Goal " + std::to_string(i % 40), finished ? "Merged" : "Building", finished});
    }
    return rows;
}

void rankSearchCandidates(benchmark::State& state)
{
    const std::vector<SearchRow> rows = searchRows(100'000);
    std::size_t matches = 0;
    for (auto _ : state) {
        const std::vector<std::string> words = SearchRank::words("fix exprt");
        std::vector<std::pair<const SearchRow*, std::int64_t>> scored;
        for (const SearchRow& row : rows)
            if (const auto value = SearchRank::taskScore(words, row.id, row.title, row.goal, row.state, row.finished))
                scored.emplace_back(&row, *value);
        const auto result = SearchRank::ranked(std::move(scored));
        matches = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["matches"] = static_cast<double>(matches);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows.size()));
}
BENCHMARK(rankSearchCandidates)->Unit(benchmark::kMillisecond);

} // namespace
