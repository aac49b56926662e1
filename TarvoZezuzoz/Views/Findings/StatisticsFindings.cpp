#include <TarvoZezuzoz/Views/Findings/StatisticsFindings.h>

#include <TarvoZezuzoz/Views/Findings/FindingsPicks.h>
#include <TarvoZezuzoz/Views/Findings/FindingsView.h>
#include <TarvoZezuzoz/Views/Statistics/StatisticsView.h>

#include <QPointer>

#include <memory>

void mountFindingsExplorer(StatisticsView& statistics, AppState& state)
{
    auto* picks = new FindingsPicks(&statistics);
    auto shown = std::make_shared<QPointer<FindingsView>>();
    // Opening the section or a new summary makes a new explorer, which takes the person's filters from
    // the one it replaces; the picks live on the screen.
    const auto follow = [&statistics, &state, picks, shown] {
        const auto& summary = statistics.shownSummary();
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
    follow();
}
