#include "PlaceholderPages.h"

#include "ShellTexts.h"

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Activity/ActivityView.h>
#include <TarvoZezuzoz/Views/Artifacts/PageViewerView.h>
#include <TarvoZezuzoz/Views/DayReport/DayReportView.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramViewerView.h>
#include <TarvoZezuzoz/Views/Decisions/DecisionsView.h>
#include <TarvoZezuzoz/Views/Docs/DocPage.h>
#include <TarvoZezuzoz/Views/Docs/DocsView.h>
#include <TarvoZezuzoz/Views/Findings/StatisticsFindings.h>
#include <TarvoZezuzoz/Views/GoalLists/AllGoalsView.h>
#include <TarvoZezuzoz/Views/Machines/LiveMachinesView.h>
#include <TarvoZezuzoz/Views/Machines/MachinesView.h>
#include <TarvoZezuzoz/Views/Proofs/ProofLightboxView.h>
#include <TarvoZezuzoz/Views/Scratchpad/ScratchpadView.h>
#include <TarvoZezuzoz/Views/Statistics/StatisticsView.h>
#include <TarvoZezuzoz/Views/Usage/UsageView.h>

#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace PlaceholderPages {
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
        if (app.client() && app.client()->isSignedIn())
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

Viewer viewerOf(const ProofLightbox& lightbox)
{
    struct Naming {
        Viewer operator()(const ProofLightbox::Page& page) const { return {QStringLiteral("PageViewerView"), QString::fromStdString(page.caption)}; }
        Viewer operator()(const ProofLightbox::Diagram& diagram) const
        {
            return {QStringLiteral("DiagramViewerView"), QString::fromStdString(diagram.caption)};
        }
        Viewer operator()(const ProofLightbox::Image& image) const
        {
            return {QStringLiteral("ProofLightboxView"), QString::fromStdString(image.caption),
                    QString::fromStdString(image.attachment.value_or(std::string())) + QLatin1Char(' ') + QString::number(image.image.cacheKey())};
        }
        Viewer operator()(const ProofLightbox::Video& video) const
        {
            return {QStringLiteral("ProofLightboxView"), QString::fromStdString(video.caption),
                    video.url.toString() + QLatin1Char(' ') + QString::number(video.at)};
        }
    };
    return std::visit(Naming{}, lightbox.proof);
}

QWidget* lightboxViewer(const ProofLightbox& lightbox, AppState& state, QWidget* parent)
{
    if (std::holds_alternative<ProofLightbox::Image>(lightbox.proof) || std::holds_alternative<ProofLightbox::Video>(lightbox.proof))
        return new ProofLightboxView(state, lightbox, parent);
    if (const auto* page = std::get_if<ProofLightbox::Page>(&lightbox.proof))
        return new PageViewerView(state, page->html, page->caption, page->scripts, parent);
    const auto& diagram = std::get<ProofLightbox::Diagram>(lightbox.proof);
    return new DiagramViewerView(state, diagram.source, diagram.caption, diagram.query, parent);
}

} // namespace PlaceholderPages
