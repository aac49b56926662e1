// A task's timeline with 5,000 entries (comments with replies, change requests, activity lines) in
// demo mode, beside a bare list view at its best (a plain delegate, rows of one height) over the same
// 5,000 texts, in the same run: the first screen (the timeline built and the page's first screen
// painted), one new entry arriving while the page is scrolled to the middle, and scrolling the page
// by one screen (each until the event loop is idle again). Each timeline step reports its time (ms)
// and its time over the bare list's same step (vs_list); the aim is a first screen under 100 ms, one
// entry under 16 ms and no step above 3 times the bare list's. The state's own work for the new entry,
// with no timeline on screen, is measured beside them. Times are this thread's time on a core.

#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Views/Timeline/TaskTimeline.h>

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "AgainstBareList.h"
#include "DemoState.h"
#include "EventLoopIdle.h"
#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr int entryCount = 5000;
constexpr QSize pageSize{900, 900};
const std::string taskID = "BEN-1";

// A fifth comments with a reply each, a fifth change requests, the rest activity, older to newer.
ZezuzozTask generatedTask()
{
    ZezuzozTask task;
    task.id = taskID;
    task.title = "Make the export finish under load";
    task.state = TaskState::building;
    task.agent = ZezuzozData::agents().front();
    const Agent person = ZezuzozData::oskar();
    for (int i = 0; i < entryCount; ++i) {
        const std::string when = std::to_string(entryCount - i) + "m";
        const std::string text = "Entry " + std::to_string(i) + ": the export of report " + std::to_string(i) +
                                 " should **finish** under load, with `retries` kept to three.";
        if (i % 5 == 0) {
            Comment comment{person, text, when};
            comment.id = "c" + std::to_string(i);
            task.comments.push_back(comment);
            Comment reply{*task.agent, "On it: " + text, when};
            reply.id = "r" + std::to_string(i);
            reply.replyTo = comment.id;
            task.comments.push_back(reply);
        } else if (i % 5 == 1) {
            task.changeRequests.push_back({QUuid::createUuid(), person, text, "Step 2", ChangeRequest::Status::queued, when, "Applies after step 2"});
        } else {
            task.activity.insert(task.activity.begin(), ActivityItem{task.agent->name, text, when});
        }
    }
    return task;
}

QStringList texts()
{
    QStringList shown;
    for (int i = 0; i < entryCount; ++i)
        shown.append(QStringLiteral("Entry %1: the export of report %1 should finish under load, with retries kept to three.").arg(i));
    return shown;
}

void paintChanges()
{
    bench::runUntilIdle();
}

void paintWhole(QWidget& widget)
{
    QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    widget.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
}

struct Harness : bench::DemoState {

    Harness()
    {
        state.setTasks({generatedTask()});
        bench::runUntilIdle();
    }
};

// Lives until the process ends: its Qt objects must not outlive the application object, which
// goes first at exit.
Harness& harness()
{
    static Harness* shared = new Harness;
    return *shared;
}

// The timeline on a page that scrolls, as the task page holds it.
struct Page {
    QScrollArea scroll;
    TaskTimeline* timeline;

    Page()
        : timeline(new TaskTimeline(harness().state, taskID))
    {
        scroll.setWidgetResizable(true);
        scroll.setWidget(timeline);
        scroll.setPalette(Theme::palette(Scheme::light));
        scroll.resize(pageSize);
        scroll.show();
        bench::runUntilIdle();
    }
};


using bench::measure;

void bareFirstScreen(benchmark::State& state)
{
    std::unique_ptr<bench::BareList> list;
    measure(state, "first", true, [&] { list.reset(); }, [&] {
        list = bench::laidOutBareList(texts(), pageSize);
        paintWhole(list->view);
    });
}
BENCHMARK(bareFirstScreen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void timelineFirstScreen(benchmark::State& state)
{
    std::unique_ptr<Page> page;
    measure(state, "first", false, [&] { page.reset(); }, [&] {
        page = std::make_unique<Page>();
        paintWhole(*page->scroll.viewport());
    });
    state.counters["rows"] = page->timeline->rows().rowCount();
}
BENCHMARK(timelineFirstScreen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void bareEntry(benchmark::State& state)
{
    const auto bare = bench::laidOutBareList(texts(), pageSize);
    bench::BareList& list = *bare;
    list.view.verticalScrollBar()->setValue(list.view.verticalScrollBar()->maximum() / 2);
    paintChanges();
    measure(state, "entry", true, [] {}, [&] {
        list.model.insertRows(0, 1);
        list.model.setData(list.model.index(0), QStringLiteral("A new entry"));
        paintChanges();
    });
}
BENCHMARK(bareEntry)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The same new line through the state with no timeline on screen: the state's own share of the step.
void stateEntry(benchmark::State& state)
{
    int round = 0;
    measure(state, "state", false, [] {}, [&] {
        harness().state.demo().update(taskID, [&round](ZezuzozTask& task) {
            task.activity.insert(task.activity.begin(), ActivityItem{"Tarvo 1", "Arrived unseen " + std::to_string(++round), "now"});
        });
        paintChanges();
    });
}
BENCHMARK(stateEntry)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A new activity line arrives through the state while the page is scrolled to its middle.
void timelineEntry(benchmark::State& state)
{
    Page page;
    page.scroll.verticalScrollBar()->setValue(page.scroll.verticalScrollBar()->maximum() / 2);
    paintChanges();
    int round = 0;
    measure(state, "entry", false, [] {}, [&] {
        harness().state.demo().update(taskID, [&round](ZezuzozTask& task) {
            task.activity.insert(task.activity.begin(), ActivityItem{"Tarvo 1", "Finished round " + std::to_string(++round), "now"});
        });
        paintChanges();
    });
}
BENCHMARK(timelineEntry)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void bareScroll(benchmark::State& state)
{
    const auto bare = bench::laidOutBareList(texts(), pageSize);
    bench::BareList& list = *bare;
    paintChanges();
    QScrollBar* bar = list.view.verticalScrollBar();
    measure(state, "scroll", true, [&] {
        bar->setValue(0);
        paintChanges();
    }, [&] {
        bar->setValue(bar->pageStep());
        paintChanges();
    });
}
BENCHMARK(bareScroll)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void timelineScroll(benchmark::State& state)
{
    Page page;
    paintChanges();
    QScrollBar* bar = page.scroll.verticalScrollBar();
    measure(state, "scroll", false, [&] {
        bar->setValue(0);
        paintChanges();
    }, [&] {
        bar->setValue(page.scroll.viewport()->height());
        paintChanges();
    });
}
BENCHMARK(timelineScroll)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { harness(); });
}
