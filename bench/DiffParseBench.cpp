// The review screen's diff parser on a real `git diff` of seeded edits to a generated 13,000-file
// C++ tree (changed, added, removed, renamed and binary files, long lines, files without a final
// line feed), beside `git apply --numstat` reading the same diff as a whole process, in the same
// run. The "vs_git" counter is git's time over the parser's: above 1 the parser is the faster.
#include <TarvoKit/Client/DiffFile.h>

#include <benchmark/benchmark.h>

#include "GeneratedDiff.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

double secondsOf(auto&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration parses the text in memory and then runs git's numstat on the same diff, so both
// see the same load; the iteration's time is the parser's.
void parseAgainstGitNumstat(benchmark::State& state)
{
    const bench::GeneratedDiff& diff = bench::generatedDiff();
    double parsing = 0;
    double gitting = 0;
    std::size_t files = 0;
    for (auto _ : state) {
        // The files are freed after the clock stops: the screen waits on the parse, not on that.
        std::vector<DiffFile> parsed;
        const double parse = secondsOf([&] {
            parsed = DiffFile::parse(diff.text);
            benchmark::DoNotOptimize(parsed);
        });
        files = parsed.size();
        parsed = {};
        gitting += secondsOf([&] { bench::git(diff.root, {"apply", "--numstat", diff.diffPath.string()}); });
        parsing += parse;
        state.SetIterationTime(parse);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["parse_ms"] = parsing / iterations * 1000;
    state.counters["git_ms"] = gitting / iterations * 1000;
    state.counters["vs_git"] = gitting / parsing;
    state.counters["diff_MB"] = static_cast<double>(diff.text.size()) / 1e6;
    state.counters["files"] = static_cast<double>(files);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * diff.text.size()));
}
BENCHMARK(parseAgainstGitNumstat)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);

} // namespace
