// A goal's memory list with 5,000 memories, signed in, in a scrolled page as the goal overview shows
// it: one keystroke in its kind picker, narrowing every kind to one (5,000 rows to 1,250) and
// widening back, beside a bare list view at its best (a plain delegate, rows of one height) over the
// same 5,000 texts filtered by the same filter, in the same run. A step is the key and all the
// GUI-thread work it causes until the event loop is idle (the rows changed, laid out and painted);
// it reports its time (ms) and its time over the bare list's same step (vs_list). The aim is a
// keystroke under 16 ms. Times are this thread's time on a core.

#include <TarvoZezuzoz/Models/Memory/MemoryFilter.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Memory/MemoryList.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListView>
#include <QScrollArea>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include "AgainstBareList.h"
#include "EventLoopIdle.h"
#include "GeneratedTasks.h"
#include "QtBenchMain.h"
#include "SignedInApp.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int memoryCount = 5000;
constexpr int iterations = 10;
const QSize pageSize{1400, 900};
const std::string benchGoal = "goal-0";

// The goal's memories, newest last, in every kind in turn, some with tags and a use.
Wire::ServerToClientSnapshot goalWithMemories()
{
    static const std::array kinds{Wire::MemoryKind::fact, Wire::MemoryKind::convention, Wire::MemoryKind::gotcha,
                                  Wire::MemoryKind::preference};
    Wire::ServerToClientSnapshot snapshot = bench::organisation(0);
    std::vector<Wire::Memory> memories;
    memories.reserve(memoryCount);
    for (int i = 0; i < memoryCount; ++i) {
        Wire::Memory memory;
        memory.id = "mem-" + std::to_string(i);
        memory.scope = {Wire::MemoryScopeKind::goal, benchGoal};
        memory.kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
        memory.text = "Run the export of report " + std::to_string(i) + " with the staging flag before the migration";
        if (i % 3 == 0)
            memory.tags = {"export", "staging"};
        memory.source.by = "member" + std::to_string(i % 25);
        memory.source.task = "BEN-" + std::to_string(i);
        memory.source.agent = "builder";
        memory.createdAt = 1'700'000'000'000ULL + static_cast<std::uint64_t>(i) * 60'000ULL;
        memory.updatedAt = memory.createdAt;
        if (i % 2 == 0) {
            memory.lastUsedAt = memory.createdAt + 3'600'000ULL;
            memory.uses = static_cast<std::uint32_t>(i % 7 + 1);
        }
        memories.push_back(std::move(memory));
    }
    snapshot.memories = std::move(memories);
    return snapshot;
}

MemoryFilter goalFilter()
{
    MemoryFilter filter;
    filter.goalId = benchGoal;
    return filter;
}

// The key a person presses in a picker: Down moves to the next choice, Up to the one before.
void press(QWidget& picker, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&picker, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&picker, &up);
}

// The memory list signed in with the goal's memories, in a scrolled page of the window's size.
struct ListSide {
    bench::SignedInApp app{goalWithMemories()};
    QScrollArea page;
    MemoryList* list = new MemoryList(app.state, goalFilter(), true);
    QComboBox* kind = list->findChild<QComboBox*>(QStringLiteral("memories.kind"));

    ListSide()
    {
        page.setWidgetResizable(true);
        page.setWidget(list);
        page.setPalette(Theme::palette(Scheme::light));
        page.resize(pageSize);
        page.show();
        bench::runUntilIdle();
    }

    // Every kind (index 0) or the first kind alone (index 1), set untimed.
    void showKind(int index)
    {
        if (kind->currentIndex() != index)
            press(*kind, index == 0 ? Qt::Key_Up : Qt::Key_Down);
        bench::runUntilIdle();
    }
};

// The same memories' texts in a plain list view, filtered by the same filter on each keystroke.
struct BareSide {
    const Wire::ServerToClientSnapshot snapshot = goalWithMemories();
    MemoryFilter filter = goalFilter();
    QStringListModel model;
    QStyledItemDelegate delegate;
    QListView view;

    BareSide()
    {
        view.setUniformItemSizes(true);
        view.setItemDelegate(&delegate);
        view.setModel(&model);
        view.setPalette(Theme::palette(Scheme::light));
        view.resize(pageSize);
        view.show();
        showKind(0);
    }

    void showKind(int index)
    {
        filter.kind = index == 0 ? std::nullopt : std::optional(Wire::MemoryKind(Wire::MemoryKind::fact));
        QStringList texts;
        for (const Wire::Memory& memory : filter.apply(*snapshot.memories))
            texts.append(QString::fromStdString(memory.text));
        model.setStringList(texts);
        bench::runUntilIdle();
    }
};

ListSide& listSide()
{
    return bench::shared<ListSide>();
}

BareSide& bareSide()
{
    return bench::shared<BareSide>();
}

// From every kind to the first alone: the keystroke, then the event loop run until idle.
void narrow(benchmark::State& state, bool bare)
{
    bench::measure(
        state, "narrow", bare,
        [bare] { bare ? bareSide().showKind(0) : listSide().showKind(0); },
        [bare] {
            if (bare)
                bareSide().showKind(1);
            else {
                press(*listSide().kind, Qt::Key_Down);
                bench::runUntilIdle();
            }
        });
}

// From the first kind alone back to every kind.
void widen(benchmark::State& state, bool bare)
{
    bench::measure(
        state, "widen", bare,
        [bare] { bare ? bareSide().showKind(1) : listSide().showKind(1); },
        [bare] {
            if (bare)
                bareSide().showKind(0);
            else {
                press(*listSide().kind, Qt::Key_Up);
                bench::runUntilIdle();
            }
        });
}

void bareNarrow(benchmark::State& state) { narrow(state, true); }
void listNarrow(benchmark::State& state) { narrow(state, false); }
void bareWiden(benchmark::State& state) { widen(state, true); }
void listWiden(benchmark::State& state) { widen(state, false); }

BENCHMARK(bareNarrow)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(listNarrow)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(bareWiden)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(listWiden)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] {
        listSide();
        bareSide();
    });
}
