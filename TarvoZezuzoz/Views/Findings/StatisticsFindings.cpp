#include <TarvoZezuzoz/Views/Findings/StatisticsFindings.h>

#include <TarvoZezuzoz/Views/Findings/FindingsPickBar.h>
#include <TarvoZezuzoz/Views/Findings/FindingsPicks.h>
#include <TarvoZezuzoz/Views/Findings/FindingsView.h>
#include <TarvoZezuzoz/Views/Statistics/StatisticsView.h>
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

// A new bar over the findings of the summary shown, in place of the one before.
void replacePickBar(QWidget& inset, AppState& state, const Wire::StatsFindings& findings, FindingsPicks& picks)
{
    auto* row = static_cast<QHBoxLayout*>(inset.layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* old = item->widget())
            old->deleteLater();
        delete item;
    }
    row->addStretch(1);
    row->addWidget(new FindingsPickBar(state, findings, picks, &inset), 100);
    row->addStretch(1);
}

} // namespace
} // namespace statisticsfindings

void mountFindingsExplorer(StatisticsView& statistics, AppState& state)
{
    using namespace statisticsfindings;
    auto* picks = new FindingsPicks(&statistics);
    QWidget* inset = pickBarInset(statistics);
    auto shown = std::make_shared<QPointer<FindingsView>>();
    // The bar shows while the explorer does, something is picked and the summary breaks findings down;
    // it rises from the bottom edge as it comes and sinks back as it goes.
    const auto placeBar = [&statistics, picks, inset] {
        static const Transition barMotion = Transition::riseFromBottom(Springs::overlayIn);
        const auto& summary = statistics.shownSummary();
        Transitions::setShown(*inset, statistics.section() == "findings" && summary && summary->findings && !picks->empty(), barMotion);
    };
    // Opening the section or a new summary makes a new explorer, which takes the person's filters from
    // the one it replaces; the picks live on the screen.
    const auto follow = [&statistics, &state, picks, shown, inset, placeBar] {
        const auto& summary = statistics.shownSummary();
        if (summary && summary->findings)
            replacePickBar(*inset, state, *summary->findings, *picks);
        placeBar();
        if (statistics.section() != "findings" || !summary)
            return;
        auto* explorer = new FindingsView(state, *summary, statistics.narrow(), *picks);
        if (*shown)
            explorer->setFilters((*shown)->filters());
        QObject::connect(explorer, &FindingsView::back, &statistics, &StatisticsView::showDashboard);
        statistics.setFindingsPage(explorer);
        *shown = explorer;
    };
    QObject::connect(&statistics, &StatisticsView::shownSummaryChanged, &statistics, follow);
    QObject::connect(&statistics, &StatisticsView::sectionChanged, &statistics, follow);
    QObject::connect(picks, &FindingsPicks::changed, inset, placeBar);
    follow();
}
