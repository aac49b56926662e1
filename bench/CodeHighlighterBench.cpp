// The code highlighter's speed in bytes of code per second, beside GNU source-highlight colouring the
// same bytes in the same run: the Boost.Asio headers (C-family code, read with the script grammar,
// whose comments and quotes are C's) and a large generated unified diff. Each of our measurements
// reports its ratio to the program's on the same corpus as "vs_<its language>"; above 1 is faster. Built, never run
// as a test.

#include <TarvoZezuzoz/Models/CodeHighlighter.h>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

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

// Bytes per second of source-highlight by corpus and language ("asio/cpp"), taken earlier in this run.
std::map<std::string, double>& baselines()
{
    static std::map<std::string, double> measured;
    return measured;
}

bool runProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_SourceHighlight(benchmark::State& state, std::string corpus, std::string language)
{
    const Corpus& input = corpora().at(corpus);
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (!runProgram({"source-highlight", "--failsafe", "-f", "esc", "-s", language, "-i", input.path.toStdString(), "-o", "/dev/null"}))
            state.SkipWithError("source-highlight failed");
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    const double bytes = double(input.bytes.size()) * double(state.iterations());
    state.SetBytesProcessed(std::int64_t(bytes));
    if (elapsed.count() > 0)
        baselines()[corpus + '/' + language] = bytes / elapsed.count();
}

// From the bytes, as the Markdown preview gets them, to the runs.
void BM_CodeHighlighter(benchmark::State& state, std::string corpus, std::string language)
{
    const Corpus& input = corpora().at(corpus);
    const QString name = QString::fromStdString(language);
    std::size_t runs = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const QString code = QString::fromUtf8(input.bytes);
        runs = CodeHighlighter::runs(code, QStringView(name)).size();
        benchmark::DoNotOptimize(runs);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    const double bytes = double(input.bytes.size()) * double(state.iterations());
    state.SetBytesProcessed(std::int64_t(bytes));
    state.counters["MB"] = double(input.bytes.size()) / 1e6;
    state.counters["runs"] = double(runs);
    if (elapsed.count() <= 0)
        return;
    for (const auto& [key, baseline] : baselines())
        if (key.starts_with(corpus + '/'))
            state.counters["vs_" + key.substr(corpus.size() + 1)] = bytes / elapsed.count() / baseline;
}

BENCHMARK_CAPTURE(BM_SourceHighlight, asio_javascript, "asio", "javascript")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_SourceHighlight, asio_cpp, "asio", "cpp")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_SourceHighlight, diff, "diff", "diff")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_CodeHighlighter, asio_js, "asio", "js")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CodeHighlighter, diff, "diff", "diff")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
