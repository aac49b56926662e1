// One keystroke in the assign and builds-on popovers of a factory of 5,000 members and 20,000 tasks
// (in demo mode over generated people and tasks): the filter's text changes by one character, the
// matches are worked out again, the rows in sight are made and the popover is painted, until the
// event loop is idle again. Beside them, in the same run, a bare popover at its best takes the same
// keystrokes: a line edit over a plain list view of the same 5,000 people's names, filtered by a
// sort-filter proxy, the same size and painted the same way. Each step reports its time (ms) and,
// for the popovers, their time over the bare popover's (vs_list); the aim is under 16 ms. Times are
// this thread's time on a core, so other programs on the machine do not count.

#include <TarvoZezuzoz/Components/Assignment/AssignPopover.h>
#include <TarvoZezuzoz/Components/Assignment/BuildsOnPopover.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include "AgainstBareList.h"
#include "DemoState.h"
#include "EventLoopIdle.h"
#include "PaintWhole.h"
#include "QtBenchMain.h"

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

// Types the next character of `typed` (starting again when it is all there) into `field` and waits
// for `popover` to settle and paint. `bare` names the bare popover's step.
void keystrokes(benchmark::State& state, QWidget& popover, QLineEdit& field, const QString& typed, bool bare)
{
    popover.setPalette(Theme::palette(Scheme::light));
    popover.show();
    bench::runUntilIdle();
    qsizetype length = 0;
    bench::measure(state, "keystroke", bare, [&] {
        length = length % typed.size() + 1;
        field.setText(typed.left(length));
        bench::runUntilIdle();
        bench::paintWhole(popover);
    });
}

// A line edit over a plain list of the people's names and logins, filtered as the text changes.
struct BarePopover {
    QStringListModel names;
    QSortFilterProxyModel matches;
    QStyledItemDelegate delegate;
    QWidget popover;
    QLineEdit* field = new QLineEdit(&popover);
    QListView* list = new QListView(&popover);

    BarePopover()
    {
        QStringList lines;
        for (const Agent& person : *harness().liveData.people())
            lines.append(QString::fromStdString(person.name + " @" + person.github.value_or("")));
        names.setStringList(lines);
        matches.setSourceModel(&names);
        matches.setFilterCaseSensitivity(Qt::CaseInsensitive);
        list->setUniformItemSizes(true);
        list->setItemDelegate(&delegate);
        list->setModel(&matches);
        auto* layout = new QVBoxLayout(&popover);
        layout->addWidget(field);
        layout->addWidget(list);
        QObject::connect(field, &QLineEdit::textChanged, &matches, &QSortFilterProxyModel::setFilterFixedString);
    }
};

void bareKeystroke(benchmark::State& state)
{
    QSize size;
    {
        AssignPopover sized(harness().state, "BEN-4");
        sized.show();
        bench::runUntilIdle();
        size = sized.size();
    }
    BarePopover bare;
    bare.popover.resize(size);
    keystrokes(state, bare.popover, *bare.field, QStringLiteral("member12"), true);
    state.counters["rows"] = static_cast<double>(bare.matches.rowCount());
}
BENCHMARK(bareKeystroke)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void assignKeystroke(benchmark::State& state)
{
    AssignPopover popover(harness().state, "BEN-4");
    keystrokes(state, popover, popover.field(), QStringLiteral("member12"), false);
    state.counters["rows"] = static_cast<double>(popover.rowCount());
}
BENCHMARK(assignKeystroke)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void buildsOnKeystroke(benchmark::State& state)
{
    BuildsOnPopover popover(harness().state, "BEN-19999");
    keystrokes(state, popover, popover.field(), QStringLiteral("BEN-1"), false);
    state.counters["rows"] = static_cast<double>(popover.rowCount());
}
BENCHMARK(buildsOnKeystroke)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { harness(); });
}
