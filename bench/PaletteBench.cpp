// The command palette over 100,000 tasks, in demo mode: five queries typed a key at a time, each key
// from its press in the query field to the painted rows (the event loop idle again). Reports the mean
// and the slowest key (ms) of each query, and the mean of its first and of its second key, which
// match most of the list; the aim is under 16 ms for the slowest. Times are this thread's time on a
// core.
//
// One task changed while the palette is open with a query typed (change_ms), beside a keystroke of
// that query in the same run (key_ms); and opening the palette right after a task changed
// (open_after_change_ms) beside opening it when nothing changed (open_ms). The ratios are the
// change's time over its peer's: the aim is near 1. change_closed_ms is the same change with the
// palette closed: the app state's own share.
//
// The palette's first open of the process (first_open_ms, from the shortcut to the painted list,
// the aim under 50 ms), beside a later open in the same run (later_open_ms); it runs before any
// other step has opened the palette, once the workers have indexed the tasks, as they do a moment
// after the tasks arrive.
//
// The same open when it comes before that, in the turn after the tasks arrive (firstOpenBeforeSearch):
// open_ms from the shortcut until the palette has painted, the aim under 50 ms; settle_ms the rest of
// the window thread's work until the loop is idle, which copies the tasks for the workers a slice a
// turn and fills the answer in once they have indexed them; prepared says whether the search was
// ready when it opened (0: it was not, as intended); and a key typed then (key_ms), answered from the
// first tasks without the index. Run alone (--benchmark_filter), it is the process's first open too.

#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Palette/CommandPaletteView.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include "DemoState.h"
#include "EventLoopIdle.h"
#include "QtBenchMain.h"
#include "ThreadTime.h"
#include "TypedKeys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int taskCount = 100000;

std::string taskID(int i)
{
    return (i % 3 == 0 ? "AUTH-" : i % 3 == 1 ? "BILL-" : "OPS-") + std::to_string(i);
}

std::vector<ZezuzozTask> generatedTasks()
{
    static constexpr std::array<const char*, 8> verbs{"Rotate", "Fix", "Speed up", "Migrate", "Document", "Retry", "Split", "Cache"};
    static constexpr std::array<const char*, 8> things{"session keys", "invoice rounding", "the export job", "webhook retries",
        "billing ledger", "search index", "login page", "build machines"};
    std::vector<ZezuzozTask> tasks;
    tasks.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        ZezuzozTask task;
        task.goalID = "goal-" + std::to_string(i % 40);
        task.goalName = (i % 3 == 0 ? "Auth " : i % 3 == 1 ? "Billing " : "Ops ") + std::to_string(i % 40);
        task.id = taskID(i);
        task.title = std::string(verbs[std::size_t(i) % verbs.size()]) + " " + things[std::size_t(i / 8) % things.size()] + " " +
                     std::to_string(i);
        task.state = allTaskStates[std::size_t(i) % allTaskStates.size()];
        task.owner.name = "Member " + std::to_string(i % 50);
        task.owner.isHuman = true;
        task.owner.github = "member" + std::to_string(i % 50);
        tasks.push_back(std::move(task));
    }
    return tasks;
}

struct PaletteHarness : bench::DemoState {
    QWidget window;

    PaletteHarness()
    {
        state.setTasks(generatedTasks());
        state.resizeWindow(1400);
        window.setPalette(Theme::palette(Scheme::light));
        window.resize(1400, 900);
        window.show();
        bench::runUntilIdle();
        waitForTheSearch();
    }

