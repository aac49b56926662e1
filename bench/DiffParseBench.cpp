// The review screen's diff parser on a real `git diff` of seeded edits to a generated 13,000-file
// C++ tree (changed, added, removed, renamed and binary files, long lines, files without a final
// line feed), beside `git apply --numstat` reading the same diff, in the same run. Both are fresh
// processes that read the diff file, so the parser's page faults and start count as git's do:
//   - one core against one core: both pinned to the same core, their processor time (user and
//     system) and their wall time;
//   - all cores: neither pinned (the parser uses the threads it chooses, git one), wall time.
// The "vs_git" counters are git's time over the parser's: above 1 the parser is the faster. The
// parser is the one the review screen uses, which leaves each file's rows until the file is shown.
// Before the race, the lines added and removed over all files, by the parser and by git, must agree.
#include <benchmark/benchmark.h>

#include "GeneratedDiff.h"
#include "ProcessTime.h"

#include <sched.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> pinned(std::vector<std::string> arguments, bool oneCore)
{
    if (oneCore)
        arguments.insert(arguments.begin(), {"taskset", "--cpu-list", std::to_string(sched_getcpu())});
    return arguments;
}

struct LineTotals {
    std::int64_t added = 0;
    std::int64_t removed = 0;
    friend bool operator==(const LineTotals&, const LineTotals&) = default;
};

// What a program writes, run once untimed.
std::string outputOf(std::vector<std::string> arguments)
{
    const std::filesystem::path written = std::filesystem::temp_directory_path() / ("tarvo-diff-totals-" + std::to_string(getpid()));
    bench::timedProcess(std::move(arguments), "/dev/null", {}, written.string());
    std::ifstream in(written, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(written);
    return text.str();
}

// The sums of `git apply --numstat`'s lines: added, removed, path; a binary file counts "-" for both.
LineTotals gitTotals(const std::string& numstat)
{
    LineTotals totals;
    std::istringstream lines(numstat);
    for (std::string added, removed, rest; lines >> added >> removed && std::getline(lines, rest);) {
        if (added != "-")
            totals.added += std::stoll(added);
        if (removed != "-")
            totals.removed += std::stoll(removed);
    }
    return totals;
}

LineTotals parserTotals(const std::string& written)
{
    LineTotals totals;
    std::istringstream(written) >> totals.added >> totals.removed;
    return totals;
}

// Each iteration runs the parser and then git on the same file, so both see the same load; the
// iteration's time is the parser's wall time.
void race(benchmark::State& state, bool oneCore)
{
    const bench::GeneratedDiff& diff = bench::generatedDiff();
    const std::string path = diff.diffPath.string();
    const LineTotals ours = parserTotals(outputOf({TARVO_DIFF_PARSE_ONCE, path}));
    const LineTotals git = gitTotals(outputOf({"git", "-C", diff.root.string(), "apply", "--numstat", path}));
    if (!(ours == git) || git.added == 0) {
        state.SkipWithError("the parser's lines added and removed differ from git's");
        return;
    }
    bench::ProcessTime parsing;
    bench::ProcessTime gitting;
    for (auto _ : state) {
        const bench::ProcessTime parse = bench::timedProcess(pinned({TARVO_DIFF_PARSE_ONCE, path}, oneCore));
        gitting += bench::timedProcess(pinned({"git", "-C", diff.root.string(), "apply", "--numstat", path}, oneCore));
        parsing += parse;
        state.SetIterationTime(parse.wall);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["parse_ms"] = parsing.wall / iterations * 1000;
    state.counters["git_ms"] = gitting.wall / iterations * 1000;
    state.counters["vs_git"] = gitting.wall / parsing.wall;
    if (oneCore) {
        state.counters["parse_cpu_ms"] = parsing.processor / iterations * 1000;
        state.counters["git_cpu_ms"] = gitting.processor / iterations * 1000;
        state.counters["vs_git_cpu"] = gitting.processor / parsing.processor;
    }
    state.counters["lines_added"] = static_cast<double>(ours.added);
    state.counters["lines_removed"] = static_cast<double>(ours.removed);
    state.counters["diff_MB"] = static_cast<double>(diff.text.size()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * diff.text.size()));
}

void freshProcessOneCore(benchmark::State& state)
{
    race(state, true);
}
BENCHMARK(freshProcessOneCore)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);

void freshProcessAllCores(benchmark::State& state)
{
    race(state, false);
}
BENCHMARK(freshProcessAllCores)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);

} // namespace
