// The inbox with 10,000 items, in demo mode and signed in, beside a bare list view at its best (a
// plain delegate, rows of one height) showing the same 10,000 lines, in the same run: switching
// between "For you" and "Team", and one action applied (a plan approved, so its item leaves) and
// repainted, each until the event loop is idle again. Signed in, the approval arrives from the
// factory as the task's update. Each inbox step reports its time (ms) and its time over the bare
// list's same step (vs_list); the aim is under 16 ms. Times are this thread's time on a core.

#include <TarvoZezuzoz/Components/CountPill.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Inbox/InboxRows.h>
#include <TarvoZezuzoz/Views/Inbox/InboxView.h>

#include <QApplication>
#include <QTemporaryDir>

#include "AgainstBareList.h"
#include "DemoState.h"
#include "EventLoopIdle.h"
#include "GeneratedTasks.h"
#include "QtBenchMain.h"
#include "SignedInApp.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int itemCount = 10000;
constexpr QSize viewSize{1200, 900};

// Plans to approve and changes to review, each asked of the sample person.
std::vector<ZezuzozTask> generatedTasks(const Agent& me)
{
    std::vector<ZezuzozTask> tasks;
    tasks.reserve(itemCount);
    for (int i = 0; i < itemCount; ++i) {
        ZezuzozTask task;
        task.id = "INB-" + std::to_string(i);
        task.goalID = "goal-" + std::to_string(i % 12);
        task.goalName = "Goal " + std::to_string(i % 12);
        task.title = "Make the export of report " + std::to_string(i) + " finish under load";
        task.state = i % 2 == 0 ? TaskState::awaitingApproval : TaskState::reviewing;
        task.owner.name = "Member " + std::to_string(i % 25);
        task.owner.isHuman = true;
        task.owner.github = "member" + std::to_string(i % 25);
        task.requested = {me};
        task.planVersion = 2;
        task.updated = "5m";
        tasks.push_back(std::move(task));
    }
    return tasks;
}

std::unique_ptr<InboxView> shownInbox(AppState& state)
{
    auto made = std::make_unique<InboxView>(state);
    made->setPalette(Theme::palette(Scheme::light));
    made->resize(viewSize);
    made->show();
    bench::runUntilIdle();
    return made;
}

struct InboxHarness : bench::DemoState {

    InboxHarness()
    {
        state.setTasks(generatedTasks(state.taskSource().me()));
        // Every goal's items, so that all 10,000 show: none of the generated goals is followed.
        state.preferences().setGoalScope(Preferences::GoalScope::all);
        bench::runUntilIdle();
    }

    std::unique_ptr<InboxView> view() { return shownInbox(state); }
};

InboxHarness& harness()
{
    return bench::shared<InboxHarness>();
}

// The factory's task `i`: a plan to approve or a change to review, each asked of member0, the
// member signed in.
Wire::Task askedOfMember(std::size_t i)
{
    Wire::Task task = bench::generatedTask(i);
    task.state = i % 2 == 0 ? Wire::TaskState::awaitingApproval : Wire::TaskState::reviewing;
    task.owner = "member" + std::to_string(1 + i % 24);
    task.requested = {"member0"};
    return task;
}

Wire::ServerToClientSnapshot askedOrganisation()
{
    Wire::ServerToClientSnapshot snapshot = bench::organisation(0);
    for (std::size_t i = 0; i < std::size_t(itemCount); ++i)
        snapshot.tasks.push_back(askedOfMember(i));
    return snapshot;
}

struct SignedInHarness {
    bench::SignedInApp app{askedOrganisation()};
    std::size_t approved = 0;

    SignedInHarness()
    {
        app.state.preferences().setGoalScope(Preferences::GoalScope::all);
        bench::runUntilIdle();
    }

    std::unique_ptr<InboxView> view() { return shownInbox(app.state); }

    // The next plan not yet approved, approved by the member elsewhere: the factory tells of it.
    Wire::ServerToClient approval()
    {
        Wire::Task task = askedOfMember(2 * approved++);
        task.approvals = {"member0"};
        return Wire::ServerToClient(Wire::ServerToClientTaskUpdated{std::move(task)});
    }
};

SignedInHarness& signedIn()
{
    return bench::shared<SignedInHarness>();
}

using bench::measure;

// The bare list's counterpart of a scope switch: all its lines given again.
void bareSwitch(benchmark::State& state)
{
    bench::BareList list(bench::numberedLines(itemCount, QStringLiteral("Make the export of report ")), viewSize);
    int round = 0;
    measure(state, "switch", true, [&] {
        list.model.setStringList(bench::numberedLines(itemCount, QStringLiteral("Round %1 report ").arg(++round)));
        bench::runUntilIdle();
    });
}
BENCHMARK(bareSwitch)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Each step a click on the scope not shown, team and mine in turn.
void switchScopes(benchmark::State& state, const InboxView& view)
{
    auto* team = view.findChild<CountPill*>(QStringLiteral("inbox.scope.team"));
    auto* mine = view.findChild<CountPill*>(QStringLiteral("inbox.scope.mine"));
    bool toTeam = true;
    measure(state, "switch", false, [&] {
        (toTeam ? team : mine)->click();
        toTeam = !toTeam;
        bench::runUntilIdle();
    });
    state.counters["rows"] = static_cast<double>(view.rows().rowCount());
}

void inboxSwitch(benchmark::State& state)
{
    switchScopes(state, *harness().view());
}
BENCHMARK(inboxSwitch)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void bareAction(benchmark::State& state)
{
    bench::BareList list(bench::numberedLines(itemCount, QStringLiteral("Make the export of report ")), viewSize);
    measure(state, "action", true, [&] {
        list.model.removeRows(0, 1);
        bench::runUntilIdle();
    });
}
BENCHMARK(bareAction)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The first plan on screen approved from its row: the item leaves the inbox.
void inboxAction(benchmark::State& state)
{
    auto view = harness().view();
    measure(state, "action", false, [&] {
        // The item as a row's button hands it over: from the drawing on screen, not a copy of it.
        const InboxScreen::Shown& shown = view->shown();
        if (const std::vector<std::size_t>& approvals = shown.positions(InboxItem::Kind::approval); !approvals.empty())
            harness().state.inbox().performInboxAction(shown.item(approvals.front()));
        bench::runUntilIdle();
    });
}
BENCHMARK(inboxAction)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void signedInSwitch(benchmark::State& state)
{
    switchScopes(state, *signedIn().view());
}
BENCHMARK(signedInSwitch)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A plan approved: the factory's update of its task arrives, and its item leaves the inbox.
void signedInAction(benchmark::State& state)
{
    auto view = signedIn().view();
    measure(state, "action", false, [&] {
        signedIn().app.client.apply(signedIn().approval());
        bench::runUntilIdle();
    });
    state.counters["rows"] = static_cast<double>(view->rows().rowCount());
}
BENCHMARK(signedInAction)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] {
        harness();
        signedIn();
    });
}