    void waitForTheSearch()
    {
        QDeadlineTimer deadline(60000);
        while (!state.palette().paletteSearchPrepared()) {
            if (deadline.hasExpired())
                throw std::runtime_error("the palette's search was not prepared in time");
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }
};

PaletteHarness& harness()
{
    return bench::shared<PaletteHarness>();
}

// The palette opened and shown, its field focused; the caller times what it asks for.
std::unique_ptr<CommandPaletteView> openPalette(PaletteHarness& shared)
{
    shared.state.palette().setShowPalette(false);
    shared.state.palette().togglePalette();
    auto palette = std::make_unique<CommandPaletteView>(shared.state, &shared.window);
    palette->show();
    palette->field()->setFocus();
    bench::runUntilIdle();
    return palette;
}

void typing(benchmark::State& state, const char* query)
{
    PaletteHarness& shared = harness();
    std::vector<double> keys;
    // Each key's time by its place in the query, over the iterations.
    std::vector<double> byPlace;
    std::size_t rows = 0;
    for (auto _ : state) {
        auto palette = openPalette(shared);
        double total = 0;
        std::size_t place = 0;
        for (const QChar character : QString::fromUtf8(query)) {
            const double start = bench::threadSeconds();
            bench::press(*palette->field(), character);
            bench::runUntilIdle();
            const double spent = bench::threadSeconds() - start;
            keys.push_back(spent);
            byPlace.resize(std::max(byPlace.size(), place + 1));
            byPlace[place++] += spent;
            total += spent;
        }
        rows = CommandPaletteModel::flatten(shared.state.palette().paletteSections()).size();
        state.SetIterationTime(total);
    }
    double sum = 0;
    for (const double key : keys)
        sum += key;
    state.counters["mean_key_ms"] = sum / double(keys.size()) * 1e3;
    state.counters["slowest_key_ms"] = *std::ranges::max_element(keys) * 1e3;
    state.counters["first_key_ms"] = byPlace[0] / double(state.iterations()) * 1e3;
    state.counters["second_key_ms"] = byPlace[1] / double(state.iterations()) * 1e3;
    state.counters["rows"] = double(rows);
}

double timedOpen(PaletteHarness& shared, std::unique_ptr<CommandPaletteView>& palette)
{
    palette.reset();
    bench::runUntilIdle();
    const double start = bench::threadSeconds();
    palette = openPalette(shared);
    return bench::threadSeconds() - start;
}

// Renames one task among the many, a different one each time: the title is what the search indexes.
void renameOne(PaletteHarness& shared, int round)
{
    shared.state.demo().update(taskID(round * 7919 % taskCount), [round](ZezuzozTask& task) { task.title = "Rotate session keys again " + std::to_string(round); });
}

void typeQuery(CommandPaletteView& palette, const char* query)
{
    for (const QChar character : QString::fromUtf8(query)) {
        bench::press(*palette.field(), character);
        bench::runUntilIdle();
    }
}

void changeWhileOpen(benchmark::State& state)
{
    PaletteHarness& shared = harness();
    auto palette = openPalette(shared);
    typeQuery(*palette, "rotate sessio");
    double changing = 0;
    double keying = 0;
    int round = 0;
    for (auto _ : state) {
        double start = bench::threadSeconds();
        renameOne(shared, ++round);
        bench::runUntilIdle();
        const double change = bench::threadSeconds() - start;
        changing += change;

        start = bench::threadSeconds();
        bench::press(*palette->field(), round % 2 ? QChar(QLatin1Char('n')) : QChar(QLatin1Char(' ')));
        bench::runUntilIdle();
        keying += bench::threadSeconds() - start;
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(palette->field(), &erase);
        bench::runUntilIdle();
        state.SetIterationTime(change);
    }
    const auto iterations = double(state.iterations());
    state.counters["change_ms"] = changing / iterations * 1e3;
    state.counters["key_ms"] = keying / iterations * 1e3;
    state.counters["change_vs_key"] = changing / keying;
}

void openAfterChange(benchmark::State& state)
{
    PaletteHarness& shared = harness();
    std::unique_ptr<CommandPaletteView> palette;
    double afterChange = 0;
    double unchanged = 0;
    double closedChange = 0;
    int round = 1000;
    for (auto _ : state) {
        unchanged += timedOpen(shared, palette);
        palette.reset();
        bench::runUntilIdle();
        const double start = bench::threadSeconds();
        renameOne(shared, ++round);
        bench::runUntilIdle();
        closedChange += bench::threadSeconds() - start;
        const double opening = timedOpen(shared, palette);
        afterChange += opening;
        state.SetIterationTime(opening);
    }
    palette.reset();
    shared.state.palette().setShowPalette(false);
    bench::runUntilIdle();
    const auto iterations = double(state.iterations());
    state.counters["open_after_change_ms"] = afterChange / iterations * 1e3;
    state.counters["open_ms"] = unchanged / iterations * 1e3;
    state.counters["after_change_vs_open"] = afterChange / unchanged;
    state.counters["change_closed_ms"] = closedChange / iterations * 1e3;
}

void firstOpen(benchmark::State& state)
{
    PaletteHarness& shared = harness();
    std::unique_ptr<CommandPaletteView> palette;
    double first = 0;
    double later = 0;
    for (auto _ : state) {
        first = timedOpen(shared, palette);
        later = timedOpen(shared, palette);
        state.SetIterationTime(first);
    }
    palette.reset();
    shared.state.palette().setShowPalette(false);
    bench::runUntilIdle();
    state.counters["first_open_ms"] = first * 1e3;
    state.counters["later_open_ms"] = later * 1e3;
    state.counters["first_vs_later"] = first / later;
}

// Paint events reaching a widget or any widget inside it.
class Painted final : public QObject {
public:
    explicit Painted(QWidget& widget) : m_widget(widget) { QCoreApplication::instance()->installEventFilter(this); }
    ~Painted() override { QCoreApplication::instance()->removeEventFilter(this); }
    Painted(const Painted&) = delete;
    Painted& operator=(const Painted&) = delete;
    bool seen = false;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && target->isWidgetType() &&
            (target == &m_widget || m_widget.isAncestorOf(static_cast<QWidget*>(target))))
            seen = true;
        return false;
    }

