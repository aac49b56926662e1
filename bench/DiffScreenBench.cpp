// The review screen's first screen for a real 50 MB `git diff` of a generated 13,000-file tree: the
// text parsed on a worker as the client does, the changed-file tree filled, and the files column
// laid out and painted, beside the same text loaded into a plain QPlainTextEdit and painted, in the
// same run. Counters: the time to the parsed files (parse_ms), to the tree (tree_ms) and to the first screen (first_screen_ms), the
// plain view's time (plain_ms) and the plain view's time over the screen's (vs_plain: above 1 the
// screen is the faster). Times are wall-clock, since the parse runs on another thread. Aim: the first
// screen under 300 ms and faster than the plain view.

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Diff/DiffFileTree.h>
#include <TarvoZezuzoz/Views/Diff/DiffFilesView.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPlainTextEdit>
#include <QtConcurrent/QtConcurrent>

#include "GeneratedDiff.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr QSize screenSize{1280, 820};
constexpr int treeWidth = 280;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The first frame: the event loop's queued work, then the whole widget painted.
void paintFirstScreen(QWidget& widget)
{
    widget.show();
    QCoreApplication::processEvents();
    QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    widget.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
}

// The screen's body as the review screen places it: the tree beside the files column.
struct ScreenBody {
    QWidget frame;
    DiffFileTree* tree;
    DiffFilesView* files;

    ScreenBody()
    {
        frame.setPalette(Theme::palette(Scheme::light));
        frame.resize(screenSize);
        auto* row = new QHBoxLayout(&frame);
        row->setContentsMargins(0, 0, 0, 0);
        tree = new DiffFileTree(&frame);
        tree->setFixedWidth(treeWidth);
        files = new DiffFilesView(&frame);
        row->addWidget(tree);
        row->addWidget(files, 1);
    }
};

double plainSeconds = 0;

void plainTextView(benchmark::State& state)
{
    const std::string& text = bench::generatedDiff().text;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto view = std::make_unique<QPlainTextEdit>();
        view->setReadOnly(true);
        view->setPalette(Theme::palette(Scheme::light));
        view->resize(screenSize);
        view->setPlainText(QString::fromUtf8(text.data(), qsizetype(text.size())));
        paintFirstScreen(*view);
        const double spent = secondsSince(start);
        total += spent;
        state.SetIterationTime(spent);
        view.reset();
        QCoreApplication::processEvents();
    }
    plainSeconds = total / double(state.iterations());
    state.counters["plain_ms"] = plainSeconds * 1e3;
    state.counters["diff_MB"] = double(text.size()) / 1e6;
}
BENCHMARK(plainTextView)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void reviewScreen(benchmark::State& state)
{
    const std::string& text = bench::generatedDiff().text;
    double toParsed = 0;
    double toTree = 0;
    double toScreen = 0;
    std::size_t fileCount = 0;
    for (auto _ : state) {
        auto body = std::make_unique<ScreenBody>();
        const auto start = std::chrono::steady_clock::now();
        std::vector<DiffFile> files = QtConcurrent::run([&text] { return DiffFile::parse(text); }).result();
        toParsed += secondsSince(start);
        body->tree->setFiles(files);
        body->tree->setSelected(files.front().path());
        toTree += secondsSince(start);
        // The screen hands the files column a copy of what the client holds, and so does this.
        body->files->setFiles(files, "bench");
        paintFirstScreen(body->frame);
        const double spent = secondsSince(start);
        toScreen += spent;
        state.SetIterationTime(spent);
        fileCount = files.size();
        body.reset();
        QCoreApplication::processEvents();
    }
    const double iterations = double(state.iterations());
    state.counters["parse_ms"] = toParsed / iterations * 1e3;
    state.counters["tree_ms"] = toTree / iterations * 1e3;
    state.counters["first_screen_ms"] = toScreen / iterations * 1e3;
    state.counters["files"] = double(fileCount);
    if (plainSeconds > 0)
        state.counters["vs_plain"] = plainSeconds / (toScreen / iterations);
}
BENCHMARK(reviewScreen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv);
}
