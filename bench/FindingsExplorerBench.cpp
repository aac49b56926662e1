// The findings explorer over 10,000 generated findings of 500 tasks, beside a bare list view at its
// best (a plain delegate, rows of one height) showing the same 10,000 texts, in the same run: one
// filter change, with the grid, the outcome bar, the panels and the list updated and the window's
// repaint of what changed (until the event loop is idle again). The bare list's change shows every
// other row and then all of them again. The same change by a click, with motion asked for, takes
// the list's new rows and draws the first frame of their motion; the motion runs out between steps. Each explorer step reports its time (ms) and its time over
// the bare list's (vs_list); the aim is a change under 16 ms and no step above 3 times the bare list's.
// Times are this thread's time on a core, so other programs on the machine do not count.

#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Findings/FindingsPicks.h>
#include <TarvoZezuzoz/Views/Findings/FindingsView.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QVariantAnimation>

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

constexpr int findingCount = 10'000;
constexpr int taskCount = 500;
constexpr QSize windowSize{1200, 900};

Wire::StatsSummary generatedSummary()
{
    static const Wire::FindingKind kinds[] = {Wire::FindingKind::scope, Wire::FindingKind::proof, Wire::FindingKind::code, Wire::FindingKind::risk};
    static const Wire::Severity severities[] = {Wire::Severity::blocker, Wire::Severity::major, Wire::Severity::minor};
    static const Wire::FindingStatus statuses[] = {Wire::FindingStatus::open, Wire::FindingStatus::fixed, Wire::FindingStatus::disputed};
    Wire::StatsSummary summary;
    summary.totals.findings = findingCount;
    summary.totals.reviewRounds = 2 * taskCount;
    Wire::StatsFindings findings;
    std::map<std::string, Wire::StatsFindingArea> areas;
    for (int i = 0; i < findingCount; ++i) {
        Wire::StatsFindingRow row;
        row.task = "BEN-" + std::to_string(i % taskCount);
        row.title = "Make report " + std::to_string(i % taskCount) + " finish under load";
        row.kind = kinds[i % 4];
        row.severity = severities[i % 3];
        row.status = statuses[i % 3];
        row.area = "src/module" + std::to_string(i % 40);
        row.file = row.area + "/file" + std::to_string(i % 7) + ".ts";
        row.text = "Finding " + std::to_string(i) + ": the retry path drops the error when the socket closes early";
        row.raisedIn = std::uint32_t(1 + i % 3);
        Wire::StatsFindingArea& area = areas[row.area];
        area.key = row.area;
        ++area.count;
        findings.recent.push_back(std::move(row));
    }
    for (const auto& kind : kinds)
        for (const auto& severity : severities)
            findings.matrix.push_back({kind, severity, findingCount / 12});
    for (auto& [key, area] : areas)
        findings.areas.push_back(area);
    findings.outcomes = {findingCount / 3, findingCount / 3, findingCount / 3, 1, 2.0};
    findings.byAgent = {{"claude", taskCount, findingCount / 2, 1000, 10.0}, {"codex", taskCount, findingCount / 2, 800, 10.0}};
    summary.findings = std::move(findings);
    return summary;
}

struct ExplorerHarness : bench::DemoState {
    Wire::StatsSummary summary = generatedSummary();
    FindingsPicks picks;
};

ExplorerHarness& harness()
{
    return bench::shared<ExplorerHarness>();
}

QStringList texts(bool everyOther)
{
    QStringList list;
    const auto& recent = harness().summary.findings->recent;
    for (std::size_t i = 0; i < recent.size(); i += everyOther ? 2 : 1)
        list.append(QString::fromStdString(recent[i].text));
    return list;
}

using bench::measure;

void bareFilterChange(benchmark::State& state)
{
    const QStringList all = texts(false);
    const QStringList half = texts(true);
    bench::BareList list(all, windowSize);
    bool filtered = false;
    measure(state, "filter", true, [&] {
        filtered = !filtered;
        list.model.setStringList(filtered ? half : all);
        bench::runUntilIdle();
    });
}
BENCHMARK(bareFilterChange)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The kind filter on and off in turn, as a click on a kind chip does.
void explorerFilterChange(benchmark::State& state)
{
    FindingsView view(harness().state, harness().summary, false, harness().picks);
    view.setPalette(Theme::palette(Scheme::light));
    view.resize(windowSize);
    view.show();
    bench::runUntilIdle();
    bool filtered = false;
    measure(state, "filter", false, [&] {
        filtered = !filtered;
        FindingsRules::Filters filters = view.filters();
        filters.kind = filtered ? std::optional(Wire::FindingKind::code) : std::nullopt;
        view.setFilters(std::move(filters));
        bench::runUntilIdle();
    });
    state.counters["rows_shown"] = double(view.visible().size());
}
BENCHMARK(explorerFilterChange)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

QAbstractButton* kindChip(const FindingsView& view, const QString& label)
{
    for (QAbstractButton* chip : view.findChildren<QAbstractButton*>(QStringLiteral("findings.chip")))
        if (chip->text() == label)
            return chip;
    return nullptr;
}

// The kind filter on and off in turn by clicks on the "Code" chip, the rows moving.
void explorerClickedFilterChange(benchmark::State& state)
{
    const bool reduced = Motion::shared().reduced();
    Motion::shared().setReduced(false);
    FindingsView view(harness().state, harness().summary, false, harness().picks);
    view.setPalette(Theme::palette(Scheme::light));
    view.resize(windowSize);
    view.show();
    bench::runUntilIdle();
    const auto motionRunsOut = [&] {
        const QDeadlineTimer deadline(5000);
        while (SpringAnimation::running(*view.listView(), FindingsView::rowMotionName()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        bench::runUntilIdle();
    };
    measure(state, "filter", false, motionRunsOut, [&] {
        kindChip(view, QStringLiteral("Code"))->click();
        bench::runUntilIdle();
    });
    state.counters["rows_shown"] = double(view.visible().size());
    motionRunsOut();
    Motion::shared().setReduced(reduced);
}
BENCHMARK(explorerClickedFilterChange)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { harness(); });
}
