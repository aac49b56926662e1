// One keystroke in the assign and builds-on popovers of a factory of 5,000 members and 20,000 tasks
// (in demo mode over generated people and tasks): the filter's text changes by one character, the
// matches are worked out again, the rows in sight are made and the popover is painted, until the
// event loop is idle again. Each step reports its time (ms); the aim is under 16 ms. Times are this
// thread's time on a core, so other programs on the machine do not count.

#include <TarvoZezuzoz/Components/Assignment/AssignPopover.h>
#include <TarvoZezuzoz/Components/Assignment/BuildsOnPopover.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include "DemoState.h"
#include "EventLoopIdle.h"
#include "PaintWhole.h"
#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr int memberCount = 5000;
constexpr int taskCount = 20000;
constexpr int goalCount = 4;

std::vector<Agent> generatedPeople()
{
    static constexpr std::array first{"Ada", "Ben", "Cleo", "Dev", "Edda", "Finn", "Greta", "Hugo", "Iris", "Jonas"};
    std::vector<Agent> people;
    people.reserve(memberCount);
    for (int i = 0; i < memberCount; ++i)
        people.push_back(Agent{.name = std::string(first[std::size_t(i) % first.size()]) + " Member" + std::to_string(i),
                               .isHuman = true,
                               .github = "member" + std::to_string(i)});
    return people;
}

// Every state in turn, each task building after the one before it in its goal, so the circle test walks chains.
std::vector<ZezuzozTask> generatedTasks(const std::vector<Agent>& people)
{
    static constexpr std::array states{TaskState::drafting, TaskState::planning, TaskState::awaitingApproval, TaskState::backlog,
                                       TaskState::building, TaskState::reviewing, TaskState::merged, TaskState::cancelled,
                                       TaskState::closed};
    std::vector<ZezuzozTask> tasks;
    tasks.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        ZezuzozTask task;
        task.id = "BEN-" + std::to_string(i);
        task.goalID = "goal-" + std::to_string(i % goalCount);
        task.title = "Make the export of report " + std::to_string(i) + " finish under load";
        task.state = states[std::size_t(i) % states.size()];
        task.owner = people[std::size_t(i) % people.size()];
        if (i >= goalCount && i % 3 != 0)
            task.after = {"BEN-" + std::to_string(i - goalCount)};
        tasks.push_back(std::move(task));
    }
    return tasks;
}

struct Harness : bench::DemoState {

    Harness()
    {
        std::vector<Agent> people = generatedPeople();
        state.setTasks(generatedTasks(people));
        liveData.setPeople(std::move(people));
        bench::runUntilIdle();
    }
};

Harness& harness()
{
    return bench::shared<Harness>();
}

// Types the next character of `typed` (starting again when it is all there) and waits for the
// popover to settle and paint.
void keystrokes(benchmark::State& state, FilterPopover& popover, const QString& typed)
{
    popover.setPalette(Theme::palette(Scheme::light));
    popover.show();
    bench::runUntilIdle();
    double total = 0;
    qsizetype length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        const double start = bench::threadSeconds();
        popover.field().setText(typed.left(length));
        bench::runUntilIdle();
        bench::paintWhole(popover);
        const double spent = bench::threadSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
    }
    state.counters["ms"] = total / static_cast<double>(state.iterations()) * 1e3;
    state.counters["rows"] = static_cast<double>(popover.rowCount());
}

void assignKeystroke(benchmark::State& state)
{
    AssignPopover popover(harness().state, "BEN-4");
    keystrokes(state, popover, QStringLiteral("member12"));
}
BENCHMARK(assignKeystroke)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void buildsOnKeystroke(benchmark::State& state)
{
    BuildsOnPopover popover(harness().state, "BEN-19999");
    keystrokes(state, popover, QStringLiteral("BEN-1"));
}
BENCHMARK(buildsOnKeystroke)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { harness(); });
}
