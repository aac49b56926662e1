#include <TarvoKit/Client/DiffFile.h>
#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Client/SearchRank.h>
#include <TarvoKit/Wire/Protocol.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include "ProcessTime.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <boost/json/parse.hpp>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "GeneratedTasks.h"
#include "RealisticSnapshot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using bench::discussedTask;
using bench::generatedTask;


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

// The three hot paths of the client core, each timed beside its reference in the same run; the
// ratio counters are what to compare between builds (run with --benchmark_repetitions=3 and read
// the medians).

double secondsSince(double start)
{
    return bench::threadSeconds() - start;
}



// A snapshot of about 20 MB of discussed tasks.
std::string largeSnapshotText()
{
    const std::size_t taskCount = (std::size_t{20} << 20) / Wire::encodeJSON(discussedTask(0))->size();
    Wire::ServerToClientSnapshot snapshot;
    snapshot.org = "acme";
    snapshot.me.login = "member0";
    for (std::size_t i = 0; i < taskCount; ++i)
        snapshot.tasks.push_back(discussedTask(i));
    return *Wire::encodeJSON(Wire::ServerToClient(std::move(snapshot)));
}

// A snapshot of about 20 MB made of the kit's fullest task fixture, copied under new ids.
std::string fixtureSnapshotText()
{
    std::ifstream file(TARVOKIT_FIXTURES "/task-full.json");
    const std::string fixture((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const Wire::Task task = *Wire::decodeJSON<Wire::Task>(fixture);
    const std::size_t taskCount = (std::size_t{20} << 20) / Wire::encodeJSON(task)->size();
    Wire::ServerToClientSnapshot snapshot;
    snapshot.org = "acme";
    snapshot.me.login = "mira";
    snapshot.protocolVersion = Wire::protocolVersion;
    for (std::size_t i = 0; i < taskCount; ++i) {
        snapshot.tasks.push_back(task);
        snapshot.tasks.back().id = "CHK-" + std::to_string(i);
    }
    return *Wire::encodeJSON(Wire::ServerToClient(std::move(snapshot)));
}

// A snapshot of about 20 MB whose tasks carry free text as people write it.
std::string realisticSnapshotText()
{
    return bench::RealisticSnapshot(TARVOKIT_FIXTURES).text(20'000'000);
}

// Reading a snapshot into records as the live connection does, against Boost.JSON parsing the
// same bytes into its own tree. vs_parse is parse time over reading time, each without freeing
// what it made: 1.0 or more is the goal. vs_parse_and_free counts the freeing on both sides too.
void decodeAgainstParse(benchmark::State& state, std::string (*snapshotText)())
{
    const std::string text = snapshotText();
    double parseSeconds = 0;
    double decodeSeconds = 0;
    double parseFreeSeconds = 0;
    double decodeFreeSeconds = 0;
    for (auto _ : state) {
        const double parseStart = bench::threadSeconds();
        std::optional<boost::json::value> tree = boost::json::parse(text);
        benchmark::DoNotOptimize(*tree);
        const double parsed = secondsSince(parseStart);
        tree.reset();
        parseSeconds += parsed;
        parseFreeSeconds += secondsSince(parseStart);
        const double decodeStart = bench::threadSeconds();
        std::optional<Wire::ServerFrame> frame = Wire::readServerFrame(text);
        benchmark::DoNotOptimize(*frame);
        const double decoded = secondsSince(decodeStart);
        frame.reset();
        decodeSeconds += decoded;
        decodeFreeSeconds += secondsSince(decodeStart);
        state.SetIterationTime(decoded);
    }
    state.counters["MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.counters["tasks"] = static_cast<double>(Wire::readServerFrame(text).message->get<Wire::ServerToClientSnapshot>()->tasks.size());
    state.counters["parse_ms"] = parseSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["vs_parse"] = parseSeconds / decodeSeconds;
    state.counters["vs_parse_and_free"] = parseFreeSeconds / decodeFreeSeconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
// The generated discussed tasks, the kit's fullest task fixture, and the fixtures' tasks with free text.
BENCHMARK_CAPTURE(decodeAgainstParse, generated, largeSnapshotText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK_CAPTURE(decodeAgainstParse, fixture, fixtureSnapshotText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK_CAPTURE(decodeAgainstParse, realistic, realisticSnapshotText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The page faults this thread has taken: a feed that grows takes pages from the system that one
// of steady size finds already in the process.
long threadMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The processor time of the whole process, every thread of it.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Time spent applying updates and new tasks to a feed, on the applying thread, and what the
// process's other threads spent meanwhile: the page warmer, taking the pages of new tasks' memory.
struct FeedTimes {
    double updates = 0;
    double inserts = 0;
    double otherThreads = 0;

    double all() const { return updates + inserts; }
    // New tasks with the pages taken for them elsewhere: only new tasks ask the warmer for any.
    double insertsWithWarmer() const { return inserts + otherThreads; }
    FeedTimes& operator+=(const FeedTimes& other)
    {
        updates += other.updates;
        inserts += other.inserts;
        otherThreads += other.otherThreads;
        return *this;
    }
    friend FeedTimes operator-(FeedTimes later, const FeedTimes& earlier)
    {
        later.updates -= earlier.updates;
        later.inserts -= earlier.inserts;
        later.otherThreads -= earlier.otherThreads;
        return later;
    }
};

// The middle of the legs' ratios of one measure, each leg of the long run over the short run beside it.
template <class Measure>
double medianRatio(const std::vector<FeedTimes>& longLegs, const std::vector<FeedTimes>& shortRuns, Measure measure)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < longLegs.size(); ++i)
        ratios.push_back(measure(longLegs[i]) / measure(shortRuns[i]));
    std::sort(ratios.begin(), ratios.end());
    const std::size_t half = ratios.size() / 2;
    return ratios.size() % 2 == 1 ? ratios[half] : (ratios[half - 1] + ratios[half]) / 2;
}

// A feed that starts with `taskCount` tasks and then takes messages, one in 20 a new task and the
// rest changed copies of tasks already held, made a thousand at a time outside the timed part so
// that they never all sit in memory at once.
class FeedRun {
public:
    explicit FeedRun(std::size_t taskCount) : m_taskCount(taskCount), m_nextNew(taskCount)
    {
        std::vector<Wire::Task> held;
        held.reserve(taskCount);
        for (std::size_t i = 0; i < taskCount; ++i)
            held.push_back(generatedTask(i));
        Wire::ServerToClientSnapshot snapshot;
        snapshot.tasks = std::move(held);
        m_feed.apply(Wire::ServerToClient(std::move(snapshot)));
    }

    // The next `count` messages, a multiple of a thousand.
    void take(std::size_t count)
    {
        constexpr std::size_t batchSize = 1000;
        const long faultsBefore = threadMinorFaults();
        const double processBefore = processSeconds();
        const double threadBefore = bench::threadSeconds();
        for (const std::size_t end = m_sent + count; m_sent < end; m_sent += batchSize) {
            std::vector<std::pair<Wire::ServerToClient, bool>> batch;
            batch.reserve(batchSize);
            for (std::size_t n = m_sent; n < m_sent + batchSize; ++n) {
                const bool insert = n % 20 == 19;
                Wire::Task task = generatedTask(insert ? m_nextNew++ : (n * 7919) % m_taskCount);
                task.updatedAt += n + 1;
                batch.emplace_back(Wire::ServerToClientTaskUpdated{std::move(task)}, insert);
            }
            for (auto& [message, insert] : batch) {
                const double start = bench::threadSeconds();
                benchmark::DoNotOptimize(m_feed.apply(std::move(message)));
                (insert ? m_times.inserts : m_times.updates) += secondsSince(start);
            }
        }
        m_faults += threadMinorFaults() - faultsBefore;
        m_times.otherThreads += (processSeconds() - processBefore) - (bench::threadSeconds() - threadBefore);
    }

    const FeedTimes& times() const { return m_times; }
    // The page faults taken while messages were made and applied.
    long faults() const { return m_faults; }

private:
    FeedState m_feed;
    std::size_t m_taskCount;
    std::size_t m_nextNew;
    std::size_t m_sent = 0;
    FeedTimes m_times;
    long m_faults = 0;
};

// The feed's cost per message must not grow with the messages it has taken: 100,000 messages
// against 10,000 on a feed of range(0) tasks. The ratios (10x is flat; the goal is 11x at most)
// are given for updates, new tasks and both. The long run takes its messages in ten legs of
// 10,000, each after a short run of 10,000 on a fresh feed: both see the machine as it was at the
// same moments, so a change in the load while the long run goes on weighs on both alike, where a
// short run timed once, before it, caught one moment only. Each ratio is ten times the median of the
// legs' ratios (a leg of the long run over the short run beside it). The legs' ratios show no trend
// as the long run's feed grows, 0.93-1.07 on a quiet machine, but a single leg can be off by 15-20 %
// (the process's first run is the coldest; a neighbour's work evicts one leg's tasks from the
// shared cache), and a ratio of sums took such a leg's whole difference: the median leaves it out.
// leg_ratio_min and leg_ratio_max give the spread of the legs' ratios of both kinds of message. The allocator runs with its defaults, as in the app: the pages the long run's new tasks take
// from the system count as the app pays for them. faults_long and faults_short are the page faults
// of one leg of the long run and of one short run, as means. The page warmer takes new tasks' pages
// on a thread of its own, which the applying thread's clock leaves out: x_inserts_process and
// x_all_process count the process's other threads' time over each leg too (the goal is the same
// 11x at most), and warmer_us_long and warmer_us_short are that time per new task.
void feedStaysFlat(benchmark::State& state)
{
    const auto taskCount = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t legs = 10;
    constexpr std::size_t leg = 10'000;
    FeedTimes few;
    FeedTimes many;
    std::vector<FeedTimes> shortRuns;
    std::vector<FeedTimes> longLegs;
    long fewFaults = 0;
    long manyFaults = 0;
    for (auto _ : state) {
        few = {};
        fewFaults = 0;
        shortRuns.clear();
        longLegs.clear();
        FeedRun longRun(taskCount);
        for (std::size_t i = 0; i < legs; ++i) {
            FeedRun shortRun(taskCount);
            shortRun.take(leg);
            few += shortRun.times();
            shortRuns.push_back(shortRun.times());
            fewFaults += shortRun.faults();
            const FeedTimes before = longRun.times();
            longRun.take(leg);
            longLegs.push_back(longRun.times() - before);
        }
        many = longRun.times();
        manyFaults = longRun.faults();
        state.SetIterationTime(many.all());
    }
    state.counters["faults_long"] = static_cast<double>(manyFaults) / legs;
    state.counters["faults_short"] = static_cast<double>(fewFaults) / legs;
    state.counters["us_per_message"] = many.all() * 1e6 / (legs * leg);
    const auto ratio = [&](auto measure) { return legs * medianRatio(longLegs, shortRuns, measure); };
    state.counters["x_updates"] = ratio([](const FeedTimes& times) { return times.updates; });
    state.counters["x_inserts"] = ratio([](const FeedTimes& times) { return times.inserts; });
    state.counters["x_all"] = ratio([](const FeedTimes& times) { return times.all(); });
    state.counters["x_inserts_process"] = ratio([](const FeedTimes& times) { return times.insertsWithWarmer(); });
    state.counters["x_all_process"] = ratio([](const FeedTimes& times) { return times.all() + times.otherThreads; });
    std::vector<double> legRatios;
    for (std::size_t i = 0; i < legs; ++i)
        legRatios.push_back(longLegs[i].all() / shortRuns[i].all());
    state.counters["leg_ratio_min"] = *std::min_element(legRatios.begin(), legRatios.end());
    state.counters["leg_ratio_max"] = *std::max_element(legRatios.begin(), legRatios.end());
    // One message in 20 is a new task.
    const double newTasksPerLeg = leg / 20.0;
    state.counters["warmer_us_long"] = many.otherThreads * 1e6 / (legs * newTasksPerLeg);
    state.counters["warmer_us_short"] = few.otherThreads * 1e6 / (legs * newTasksPerLeg);
}
BENCHMARK(feedStaysFlat)->Arg(1000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// 100,000 tasks titled like the command palette rows above, one title in ten with accents.
std::vector<Wire::Task> searchTasks()
{
    std::vector<Wire::Task> tasks;
    tasks.reserve(100'000);
    for (const SearchRow& row : searchRows(100'000)) {
        Wire::Task task;
        task.id = row.id;
        task.title = row.title;
        task.goal = row.goal;
        task.state = row.finished ? Wire::TaskState::merged : Wire::TaskState::building;
        tasks.push_back(std::move(task));
    }
    return tasks;
}

std::string goalNameOf(const std::string& id)
{
    return id;
}

const std::vector<std::string> typedQueries = {"fix exprt", "webhook 12", "caf\u00e9 menu", "r\u00e9sum\u00e9 upl", "dark mode 4"};

// Typing each query a character at a time over 100,000 tasks: ms_per_keystroke is the mean time
// from a keystroke to its ranked results (the goal is 16 ms at most).
void searchPerKeystroke(benchmark::State& state)
{
    const std::vector<Wire::Task> tasks = searchTasks();
    SearchRank::TaskIndex index;
    index.sync(tasks, goalNameOf);
    std::size_t keystrokes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double start = bench::threadSeconds();
        for (const std::string& query : typedQueries) {
            for (std::size_t typed = 1; typed <= query.size(); ++typed) {
                const auto results = index.search(query.substr(0, typed));
                benchmark::DoNotOptimize(results.data());
                ++keystrokes;
            }
        }
        const double elapsed = secondsSince(start);
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["ms_per_keystroke"] = seconds * 1e3 / static_cast<double>(keystrokes);
}
BENCHMARK(searchPerKeystroke)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Short, accented, multi-word, long and matching nothing.
const std::vector<std::string> titleQueries = {"export", "login", "webhook retries", "caf\u00e9", "dark mode 77",
                                               "speed up the billing report 4242", "kubernetes"};

// One fresh query over the tasks (all their fields, the titles among them) against a plain
// substring scan of the titles alone, the reference when fzf is not at hand. vs_scan is scan time
// over search time: 1.0 or more is the goal.
void searchTitlesAgainstScan(benchmark::State& state)
{
    const std::vector<Wire::Task> tasks = searchTasks();
    const std::string& query = titleQueries[static_cast<std::size_t>(state.range(0))];
    SearchRank::TaskIndex index;
    index.sync(tasks, goalNameOf);
    double scanSeconds = 0;
    double searchSeconds = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const double scanStart = bench::threadSeconds();
        std::vector<const Wire::Task*> scanned;
        for (const Wire::Task& task : tasks)
            if (task.title.find(query) != std::string::npos)
                scanned.push_back(&task);
        benchmark::DoNotOptimize(scanned.data());
        scanSeconds += secondsSince(scanStart);
        // An empty query ends the typing, so that this one is searched afresh.
        index.search("");
        const double searchStart = bench::threadSeconds();
        const auto results = index.search(query);
        benchmark::DoNotOptimize(results.data());
        const double searched = secondsSince(searchStart);
        searchSeconds += searched;
        state.SetIterationTime(searched);
        found = results.size();
    }
    state.counters["matches"] = static_cast<double>(found);
    state.counters["vs_scan"] = scanSeconds / searchSeconds;
}
BENCHMARK(searchTitlesAgainstScan)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The same titles, one a line, in a file for fzf; removed at the end of the run.
const std::string& titlesFile()
{
    static const struct Written {
        std::filesystem::path path = std::filesystem::temp_directory_path() / ("tarvo-titles-" + std::to_string(getpid()));
        Written()
        {
            std::ofstream out(path, std::ios::binary);
            for (const Wire::Task& task : searchTasks())
                out << task.title << '\n';
        }
        ~Written() { std::filesystem::remove(path); }
    } written;
    static const std::string path = written.path.string();
    return path;
}

// How many lines `fzf --filter` gives for the query over the titles.
std::size_t fzfMatches(const std::string& core, const std::string& query, const std::string& titles)
{
    const std::filesystem::path found = titles + ".found";
    bench::timedProcess({"taskset", "--cpu-list", core, "env", "GOMAXPROCS=1", "fzf", "--filter", query}, titles, {1}, found.string());
    std::ifstream in(found, std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    std::filesystem::remove(found);
    return lines;
}

// One fresh query, the kit's search over every field of the tasks on this thread, against
// `fzf --filter` over the titles alone as a fresh process held to one core (pinned, one Go thread),
// in turns within each iteration: the one-shot ranking (`SearchRank::tasks`, which folds every
// task's fields as it goes, as fzf reads its lines) and the palette's first keystroke on its kept
// index. fzf's time is its processor time, start and reading its input included; vs_fzf is fzf's
// time over the one-shot ranking's and vs_fzf_index over the index's: 1.0 or more is the goal.
// The two need not find the same tasks: ours matches the query's words, each in some field of a
// task, where fzf matches each of its terms fuzzily (its letters in order, gaps allowed) in the
// title alone; fzf_matches, how many titles fzf gave, beside matches, ours, shows where they part.
void searchTitlesAgainstFzf(benchmark::State& state)
{
    const std::vector<Wire::Task> tasks = searchTasks();
    const std::string& query = titleQueries[static_cast<std::size_t>(state.range(0))];
    SearchRank::TaskIndex index;
    index.sync(tasks, goalNameOf);
    const std::string& titles = titlesFile();
    const std::string core = std::to_string(sched_getcpu());
    double fzfSeconds = 0;
    double oneShotSeconds = 0;
    double indexSeconds = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const double oneShotStart = bench::threadSeconds();
        const auto ranked = SearchRank::tasks(query, tasks, goalNameOf);
        benchmark::DoNotOptimize(ranked.data());
        const double oneShot = secondsSince(oneShotStart);
        oneShotSeconds += oneShot;
        state.SetIterationTime(oneShot);
        found = ranked.size();
        index.search("");
        const double indexStart = bench::threadSeconds();
        const auto results = index.search(query);
        benchmark::DoNotOptimize(results.data());
        indexSeconds += secondsSince(indexStart);
        // fzf ends with 1 when nothing matched.
        fzfSeconds += bench::timedProcess({"taskset", "--cpu-list", core, "env", "GOMAXPROCS=1", "fzf", "--filter", query}, titles, {1}).processor;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["matches"] = static_cast<double>(found);
    state.counters["fzf_matches"] = static_cast<double>(fzfMatches(core, query, titles));
    state.counters["one_shot_ms"] = oneShotSeconds * 1e3 / iterations;
    state.counters["index_ms"] = indexSeconds * 1e3 / iterations;
    state.counters["fzf_ms"] = fzfSeconds * 1e3 / iterations;
    state.counters["vs_fzf"] = fzfSeconds / oneShotSeconds;
    state.counters["vs_fzf_index"] = fzfSeconds / indexSeconds;
}
BENCHMARK(searchTitlesAgainstFzf)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
