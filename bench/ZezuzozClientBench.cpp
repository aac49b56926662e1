// The live client's cost per message on generated organisations: reading and applying a 20 MB
// snapshot, then task updates read and applied one at a time after snapshots of 1x and 4x that
// size. An update's cost should not grow with the organisation, so the 4x row reports its time
// per update as a ratio to the 1x row's.
//
// The window's thread while the 20 MB snapshot arrives from the fake factory over a real socket:
// its longest stall from the frame sent to the snapshot applied (stall_ms, under 16 is the goal),
// against reading and applying the same text on that thread in the same run (inline_ms), and
// applying it once read (apply_ms). arrive_ms is how long the snapshot took from the frame sent to
// applied: work kept off the window's thread gives way to it, so on a busy machine it arrives later.
//
// The same snapshot as the app takes it: the app state over the client, and with the argument 1
// a goal's task list shown, with 2 the whole goal page (header, controls and its list) as the
// window's page area shows it, with 3 that page in the app's default layout, the board. Its longest
// stall (stall_ms, under 16 the goal) from the frame sent until 500 ms after the snapshot is applied
// and no coalesced call is due (every turn the app schedules after a new list, its id index's
// among them), beside the client alone in the same iteration (client_stall_ms); vs_client is the
// one over the other (3 at most the goal). With largest_frame 1 the snapshot is the largest one
// frame holds, its text just under the client's largest message (about 35,000 tasks). The first iteration draws the rows for the first time in the process (fonts, member
// pictures): first_stall_ms is its stall and later_stall_ms the longest of the others. Within the
// longest stall, the window's thread was made to give its core away longest_switches times and read
// pages from the disk longest_major_faults times: a stall with either was partly the machine's. The
// process starts as the app does: its widget style, and the warm-up the app begins as its window
// first shows, run out before the first snapshot is sent, as it is while the app signs in and waits
// for the factory.

#include <TarvoZezuzoz/Live/QtExecutor.h>
#include <TarvoZezuzoz/Live/QtHTTPTransport.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/AppStyle.h>
#include <TarvoZezuzoz/Platform/AvatarPhotos.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Shell/DestinationRouter.h>
#include <TarvoZezuzoz/Views/Shell/LaunchWarmUp.h>
#include <TarvoZezuzoz/Views/TaskList/TaskList.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskPageWarmUp.h>

#include "EventLoopIdle.h"
#include "GeneratedTasks.h"
#include "LongestStall.h"
#include "SilentTimers.h"

#include <testing/FakeFactory.h>

#include <TarvoKit/Wire/Protocol.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t snapshotBytes = 20 * 1024 * 1024;
constexpr std::int64_t updatesPerRun = 100'000;
// Distinct update frames, cycled through: every update changes a task the feed holds.
constexpr std::size_t distinctUpdates = 1000;

std::string organisationText(std::size_t taskCount)
{
    return *Wire::encodeJSON(Wire::ServerToClient(bench::organisation(taskCount)));
}

// The snapshot text of about `bytes`, from the size of one task's text.
std::string snapshotText(std::size_t bytes, std::size_t& taskCount)
{
    const std::size_t perTask = Wire::encodeJSON(bench::discussedTask(0))->size() + 1;
    taskCount = bytes / perTask;
    return organisationText(taskCount);
}

std::vector<std::string> updateFrames(std::size_t taskCount)
{
    std::vector<std::string> frames;
    for (std::size_t n = 0; n < distinctUpdates; ++n) {
        Wire::Task task = bench::discussedTask((n * 7919) % taskCount);
        task.title += " (revised " + std::to_string(n) + ")";
        task.comments.push_back(bench::generatedComment(n, 99));
        frames.push_back(*Wire::encodeJSON(Wire::ServerToClient(Wire::ServerToClientTaskUpdated{std::move(task)})));
    }
    return frames;
}

class CountingNotifier final : public UserNotifier {
public:
    void notify(const Wire::Task&, const NotificationReason&) override { ++notified; }
    void withdraw(const std::string&) override {}
    void setQuietHours(const std::optional<Wire::QuietHours>&) override {}
    std::int64_t notified = 0;
};

// One client as the app makes it, but with silent timers and the token store in memory.
struct Harness {
    QtExecutor executor;
    QtHTTPTransport transport{executor};
    MemoryUserDefaults defaults;
    CountingNotifier notifier;
    LiveData liveData;
    ZezuzozClient client{ZezuzozClient::Services{defaults, std::make_shared<MemoryKeychainBackend>(executor), transport,
                                                 &notifier, std::make_unique<bench::SilentTimers>(), &std::chrono::system_clock::now,
                                                 false, &liveData}};

