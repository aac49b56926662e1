// The review screen's first screen for a real 50 MB `git diff` of a generated 13,000-file tree: the
// text parsed on a worker as the client does (the rows sharing the answer's text, the files in one
// list the screen shares), then what the screen does with the files: the toolbar's counts, the
// changed-file tree of every file, the current file picked and shown alone in the files column, all
// laid out and painted, beside the same text loaded into a plain QPlainTextEdit and painted, in the
// same run. Counters: the time to the parsed files (parse_ms), to the screen filled (tree_ms) and to the first screen (first_screen_ms), the
// plain view's time (plain_ms) and the plain view's time over the screen's (vs_plain: above 1 the
// screen is the faster). Times are wall-clock, since the parse runs on another thread. Aim: the first
// screen under 300 ms and faster than the plain view.

#include <TarvoZezuzoz/Models/Diff/DiffScreen.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Diff/DiffFileTree.h>
#include <TarvoZezuzoz/Views/Diff/DiffFilesView.h>
#include <TarvoZezuzoz/Views/Diff/DiffToolbar.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QVBoxLayout>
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

// The screen as the review screen places it: the toolbar over the tree beside the files column.
struct ScreenBody {
    QWidget frame;
    DiffToolbar* toolbar;
    DiffFileTree* tree;
    DiffFilesView* files;

    ScreenBody()
    {
        frame.setPalette(Theme::palette(Scheme::light));
        frame.resize(screenSize);
        auto* column = new QVBoxLayout(&frame);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        toolbar = new DiffToolbar(&frame);
        column->addWidget(toolbar);
        auto* row = new QHBoxLayout;
        tree = new DiffFileTree(&frame);
        tree->setFixedWidth(treeWidth);
        files = new DiffFilesView(&frame);
        row->addWidget(tree);
        row->addWidget(files, 1);
        column->addLayout(row, 1);
    }

    // What the screen does with the files the client holds.
    void show(const DiffFileList& all)
    {
        toolbar->setContent({{}, std::nullopt, DiffScreen::totals(*all), {}, true, false});
        const std::optional<DiffFile> shown = DiffScreen::current(*all, DiffScreen::initialSelected(*all));
        tree->setFiles(all);
        files->setFiles(shown ? std::vector<DiffFile>{*shown} : std::vector<DiffFile>{}, "bench");
        tree->setSelected(shown ? std::optional(shown->path()) : std::nullopt);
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
    // The answer's body as the client holds it when it arrives.
    const auto answer = std::make_shared<const std::string>(bench::generatedDiff().text);
    double toParsed = 0;
    double toTree = 0;
    double toScreen = 0;
    std::size_t fileCount = 0;
    for (auto _ : state) {
        auto body = std::make_unique<ScreenBody>();
        const auto start = std::chrono::steady_clock::now();
        const DiffFileList files =
            std::make_shared<const std::vector<DiffFile>>(QtConcurrent::run([&answer] { return DiffFile::parse(answer); }).result());
        toParsed += secondsSince(start);
        body->show(files);
        toTree += secondsSince(start);
        paintFirstScreen(body->frame);
        const double spent = secondsSince(start);
        toScreen += spent;
        state.SetIterationTime(spent);
        fileCount = files->size();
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
