// Opening a task page, signed in, on a task with a 500-entry activity log, 500 comments and a
// 200-file change, on its Changes tab with the 200 files loaded, until its first screen is painted,
// beside a plain label page showing the same title, brief, discussion and file lines, in the same
// run. Each step reports its time (ms) and the page's time over the label's (vs_label); the aim is
// the page under 100 ms. The shared state, the change's files loaded included, is built before any
// timed step. Times are this thread's time on a core, so other programs on the machine do not count.

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskFocusView.h>

#include "EventLoopIdle.h"
#include "GeneratedTasks.h"
#include "SignedInApp.h"

#include <TarvoKit/Client/HTTPTransport.h>
#include <TarvoKit/Wire/Protocol.h>

#include <QApplication>
#include <QImage>
#include <QLabel>

#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int entryCount = 500;
constexpr int changedFiles = 200;
constexpr QSize pageSize{1350, 900};
const std::string taskID = "ZEZ-1";

std::string changedPath(int file)
{
    return "src/export/part" + std::to_string(file) + "/writer.cpp";
}

// The task's whole change: each file with a hunk of 12 lines added and 3 removed.
std::string changeText()
{
    std::string text;
    for (int file = 0; file < changedFiles; ++file) {
        const std::string path = changedPath(file);
        text += "diff --git a/" + path + " b/" + path + "\n--- a/" + path + "\n+++ b/" + path + "\n@@ -1,5 +1,14 @@\n keep\n";
        for (int line = 0; line < 3; ++line)
            text += "-    oldRow(" + std::to_string(line) + ");\n";
        for (int line = 0; line < 12; ++line)
            text += "+    streamRow(" + std::to_string(line) + ");\n";
        text += " keep\n";
    }
    return text;
}

Wire::Task benchTask()
{
    Wire::Task task = bench::generatedTask(1);
    task.title = "Make the export of every report finish under load";
    task.state = Wire::TaskState::reviewing;
    task.brief = "Exports of large reports time out. Stream the rows instead of building the file in memory.";
    task.events.clear();
    task.comments.clear();
    for (std::uint64_t entry = 0; entry < entryCount; ++entry) {
        task.events.push_back({"member" + std::to_string(entry % 25), "Pushed change " + std::to_string(entry), task.createdAt + entry, {}});
        Wire::Comment comment = bench::generatedComment(1, entry);
        comment.text = "Looked at part " + std::to_string(entry) + " of the change; it reads well.";
        task.comments.push_back(std::move(comment));
    }
    task.diff = Wire::Diff{changedFiles * 12, changedFiles * 3, {}};
    for (int file = 0; file < changedFiles; ++file)
        task.diff->files.push_back(changedPath(file));
    return task;
}

// The factory's HTTP side answering the task's diff and commits from memory.
class ChangesTransport final : public HTTPTransport {
public:
    using HTTPTransport::HTTPTransport;

protected:
    std::function<void()> start(const HTTPRequest& request, Finish finish) override
    {
        if (request.url.ends_with("/diff"))
            finish(HTTPResponse{200, m_diff});
        else if (request.url.ends_with("/commits"))
            finish(HTTPResponse{200, "[]"});
        else
            finish(HTTPResponse{404, ""});
        return {};
    }

private:
    std::string m_diff = changeText();
};

Wire::ServerToClientSnapshot organisation()
{
    Wire::ServerToClientSnapshot snapshot = bench::organisation(0);
    snapshot.tasks.push_back(benchTask());
    return snapshot;
}

// Signed in, the page's first tab set to Changes, and the change's files loaded by a first page.
struct PageHarness {
    bench::SignedInApp app{organisation(), [](Executor& on) { return std::make_unique<ChangesTransport>(on); }};

    PageHarness()
    {
        app.state.appDefaults().setString("tab", "diff");
        app.state.resizeWindow(pageSize.width() + app.state.windowLayout().sidebarSpace());
        TaskFocusView first(app.state, taskID);
        first.show();
        for (int pass = 0; pass < 1000 && first.diffFiles()->size() != changedFiles; ++pass)
            bench::runUntilIdle();
        if (first.diffFiles()->size() != changedFiles)
            throw std::runtime_error("the change's files did not load");
    }
};

PageHarness& harness()
{
    return bench::shared<PageHarness>();
}

QString pageText(const Wire::Task& task)
{
    QString text = QString::fromStdString(task.title + "\n\n" + task.brief + "\n");
    for (const Wire::Comment& comment : task.comments)
        text += QString::fromStdString("\n" + comment.author + ": " + comment.text);
    for (int file = 0; file < changedFiles; ++file)
        text += QString::fromStdString("\n" + changedPath(file) + "  +12 -3");
    return text;
}

// The first frame: the event loop's queued work until it is idle, then the whole widget painted.
void paintFirstScreen(QWidget& widget)
{
    widget.show();
    bench::runUntilIdle();
    QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    widget.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
}

double labelSeconds = 0;

template <class Open>
double measure(benchmark::State& state, Open open)
{
    double total = 0;
    for (auto _ : state) {
        std::unique_ptr<QWidget> shown;
        const double start = bench::threadSeconds();
        shown = open();
        paintFirstScreen(*shown);
        const double spent = bench::threadSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
        shown.reset();
        bench::runUntilIdle();
    }
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["ms"] = seconds * 1e3;
    return seconds;
}

void labelPage(benchmark::State& state)
{
    const QString text = pageText(benchTask());
    labelSeconds = measure(state, [&] {
        auto label = std::make_unique<QLabel>(text);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        label->setPalette(Theme::palette(Scheme::light));
        label->resize(pageSize);
        return std::unique_ptr<QWidget>(std::move(label));
    });
}
BENCHMARK(labelPage)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void taskPage(benchmark::State& state)
{
    std::size_t files = 0;
    const double seconds = measure(state, [&files] {
        auto page = std::make_unique<TaskFocusView>(harness().app.state, taskID);
        page->setPalette(Theme::palette(Scheme::light));
        page->resize(pageSize);
        files = page->diffFiles()->size();
        return std::unique_ptr<QWidget>(std::move(page));
    });
    state.counters["files"] = static_cast<double>(files);
    if (labelSeconds > 0)
        state.counters["vs_label"] = seconds / labelSeconds;
}
BENCHMARK(taskPage)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { harness(); });
}