    void apply(const std::string& text)
    {
        Wire::ServerFrame frame = Wire::readServerFrame(text);
        client.apply(std::move(*frame.message));
    }
};

void applySnapshot(benchmark::State& state)
{
    std::size_t taskCount = 0;
    const std::string text = snapshotText(snapshotBytes, taskCount);
    Harness harness;
    for (auto _ : state)
        harness.apply(text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["tasks"] = static_cast<double>(taskCount);
    state.counters["MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(applySnapshot)->Unit(benchmark::kMillisecond)->Iterations(3);

double microsecondsPerUpdateAt1x = 0;

// Task updates after a snapshot of `range(0)` times 20 MB: time per update, read and applied.
void applyTaskUpdates(benchmark::State& state)
{
    const auto scale = static_cast<std::size_t>(state.range(0));
    std::size_t taskCount = 0;
    const std::string text = snapshotText(snapshotBytes * scale, taskCount);
    const std::vector<std::string> frames = updateFrames(taskCount);
    Harness harness;
    harness.apply(text);
    std::size_t next = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        harness.apply(frames[next]);
        next = (next + 1) % frames.size();
    }
    const double microseconds = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count() /
                                static_cast<double>(state.iterations());
    state.counters["tasks"] = static_cast<double>(taskCount);
    state.counters["us_per_update"] = microseconds;
    if (scale == 1)
        microsecondsPerUpdateAt1x = microseconds;
    else if (microsecondsPerUpdateAt1x > 0)
        state.counters["ratio_to_1x"] = microseconds / microsecondsPerUpdateAt1x;
    state.counters["notified"] = static_cast<double>(harness.notifier.notified);
}
BENCHMARK(applyTaskUpdates)->Arg(1)->Arg(4)->Iterations(updatesPerRun)->Unit(benchmark::kMicrosecond);

template <class Done>
bool waitFor(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 60'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A client signed in to the fake factory, its socket open.
struct LiveHarness : Harness {
    tarvo::fake::FakeFactory factory;
    std::optional<tarvo::fake::FakeSocket> socket;

    bool connect()
    {
        factory.addMemberToken("member-token");
        // The factory is another machine's: its thread here, sending the snapshot, takes a core only
        // when none of the app's threads wants one. At the window's share it held the core the
        // window's thread was queued on for several milliseconds at a time, a stall no person meets.
        factory.onConnect(tarvo::fake::Endpoint::Client, [](tarvo::fake::FakeSocket) {
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
        });
        ZezuzozAPI::SignInResult result;
        result.server = boost::urls::url(factory.baseUrl());
        result.token = "member-token";
        result.member.login = "member0";
        result.org = "acme";
        client.signIn(result);
        std::optional<tarvo::fake::Expected<tarvo::fake::FakeSocket>> accepted;
        if (!waitFor([&] {
                accepted = factory.waitForConnection(tarvo::fake::Endpoint::Client, std::chrono::milliseconds(1));
                return accepted->has_value();
            }))
            return false;
        socket = **accepted;
        return waitFor([&] { return !socket->frames().empty(); });
    }
};

void snapshotStall(benchmark::State& state)
{
    std::size_t taskCount = 0;
    const std::string text = snapshotText(snapshotBytes, taskCount);
    double stall = 0;
    double inline_ = 0;
    double apply = 0;
    double arrive = 0;
    for (auto _ : state) {
        LiveHarness harness;
        if (!harness.connect()) {
            state.SkipWithError("the client did not connect to the fake factory");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        harness.socket->sendText(text);
        stall = std::max(stall, bench::longestStallMilliseconds([&] { return harness.client.feed().tasks().size() == taskCount; }));
        arrive = std::max(arrive, static_cast<double>(clock.nsecsElapsed()) / 1e6);

        clock.restart();
        harness.apply(text);
        inline_ = std::max(inline_, static_cast<double>(clock.nsecsElapsed()) / 1e6);

        Wire::ServerFrame frame = Wire::readServerFrame(text);
        clock.restart();
        harness.client.apply(std::move(*frame.message));
        apply = std::max(apply, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    state.counters["stall_ms"] = stall;
    state.counters["inline_ms"] = inline_;
    state.counters["apply_ms"] = apply;
    state.counters["arrive_ms"] = arrive;
    state.counters["tasks"] = static_cast<double>(taskCount);
}
BENCHMARK(snapshotStall)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the window shows of the first goal while the snapshot comes.
enum class Shown { nothing, taskList, goalPage, goalBoard };

// The client signed in with the app state over it, as the app makes them, and optionally the
// first goal's task list or its whole page in a window.
struct AppHarness : LiveHarness {
    QTemporaryDir folder;
    SystemClock clock;
    DefaultsStore boardDefaults{folder.filePath("board.ini")};
    DefaultsStore appDefaults{folder.filePath("app.ini")};
    AppState state{AppState::Services{boardDefaults, appDefaults, clock, liveData, client}};
    std::unique_ptr<QWidget> shown;

    AppHarness()
    {
        state.resizeWindow(1400);
    }

    // Shown once signed in, while the snapshot is awaited: a goal page opened before then names a
    // goal the sample organisation lacks, and the window would leave it for all goals.
    void show(Shown what)
    {
        if (what == Shown::taskList) {
            auto list = std::make_unique<TaskListView>(state);
            list->setScope(GoalTaskScope{"goal-0", GoalTaskFilter::everyone, state.taskSource().me()});
            shown = std::move(list);
        } else if (what == Shown::goalPage || what == Shown::goalBoard) {
            if (what == Shown::goalPage)
                state.setGoalLayout(GoalLayout::list);
            state.setDestination(Destination::goal("goal-0"));
            shown = std::make_unique<DestinationRouter>(state);
        }
        if (!shown)
            return;
        shown->setPalette(Theme::palette(Scheme::light));
        shown->resize(1400, 900);
        shown->show();
    }
};

// The longest stall from the snapshot's frame sent until it is applied and a while after: what the
// app state and the views do with it in the turns that follow lands in the stall too.
bench::Stall stallAfterApplied(LiveHarness& harness, const std::string& text, std::size_t taskCount)
{
    constexpr qint64 settleMilliseconds = 500;
    harness.socket->sendText(text);
    QElapsedTimer sinceApplied;
    return bench::longestStall([&] {
        if (!sinceApplied.isValid() && harness.client.feed().tasks().size() == taskCount)
            sinceApplied.start();
        return sinceApplied.isValid() && sinceApplied.elapsed() > settleMilliseconds && CoalescedCall::dueAnywhere() == 0;
    });
}

// The app's style, and its launch warm-up over a window as the app's, run out. Photos are not
// fetched: the sample people's point at a public host, which a run's timings must not wait on.
void startAsTheAppStarts()
{
    static const bool started = [] {
        AvatarPhotos::shared().setFetching(false);
        QApplication::setStyle(new AppStyle);
        QWidget window;
        window.setPalette(Theme::palette(Scheme::light));
        window.resize(1400, 900);
        window.show();
        const TaskPageWarmUp& warmUp = LaunchWarmUp::start(window);
        bench::longestStallMilliseconds([&] { return warmUp.done(); });
        return true;
    }();
    benchmark::DoNotOptimize(started);
}

void snapshotStallInApp(benchmark::State& state)
{
    startAsTheAppStarts();
    std::size_t taskCount = state.range(1) ? bench::tasksInLargestFrame() : 0;
    const std::string text = taskCount ? organisationText(taskCount) : snapshotText(snapshotBytes, taskCount);
    double clientStall = 0;
    std::vector<bench::Stall> stalls;
    for (auto _ : state) {
        {
            LiveHarness bare;
            if (!bare.connect()) {
                state.SkipWithError("the client did not connect to the fake factory");
                return;
            }
            // From an idle loop, as the app's run starts: what the sign-in left to do is not the
            // snapshot's.
            bench::runUntilIdle();
            clientStall = std::max(clientStall, stallAfterApplied(bare, text, taskCount).milliseconds);
        }
        AppHarness harness;
        if (!harness.connect()) {
            state.SkipWithError("the client did not connect to the fake factory");
            return;
        }
        harness.show(static_cast<Shown>(state.range(0)));
        bench::runUntilIdle();
        stalls.push_back(stallAfterApplied(harness, text, taskCount));
    }
    const auto byLength = [](const bench::Stall& one, const bench::Stall& other) { return one.milliseconds < other.milliseconds; };
    const bench::Stall& longest = *std::max_element(stalls.begin(), stalls.end(), byLength);
    const double stall = longest.milliseconds;
    state.counters["stall_ms"] = stall;
    state.counters["longest_switches"] = static_cast<double>(longest.switches);
    state.counters["longest_major_faults"] = static_cast<double>(longest.majorFaults);
    state.counters["first_stall_ms"] = stalls.front().milliseconds;
    state.counters["later_stall_ms"] = std::max_element(stalls.begin() + 1, stalls.end(), byLength)->milliseconds;
    state.counters["client_stall_ms"] = clientStall;
    state.counters["vs_client"] = stall / clientStall;
    state.counters["tasks"] = static_cast<double>(taskCount);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(snapshotStallInApp)
    ->ArgNames({"shown", "largest_frame"})
    ->ArgsProduct({{0, 1, 2, 3}, {0}})
    ->ArgsProduct({{2, 3}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv);
}
