// Scrolling the review screen's files view through a long file of 24,000 rows (a generated source
// rewritten in runs of changed lines) shown after every file of a real 50 MB `git diff` of a
// generated 13,000-file tree, three rows a frame as a wheel notch moves it. Each frame is the scroll and the window's repaint it leads to, then, once the
// worker has coloured the rows that came into view, the repaint that shows their colours. Beside it,
// in the same run, a plain widget paints the same rows' text with QPainter, one drawText per row,
// scrolled the same way and repainted as often through the event loop. Each frame runs the event
// loop until it is idle.
// "frame_ms_max" is the slowest frame of the view; "vs_plain" the view's frame time over the plain
// widget's: the cost of gutters, tints and colours over bare text.

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Diff/DiffFilesView.h>

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EventLoopIdle.h"
#include "GeneratedDiff.h"
#include "QtBenchMain.h"
#include "ThreadTime.h"

namespace {

const QSize windowSize(1200, 900);
constexpr int rowsPerNotch = 3;

std::size_t rowCountOf(const DiffFile& file)
{
    std::size_t rows = 0;
    for (const DiffHunk& hunk : file.hunks())
        rows += hunk.lines().size();
    return rows;
}

constexpr int longFileRuns = 2000;

// A generated source of 20,000 lines rewritten in runs: each run 6 unchanged lines, 4 removed and
// 2 added, so 24,000 rows of context, removed and added lines in one hunk.
std::string longFileDiff()
{
    std::mt19937_64 random(20'000);
    std::string body;
    for (int run = 0; run < longFileRuns; ++run) {
        for (int line = 0; line < 6; ++line)
            body += " " + bench::codeLine(random) + "\n";
        for (int line = 0; line < 4; ++line)
            body += "-" + bench::codeLine(random) + "\n";
        for (int line = 0; line < 2; ++line)
            body += "+" + bench::codeLine(random) + "\n";
    }
    const std::string path = "src/generated/long_tables.cpp";
    return "diff --git a/" + path + " b/" + path + "\n--- a/" + path + "\n+++ b/" + path + "\n@@ -1,"
        + std::to_string(longFileRuns * 10) + " +1," + std::to_string(longFileRuns * 8) + " @@\n" + body;
}

struct ParsedDiff {
    std::vector<DiffFile> files;
    std::size_t largest = 0;

    ParsedDiff()
        : files(DiffFile::parse(bench::generatedDiff().text))
    {
        std::vector<DiffFile> longFile = DiffFile::parse(longFileDiff());
        files.insert(files.end(), std::make_move_iterator(longFile.begin()), std::make_move_iterator(longFile.end()));
        largest = files.size() - 1;
    }
};

const ParsedDiff& parsedDiff()
{
    static const ParsedDiff diff;
    return diff;
}

// The same rows as bare text: one fixed-height line each, only the visible ones drawn.
class PlainRows final : public QWidget {
public:
    explicit PlainRows(const DiffFile& file)
    {
        for (const DiffHunk& hunk : file.hunks()) {
            for (const DiffLine& line : hunk.lines())
                m_lines.push_back(QString::fromUtf8(line.text.view().data(), qsizetype(line.text.size())));
        }
        setFont(Theme::monospacedFont(12));
    }

    std::size_t rows() const { return m_lines.size(); }
    void setTop(int top) { m_top = top; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::editorBG.in(Scheme::light));
        painter.setPen(Theme::text.in(Scheme::light));
        const int rowHeight = DiffFilesView::rowHeight;
        const std::size_t first = std::size_t(m_top / rowHeight);
        const std::size_t end = std::min(m_lines.size(), first + std::size_t(height() / rowHeight) + 2);
        for (std::size_t row = first; row < end; ++row) {
            const int y = int(row) * rowHeight - m_top;
            painter.drawText(QRect(DiffFilesView::gutterWidth + 12, y, width(), rowHeight), Qt::AlignVCenter,
                             m_lines[row]);
        }
    }

private:
    std::vector<QString> m_lines;
    int m_top = 0;
};

void scrollThroughLongFile(benchmark::State& state)
{
    const ParsedDiff& diff = parsedDiff();
    const DiffFile& largest = diff.files[diff.largest];
    DiffFilesView view;
    view.resize(windowSize);
    view.setFiles(diff.files, "bench");
    view.show();
    bench::runUntilIdle();
    PlainRows plain(largest);
    plain.resize(windowSize);
    plain.show();
    bench::runUntilIdle();

    const int fileTop = int(view.layout().fileTop(diff.largest));
    const int fileHeight = int(view.layout().fileTop(diff.largest + 1)) - fileTop;
    const int step = rowsPerNotch * DiffFilesView::rowHeight;
    double viewSeconds = 0;
    double plainSeconds = 0;
    double slowest = 0;
    int frames = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int offset = 0; offset < fileHeight; offset += step) {
            double start = bench::threadSeconds();
            view.verticalScrollBar()->setValue(fileTop + offset);
            bench::runUntilIdle();
            const double scrolled = bench::threadSeconds() - start;
            view.renderCache().waitForWorkers();
            start = bench::threadSeconds();
            bench::runUntilIdle();
            const double coloured = bench::threadSeconds() - start;
            slowest = std::max({slowest, scrolled, coloured});
            viewSeconds += scrolled + coloured;
            iteration += scrolled + coloured;
            frames += 2;

            start = bench::threadSeconds();
            plain.setTop(offset);
            plain.update();
            bench::runUntilIdle();
            plain.update();
            bench::runUntilIdle();
            plainSeconds += bench::threadSeconds() - start;
        }
        state.SetIterationTime(iteration);
        // The next pass colours again, as a first pass through the file does.
        view.setFiles(diff.files, "bench-" + std::to_string(state.iterations()));
        view.setFiles(diff.files, "bench");
    }
    state.counters["frame_ms_mean"] = viewSeconds * 1e3 / frames;
    state.counters["frame_ms_max"] = slowest * 1e3;
    state.counters["plain_frame_ms_mean"] = plainSeconds * 1e3 / frames;
    state.counters["vs_plain"] = plainSeconds > 0 ? viewSeconds / plainSeconds : 0;
    state.counters["file_rows"] = double(rowCountOf(largest));
    state.counters["files"] = double(diff.files.size());
}
BENCHMARK(scrollThroughLongFile)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { parsedDiff(); });
}
