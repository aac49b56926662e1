// The task list over 5,000 generated tasks in one goal, each step beside a bare QListView at its best
// (a plain QStyledItemDelegate, uniform item sizes) showing the same 5,000 titles, in the same run
// and window size, both built before any timed step:
//   - a full layout of the list and the paint of its first screen;
//   - one task.updated applied through the live client (a bare list: one title set), and what the
//     window repaints of its own after it: no forced paint of the whole screen, since the app never
//     does one for an update. Each side reports the share of its viewport repainted per update
//     (list_repainted, bare_repainted);
//   - a page scrolled and painted.
// Each step is timed with the events it leaves run until the event loop is idle (deferred layout and
// painting, the app state's coalesced work). Each reports ms per step for both (list_ms, bare_ms, list_deferred_ms
// the list's share after the step itself) and their ratio (vs_bare, 3 or less is the goal); the
// update's list_ms should stay under 16. The update is measured once more with the list hidden, for
// the app state's own share. Times are this thread's time on a core.

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/TaskList/TaskList.h>

#include "GeneratedTasks.h"
#include "SignedInApp.h"

#include <TarvoKit/Wire/Protocol.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include "EventLoopIdle.h"
#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr std::size_t taskCount = 5000;
constexpr int iterations = 30;
const QSize windowSize(1400, 900);

// Generated tasks, all in the first goal, in a mix of states.
Wire::ServerToClientSnapshot oneGoal()
{
    Wire::ServerToClientSnapshot snapshot = bench::organisation(0);
    for (std::size_t i = 0; i < taskCount; ++i) {
        Wire::Task task = bench::generatedTask(i);
        task.goal = "goal-0";
        static const std::array states{Wire::TaskState::building, Wire::TaskState::reviewing, Wire::TaskState::merged,
                                       Wire::TaskState::planning, Wire::TaskState::backlog};
        task.state = states[i % states.size()];
        snapshot.tasks.push_back(std::move(task));
    }
    return snapshot;
}

// The app state signed in to a factory that never answers, the organisation applied as its
// snapshot, and the task list of its one goal in a window.
struct ListHarness {
    bench::SignedInApp app{oneGoal()};
    AppState& state = app.state;
    ZezuzozClient& client = app.client;
    std::unique_ptr<TaskListView> list;
    std::size_t revision = 0;

    ListHarness()
    {
        state.resizeWindow(windowSize.width());
        list = std::make_unique<TaskListView>(state);
        list->setPalette(Theme::palette(Scheme::light));
        list->setScope(GoalTaskScope{"goal-0", GoalTaskFilter::everyone, state.taskSource().me()});
        list->resize(windowSize);
        list->show();
        bench::runUntilIdle();
    }

    QListView& view() { return list->view(); }

    // A title never sent before for a task on the first screen.
    Wire::ServerToClient update()
    {
        Wire::Task task = bench::generatedTask(0);
        task.goal = "goal-0";
        task.title += " (revised " + std::to_string(++revision) + ")";
        return Wire::ServerToClient(Wire::ServerToClientTaskUpdated{std::move(task)});
    }
};

// The same titles in a plain list view, the way Qt draws a list with no work of its own.
struct BareHarness {
    QStringListModel model;
    QListView view;
    QStyledItemDelegate delegate;
    std::size_t revision = 0;

    BareHarness()
    {
        QStringList titles;
        for (std::size_t i = 0; i < taskCount; ++i)
            titles.push_back(QString::fromStdString(bench::generatedTask(i).title));
        model.setStringList(titles);
        view.setUniformItemSizes(true);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.resize(windowSize);
        view.show();
        bench::runUntilIdle();
    }
};

// Paints what the view shows now, as a repaint of its window would.
void paint(QListView& view)
{
    static QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    view.viewport()->render(&image);
}

// The area of a viewport its window repaints, as a share of the viewport at its size now, summed
// over the paints since the tally began; it may outlive the viewport.
class RepaintedShare final : public QObject {
public:
    explicit RepaintedShare(QWidget& viewport) : m_whole(double(viewport.width()) * double(viewport.height()))
    {
        viewport.installEventFilter(this);
    }

