// The goal board with 5,000 tasks in one goal, in demo mode, beside a bare list view at its best (a
// plain delegate, rows of one height) showing the same 5,000 titles, in the same run: a full layout
// of the board (built and painted whole), one task update applied and repainted, and scrolling a
// column by a page (each until the event loop is idle again, the app state's coalesced work and the
// paint of what changed on screen included). The shared app state is built before any timed step. Each board step reports its time
// (ms) and its time over the bare list's same step (vs_list); the aim is an update under 16 ms and
// no step above 3 times the bare list's. Times are this thread's time on a core, so other programs
// on the machine do not count.

#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Board/BoardColumnView.h>
#include <TarvoZezuzoz/Views/Board/BoardColumns.h>
#include <TarvoZezuzoz/Views/Board/ColumnCards.h>

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include "AgainstBareList.h"
#include "DemoState.h"
#include "EventLoopIdle.h"
#include "PaintWhole.h"
#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int taskCount = 5000;
constexpr QSize boardSize{1500, 900};
const std::string goalID = "goal-bench";

// Every state in turn, a share queued, the drafts and the queue with ranks out of order.
std::vector<ZezuzozTask> generatedTasks()
{
    static constexpr std::array states{TaskState::drafting, TaskState::planning, TaskState::awaitingApproval, TaskState::backlog,
                                       TaskState::building, TaskState::reviewing, TaskState::merged, TaskState::cancelled,
                                       TaskState::closed};
    std::vector<ZezuzozTask> tasks;
    tasks.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        ZezuzozTask task;
        task.id = "BEN-" + std::to_string(i);
        task.goalID = goalID;
        task.goalName = "Bench goal";
        task.title = "Make the export of report " + std::to_string(i) + " finish under load";
        task.state = states[static_cast<std::size_t>(i) % states.size()];
        task.owner.name = "Member " + std::to_string(i % 25);
        task.owner.isHuman = true;
        task.owner.github = "member" + std::to_string(i % 25);
        task.detail = "Writing tests";
        task.queued = i % 11 == 0 && task.state == TaskState::planning;
        task.queueRank = static_cast<double>((i * 7919) % taskCount);
        task.draftRank = static_cast<double>((i * 104729) % taskCount);
        if (task.state == TaskState::building)
            task.progress = static_cast<double>(i % 10) / 10;
        tasks.push_back(std::move(task));
    }
    return tasks;
}

QStringList titles(const std::vector<ZezuzozTask>& tasks)
{
    QStringList shown;
    for (const ZezuzozTask& task : tasks)
        shown.append(QString::fromStdString(task.title));
    return shown;
}

// Lets the event loop run until it is idle: the views' coalesced and deferred work, the app state's
// and the paint of what changed on screen, as a window does after a change.
void paintChanges()
{
    bench::runUntilIdle();
}

// The app state in demo mode over the generated tasks.
struct BoardHarness : bench::DemoState {

    BoardHarness()
    {
        state.setTasks(generatedTasks());
        bench::runUntilIdle();
    }

    GoalTaskScope scope() const { return {goalID, GoalTaskFilter::everyone, state.taskSource().me()}; }

    std::unique_ptr<BoardColumns> board()
    {
        auto made = std::make_unique<BoardColumns>(state);
        made->setPalette(Theme::palette(Scheme::light));
        made->resize(boardSize);
        made->setScope(scope());
        made->show();
        bench::runUntilIdle();
        made->flush();
        return made;
    }
};

BoardHarness& harness()
{
    return bench::shared<BoardHarness>();
}

using bench::measure;

void bareLayout(benchmark::State& state)
{
    std::unique_ptr<bench::BareList> list;
    measure(
        state, "layout", true, [&] { list.reset(); },
        [&] {
            list = bench::laidOutBareList(titles(harness().state.taskSource().tasks()), boardSize);
            bench::paintWhole(list->view);
        });
}
BENCHMARK(bareLayout)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void boardLayout(benchmark::State& state)
{
    std::unique_ptr<BoardColumns> board;
    measure(
        state, "layout", false, [&] { board.reset(); },
        [&] {
            board = harness().board();
            bench::paintWhole(*board);
        });
    std::size_t shown = 0;
    for (BoardColumnView* column : board->shownColumns())
        shown += column->visibleIDs().size();
    state.counters["cards_shown"] = static_cast<double>(shown);
}
BENCHMARK(boardLayout)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void bareUpdate(benchmark::State& state)
{
    const auto bare = bench::laidOutBareList(titles(harness().state.taskSource().tasks()), boardSize);
    bench::BareList& list = *bare;
    paintChanges();
    int round = 0;
    bench::PaintedShare painted(*list.view.viewport());
    measure(
        state, "update", true, [] {},
        [&] {
            list.model.setData(list.model.index(1), QStringLiteral("Renamed %1").arg(++round));
            paintChanges();
        });
    painted.report(state);
}
BENCHMARK(bareUpdate)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// One task shown on the first page of its column changes, through the state as a feed update does.
void boardUpdate(benchmark::State& state)
{
    auto board = harness().board();
    paintChanges();
    int round = 0;
    const std::string id = board->column(Board::ColumnID::of(TaskState::building)).visibleIDs().front();
    measure(
        state, "update", false, [] {},
        [&] {
            harness().state.demo().update(id, [&round](ZezuzozTask& task) { task.title = "Renamed " + std::to_string(++round); });
            paintChanges();
        });
}
BENCHMARK(boardUpdate)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void bareScroll(benchmark::State& state)
{
    const auto bare = bench::laidOutBareList(titles(harness().state.taskSource().tasks()), boardSize);
    bench::BareList& list = *bare;
    paintChanges();
    QScrollBar* bar = list.view.verticalScrollBar();
    measure(
        state, "scroll", true, [&] {
            bar->setValue(0);
            paintChanges();
        },
        [&] {
            bar->setValue(bar->pageStep());
            paintChanges();
        });
}
BENCHMARK(bareScroll)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// The building column, shown in full, scrolled down by one visible height.
void boardScroll(benchmark::State& state)
{
    auto board = harness().board();
    ColumnCards& cards = board->column(Board::ColumnID::of(TaskState::building)).cards();
    QScrollBar* bar = cards.verticalScrollBar();
    paintChanges();
    measure(
        state, "scroll", false, [&] {
            bar->setValue(0);
            paintChanges();
        },
        [&] {
            bar->setValue(cards.viewport()->height());
            paintChanges();
        });
}
BENCHMARK(boardScroll)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { harness(); });
}
