// The code highlighter's speed in bytes of code per second, beside GNU source-highlight colouring the
// same bytes with the same grammar in the same run: the Boost.Asio headers (C-family code, read by
// both with the script grammar, whose comments and quotes are C's) and a large generated unified
// diff (both with the diff grammar). Both run as fresh processes reading the same file, in turns
// within each iteration; "vs_source_highlight" is the program's processor time over ours (above 1
// ours is faster), "vs_source_highlight_wall" the same on the wall clock. In process, the
// highlighter's own speed from the bytes to the runs is reported alone. Built, never run as a test.

#include <TarvoZezuzoz/Models/CodeHighlighter.h>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "ProcessTime.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr const char* headerFolder = "/usr/include/boost/asio";

// Every header under the folder, in name order, one after the other.
QByteArray headers()
{
    QStringList files;
    QDirIterator it(QString::fromLatin1(headerFolder), {QStringLiteral("*.hpp"), QStringLiteral("*.ipp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    QByteArray all;
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

// A review-sized diff repeated: file headers, hunk headers, context, removed and added lines.
QByteArray generatedDiff(int files)
{
    QByteArray diff;
    for (int f = 0; f < files; ++f) {
        const QByteArray name = "src/module_" + QByteArray::number(f) + "/handler.cpp";
        diff += "diff --git a/" + name + " b/" + name + "\n--- a/" + name + "\n+++ b/" + name + "\n";
        for (int hunk = 0; hunk < 8; ++hunk) {
            diff += "@@ -" + QByteArray::number(hunk * 40 + 1) + ",12 +" + QByteArray::number(hunk * 40 + 1) + ",13 @@ void run()\n";
            for (int line = 0; line < 4; ++line)
                diff += "     auto value_" + QByteArray::number(line) + " = compute(input, " + QByteArray::number(line) + ");\n";
            diff += "-    if (value_0 > limit) return fail(\"too large\");\n";
            diff += "+    if (value_0 > limit)\n+        return fail(\"too large: \" + std::to_string(value_0));\n";
            for (int line = 0; line < 6; ++line)
                diff += "     log(\"step " + QByteArray::number(line) + "\", value_" + QByteArray::number(line % 4) + ");\n";
        }
    }
    return diff;
}

struct Corpus {
    QByteArray bytes;
    QString path;
};

// The corpora are written once to a temporary folder so that the program reads the same bytes.
const std::map<std::string, Corpus>& corpora()
{
    static QTemporaryDir folder;
    static const std::map<std::string, Corpus> written = [] {
        std::map<std::string, Corpus> result;
        for (auto [name, bytes] : {std::pair{std::string("asio"), headers()}, std::pair{std::string("diff"), generatedDiff(6000)}}) {
            const QString path = folder.filePath(QString::fromStdString(name));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                std::fprintf(stderr, "could not write the %s corpus to %s\n", name.c_str(), qPrintable(path));
            result.emplace(name, Corpus{std::move(bytes), path});
        }
        return result;
    }();
    return written;
}

// Each iteration runs our highlighter and then source-highlight, each as a fresh process on the
// corpus's file with the same grammar; the iteration's time is ours.
void BM_BesideSourceHighlight(benchmark::State& state, std::string corpus, std::string ours, std::string theirs)
{
    const Corpus& input = corpora().at(corpus);
    const std::string path = input.path.toStdString();
    bench::ProcessTime highlighting;
    bench::ProcessTime program;
    for (auto _ : state) {
        const bench::ProcessTime one = bench::timedProcess({TARVO_HIGHLIGHT_ONCE, path, ours});
        program += bench::timedProcess({"source-highlight", "--failsafe", "-f", "esc", "-s", theirs, "-i", path, "-o", "/dev/null"});
        highlighting += one;
        state.SetIterationTime(one.wall);
    }
    const double iterations = double(state.iterations());
    state.SetBytesProcessed(std::int64_t(double(input.bytes.size()) * iterations));
    state.counters["ms"] = highlighting.wall / iterations * 1e3;
    state.counters["cpu_ms"] = highlighting.processor / iterations * 1e3;
    state.counters["source_highlight_ms"] = program.wall / iterations * 1e3;
    state.counters["source_highlight_cpu_ms"] = program.processor / iterations * 1e3;
    state.counters["vs_source_highlight"] = program.processor / highlighting.processor;
    state.counters["vs_source_highlight_wall"] = program.wall / highlighting.wall;
    state.counters["MB"] = double(input.bytes.size()) / 1e6;
}

// From the bytes, as the Markdown preview gets them, to the runs.
void BM_CodeHighlighter(benchmark::State& state, std::string corpus, std::string language)
{
    const Corpus& input = corpora().at(corpus);
    const QString name = QString::fromStdString(language);
    std::size_t runs = 0;
    for (auto _ : state) {
        const QString code = QString::fromUtf8(input.bytes);
        runs = CodeHighlighter::runs(code, QStringView(name)).size();
        benchmark::DoNotOptimize(runs);
    }
    state.SetBytesProcessed(std::int64_t(double(input.bytes.size()) * double(state.iterations())));
    state.counters["MB"] = double(input.bytes.size()) / 1e6;
    state.counters["runs"] = double(runs);
}

BENCHMARK_CAPTURE(BM_BesideSourceHighlight, asio_script, "asio", "js", "javascript")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_BesideSourceHighlight, diff, "diff", "diff", "diff")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_CodeHighlighter, asio_js, "asio", "js")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CodeHighlighter, diff, "diff", "diff")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
