#include <TarvoZezuzoz/Views/Findings/StatisticsFindings.h>

#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Findings/FindingsPickBar.h>
#include <TarvoZezuzoz/Views/Findings/FindingsPicks.h>
#include <TarvoZezuzoz/Views/Findings/FindingsView.h>
#include <TarvoZezuzoz/Views/Statistics/StatisticsView.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Platform/Transition.h>

#include <QHBoxLayout>
#include <QPointer>

#include <memory>

namespace statisticsfindings {
namespace {

// The strip under the screen that holds the pick bar: 24 on either side and 16 below, the bar
// centred at its greatest width.
QWidget* pickBarInset(StatisticsView& statistics)
{
    auto* inset = new QWidget(&statistics);
    inset->setObjectName(QStringLiteral("stats.pickBarInset"));
    auto* row = new QHBoxLayout(inset);
    row->setContentsMargins(24, 0, 24, 16);
    row->setSpacing(0);
    inset->hide();
    statistics.setBottomInset(inset);
    return inset;
}

// The bar over the findings of the summary shown: made with the first findings, then told of each
// new summary's.
void showPickBarOver(QWidget& inset, AppState& state, const Wire::StatsFindings& findings, FindingsPicks& picks, QPointer<FindingsPickBar>& bar)
{
    if (bar) {
        bar->setFindings(findings);
        return;
    }
    auto* row = static_cast<QHBoxLayout*>(inset.layout());
    bar = new FindingsPickBar(state, findings, picks, &inset);
    row->addStretch(1);
    row->addWidget(bar, 100);
    row->addStretch(1);
}

} // namespace
} // namespace statisticsfindings

void mountFindingsExplorer(StatisticsView& statistics, AppState& state)
{
    using namespace statisticsfindings;
    auto* picks = new FindingsPicks(&statistics);
    QWidget* inset = pickBarInset(statistics);
    auto bar = std::make_shared<QPointer<FindingsPickBar>>();
    auto shown = std::make_shared<QPointer<FindingsView>>();
    // The bar shows while the explorer does, something is picked and the summary breaks findings down;
    // it rises from the bottom edge as it comes and sinks back as it goes.
    const auto placeBar = [&statistics, picks, inset] {
        static const Transition barMotion = Transition::riseFromBottom(Springs::overlayIn);
        const auto& summary = statistics.shownSummary();
        Transitions::setShown(*inset, statistics.section() == "findings" && summary && summary->findings && !picks->empty(), barMotion);
    };
    // Opening the section makes an explorer with fresh filters; a new summary reaches the one shown in
    // place, and leaving the section takes it away. The picks live on the screen.
    const auto follow = [&statistics, &state, picks, shown, bar, inset, placeBar] {
        const auto& summary = statistics.shownSummary();
        if (summary && summary->findings)
            showPickBarOver(*inset, state, *summary->findings, *picks, *bar);
        placeBar();
        if (statistics.section() != "findings") {
            if (*shown)
                KeyedWidgets::letGo(shown->data());
            *shown = nullptr;
            return;
        }
        if (!summary)
            return;
        if (*shown) {
            (*shown)->setSummary(*summary);
            return;
        }
        auto* explorer = new FindingsView(state, *summary, statistics.narrow(), *picks);
        QObject::connect(explorer, &FindingsView::back, &statistics, &StatisticsView::showDashboard);
        statistics.setFindingsPage(explorer);
        *shown = explorer;
    };
    QObject::connect(&statistics, &StatisticsView::shownSummaryChanged, &statistics, follow);
    QObject::connect(&statistics, &StatisticsView::sectionChanged, &statistics, follow);
    QObject::connect(&state.windowLayout(), &WindowLayout::changed, &statistics, [&statistics, shown] {
        if (*shown)
            (*shown)->setNarrow(statistics.narrow());
    });
    QObject::connect(picks, &FindingsPicks::changed, inset, placeBar);
    follow();
}