private:
    QWidget& m_widget;
};

void firstOpenBeforeSearch(benchmark::State& state)
{
    double opening = 0;
    double settling = 0;
    double key = 0;
    bool prepared = true;
    for (auto _ : state) {
        bench::DemoState fresh;
        QWidget window;
        window.setPalette(Theme::palette(Scheme::light));
        window.resize(1400, 900);
        window.show();
        bench::runUntilIdle();
        fresh.state.resizeWindow(1400);
        fresh.state.setTasks(generatedTasks());
        // The turn the tasks arrive in, then the shortcut.
        QCoreApplication::processEvents();
        prepared = fresh.state.palette().paletteSearchPrepared();
        const double start = bench::threadSeconds();
        fresh.state.palette().setShowPalette(false);
        fresh.state.palette().togglePalette();
        auto palette = std::make_unique<CommandPaletteView>(fresh.state, &window);
        Painted painted(*palette);
        palette->show();
        palette->field()->setFocus();
        while (!painted.seen)
            QCoreApplication::processEvents();
        opening = bench::threadSeconds() - start;
        const double settleStart = bench::threadSeconds();
        bench::press(*palette->field(), QLatin1Char('r'));
        QCoreApplication::processEvents();
        key = bench::threadSeconds() - settleStart;
        bench::runUntilIdle();
        settling = bench::threadSeconds() - settleStart - key;
        state.SetIterationTime(opening);
        palette.reset();
        fresh.state.palette().setShowPalette(false);
        bench::runUntilIdle();
    }
    state.counters["open_ms"] = opening * 1e3;
    state.counters["key_ms"] = key * 1e3;
    state.counters["settle_ms"] = settling * 1e3;
    state.counters["prepared"] = prepared ? 1 : 0;
}

BENCHMARK(firstOpen)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(firstOpenBeforeSearch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typing, rotate_session, "rotate session")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typing, task_id, "auth-4711")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typing, invoice, "invoice rounding")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typing, state_filter, "bill state:review")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typing, mine_words, "mine cache")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(changeWhileOpen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(openAfterChange)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { harness(); });
}