    double share() const { return m_whole > 0 ? double(m_pixels) / m_whole : 0; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                m_pixels += qint64(rect.width()) * rect.height();
        return false;
    }

private:
    double m_whole;
    qint64 m_pixels = 0;
};

struct Step {
    std::function<void()> list;
    std::function<void()> bare;
};

// Runs both sides in turn, each iteration timed on this thread: the step and the events it leaves
// (deferred layouts and repaints, the state's coalesced work) until the event loop is idle.
void measure(benchmark::State& state, const std::function<Step(ListHarness&, BareHarness&)>& make)
{
    ListHarness listSide;
    BareHarness bareSide;
    const Step step = make(listSide, bareSide);
    double listSeconds = 0;
    double listDeferred = 0;
    double bareSeconds = 0;
    int runs = 0;
    for (auto _ : state) {
        double start = bench::threadSeconds();
        step.list();
        const double listStep = bench::threadSeconds() - start;
        bench::runUntilIdle();
        const double listSpent = bench::threadSeconds() - start;
        start = bench::threadSeconds();
        step.bare();
        bench::runUntilIdle();
        const double bareSpent = bench::threadSeconds() - start;
        state.SetIterationTime(listSpent);
        listSeconds += listSpent;
        listDeferred += listSpent - listStep;
        bareSeconds += bareSpent;
        ++runs;
    }
    state.counters["list_ms"] = listSeconds * 1e3 / runs;
    state.counters["list_deferred_ms"] = listDeferred * 1e3 / runs;
    state.counters["bare_ms"] = bareSeconds * 1e3 / runs;
    state.counters["vs_bare"] = bareSeconds > 0 ? listSeconds / bareSeconds : 0;
    state.counters["rows"] = listSide.list->view().model()->rowCount();
}

void fullLayout(benchmark::State& state)
{
    measure(state, [](ListHarness& list, BareHarness& bare) {
        return Step{[&list] {
                        list.view().doItemsLayout();
                        paint(list.view());
                    },
                    [&bare] {
                        bare.view.doItemsLayout();
                        paint(bare.view);
                    }};
    });
}
BENCHMARK(fullLayout)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);

void oneTaskUpdated(benchmark::State& state)
{
    std::unique_ptr<RepaintedShare> listRepainted;
    std::unique_ptr<RepaintedShare> bareRepainted;
    measure(state, [&](ListHarness& list, BareHarness& bare) {
        listRepainted = std::make_unique<RepaintedShare>(*list.view().viewport());
        bareRepainted = std::make_unique<RepaintedShare>(*bare.view.viewport());
        return Step{[&list] { list.client.apply(list.update()); },
                    [&bare] { bare.model.setData(bare.model.index(0), QStringLiteral("Revised ") + QString::number(++bare.revision)); }};
    });
    state.counters["list_repainted"] = listRepainted->share() / double(state.iterations());
    state.counters["bare_repainted"] = bareRepainted->share() / double(state.iterations());
}
BENCHMARK(oneTaskUpdated)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);

// The same update with the list hidden: what the app state itself does after a task update (its
// coalesced inbox and counts), so the list's own share is list_ms of oneTaskUpdated less this one's.
void oneTaskUpdatedListHidden(benchmark::State& state)
{
    measure(state, [](ListHarness& list, BareHarness& bare) {
        list.list->hide();
        return Step{[&list] { list.client.apply(list.update()); },
                    [&bare] { bare.model.setData(bare.model.index(0), QStringLiteral("Revised ") + QString::number(++bare.revision)); }};
    });
}
BENCHMARK(oneTaskUpdatedListHidden)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);

// Down a page each time, back to the top at the end.
void scrollOnePage(benchmark::State& state)
{
    const auto pageDown = [](QListView& view) {
        QScrollBar* bar = view.verticalScrollBar();
        bar->setValue(bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        paint(view);
    };
    measure(state, [pageDown](ListHarness& list, BareHarness& bare) {
        return Step{[&list, pageDown] { pageDown(list.view()); }, [&bare, pageDown] { pageDown(bare.view); }};
    });
}
BENCHMARK(scrollOnePage)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv);
}
