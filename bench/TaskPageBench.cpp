// Opening a task page in demo mode on a task with a 500-entry activity log, 500 comments and a
// 200-file change, until its first screen is painted, beside a plain label page showing the same
// title, brief and discussion text, in the same run. Each step reports its time (ms) and the page's
// time over the label's (vs_label); the aim is the page under 100 ms. Times are this thread's
// time on a core, so other programs on the machine do not count.

#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Models/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskFocusView.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int entryCount = 500;
constexpr int changedFiles = 200;
constexpr QSize pageSize{1350, 900};
const std::string taskID = "BEN-1";

ZezuzozTask benchTask()
{
    ZezuzozTask task;
    task.id = taskID;
    ZezuzozData::joinSampleGoal(task, "Auth overhaul");
    task.title = "Make the export of every report finish under load";
    task.state = TaskState::reviewing;
    task.updated = "5m";
    task.brief = "Exports of large reports time out. Stream the rows instead of building the file in memory.";
    for (int step = 0; step < 12; ++step)
        task.plan.push_back(PlanStep{"Step " + std::to_string(step) + ": move one exporter to streaming", "src/export" + std::to_string(step) + ".cpp",
                                     std::nullopt, std::nullopt});
    for (int criterion = 0; criterion < 6; ++criterion)
        task.doneWhen.push_back(DoneCriterion{"Report " + std::to_string(criterion) + " exports in under a minute"});
    for (int entry = 0; entry < entryCount; ++entry) {
        task.activity.push_back(ActivityItem{"Member " + std::to_string(entry % 25), "Pushed change " + std::to_string(entry), "2h"});
        Comment comment;
        comment.author.name = "Member " + std::to_string(entry % 25);
        comment.text = "Looked at part " + std::to_string(entry) + " of the change; it reads well.";
        comment.when = "1h";
        task.comments.push_back(std::move(comment));
    }
    task.diff = LineCounts{changedFiles * 12, changedFiles * 3};
    return task;
}

QString pageText(const ZezuzozTask& task)
{
    QString text = QString::fromStdString(task.title + "\n\n" + task.brief + "\n");
    for (const Comment& comment : task.comments)
        text += QString::fromStdString("\n" + comment.author.name + ": " + comment.text);
    return text;
}

struct PageHarness {
    QTemporaryDir folder;
    LiveData liveData;
    SystemClock clock;
    DefaultsStore boardDefaults{folder.filePath("board.ini")};
    DefaultsStore appDefaults{folder.filePath("app.ini")};
    AppState state{AppState::Services{boardDefaults, appDefaults, clock, liveData}};

    PageHarness()
    {
        state.setTasks({benchTask()});
        state.windowResized(pageSize.width() + state.sidebarSpace());
        QCoreApplication::processEvents();
    }
};

PageHarness& harness()
{
    static PageHarness shared;
    return shared;
}

// The first frame: the event loop's queued work, then the whole widget painted.
void paintFirstScreen(QWidget& widget)
{
    widget.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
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
        QCoreApplication::processEvents();
    }
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["ms"] = seconds * 1e3;
    return seconds;
}

void labelPage(benchmark::State& state)
{
    const QString text = pageText(*harness().state.task(taskID));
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
    const double seconds = measure(state, [] {
        auto page = std::make_unique<TaskFocusView>(harness().state, taskID);
        page->setPalette(Theme::palette(Scheme::light));
        page->resize(pageSize);
        return std::unique_ptr<QWidget>(std::move(page));
    });
    if (labelSeconds > 0)
        state.counters["vs_label"] = seconds / labelSeconds;
}
BENCHMARK(taskPage)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv);
}
