#include "PageRouter.h"

#include "ShellTexts.h"

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Activity/ActivityView.h>
#include <TarvoZezuzoz/Views/DayReport/DayReportView.h>
#include <TarvoZezuzoz/Views/Decisions/DecisionsView.h>
#include <TarvoZezuzoz/Views/Docs/DocPage.h>
#include <TarvoZezuzoz/Views/Docs/DocsView.h>
#include <TarvoZezuzoz/Views/Findings/StatisticsFindings.h>
#include <TarvoZezuzoz/Views/GoalLists/AllGoalsView.h>
#include <TarvoZezuzoz/Views/Machines/LiveMachinesView.h>
#include <TarvoZezuzoz/Views/Machines/MachinesView.h>
#include <TarvoZezuzoz/Views/Scratchpad/ScratchpadView.h>
#include <TarvoZezuzoz/Views/Statistics/StatisticsView.h>
#include <TarvoZezuzoz/Views/Usage/UsageView.h>

#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace PageRouter {
namespace {

using Kind = Destination::Kind;

QWidget* page(const QString& view, EmptyState state, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(view);
    auto* layout = new QVBoxLayout(holder);
    layout->addStretch(1);
    auto* empty = new EmptyStateView(std::move(state), holder);
    empty->setObjectName(QStringLiteral("page.empty"));
    layout->addWidget(empty, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return holder;
}

} // namespace

QWidget* destinationPage(const Destination& destination, AppState& app, QWidget* parent)
{
    if (destination.kind() == Kind::doc)
        return new DocPage(app, destination.payload(), parent);
    if (destination.kind() == Kind::docs)
        return new DocsView(app, parent);
    if (destination.kind() == Kind::decisions)
        return new DecisionsView(app, parent);
    if (destination.kind() == Kind::scratchpad)
        return new ScratchpadView(app, parent);
    if (destination.kind() == Kind::machines) {
        if (app.factory().isSignedIn())
            return new LiveMachinesView(app, parent);
        return new MachinesView(app, parent);
    }
    if (destination.kind() == Kind::statistics) {
        auto* statistics = new StatisticsView(app, parent);
        mountFindingsExplorer(*statistics, app);
        return statistics;
    }
    if (destination.kind() == Kind::usage)
        return new UsageView(app, parent);
    if (destination.kind() == Kind::allGoals)
        return new AllGoalsView(app, parent);
    if (destination.kind() == Kind::activity)
        return new ActivityView(app, parent);
    if (destination.kind() == Kind::dayReport)
        return new DayReportView(app, parent);
    // The pages the router shows itself never come here; one that did shows its title.
    EmptyState state{ShellTexts::pageTitle(destination.kind()).title, "doc.text"_symbol, std::nullopt, std::nullopt, std::nullopt};
    return page(QStringLiteral("UnroutedPage"), std::move(state), parent);
}

} // namespace PageRouter
