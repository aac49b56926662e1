#include "PlaceholderPages.h"

#include "ShellTexts.h"

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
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

#include <array>

using namespace SymbolLiterals;

namespace PlaceholderPages {
namespace {

using Kind = Destination::Kind;

struct PageRow {
    Kind kind;
    const char* view;
    Symbol icon;
};

constexpr std::array pageRows{
    PageRow{Kind::dayReport, "DayReportView", "doc.text"_symbol},
    PageRow{Kind::activity, "ActivityView", "list.bullet"_symbol},
};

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
    const PageRow* row = &pageRows.front();
    for (const PageRow& candidate : pageRows)
        if (candidate.kind == destination.kind())
            row = &candidate;
    const QString view = QString::fromLatin1(row->view);
    QString title = ShellTexts::pageTitle(destination.kind()).title;
    EmptyState state{title, row->icon, std::nullopt, std::nullopt, std::nullopt};
    return page(view, std::move(state), parent);
}

QWidget* commandPalette(QWidget* parent)
{
    QWidget* palette = page(QStringLiteral("CommandPalette"),
                            EmptyState{QStringLiteral("Command Menu"), "magnifyingglass"_symbol, std::nullopt, std::nullopt, std::nullopt}, parent);
    palette->setFixedSize(560, 360);
    palette->setAutoFillBackground(true);
    return palette;
}

Viewer viewerOf(const ProofLightbox& lightbox)
{
    struct Naming {
        Viewer operator()(const ProofLightbox::Page& page) const { return {QStringLiteral("PageViewerView"), QString::fromStdString(page.caption)}; }
        Viewer operator()(const ProofLightbox::Diagram& diagram) const
        {
            return {QStringLiteral("DiagramViewerView"), QString::fromStdString(diagram.caption)};
        }
        Viewer operator()(const ProofLightbox::Image& image) const { return {QStringLiteral("ProofLightboxView"), QString::fromStdString(image.caption)}; }
        Viewer operator()(const ProofLightbox::Video& video) const { return {QStringLiteral("ProofLightboxView"), QString::fromStdString(video.caption)}; }
    };
    return std::visit(Naming{}, lightbox.proof);
}

QWidget* lightboxViewer(const ProofLightbox& lightbox, AppState& state, QWidget* parent)
{
    if (const auto* image = std::get_if<ProofLightbox::Image>(&lightbox.proof); image && !image->image.isNull())
        return new ProofLightboxView(state, image->image, image->caption, parent);
    const Viewer viewer = viewerOf(lightbox);
    QWidget* shown = page(viewer.view, EmptyState{viewer.caption, "eye"_symbol, std::nullopt, std::nullopt, std::nullopt}, parent);
    shown->setMinimumSize(480, 320);
    shown->setAutoFillBackground(true);
    return shown;
}

} // namespace PlaceholderPages
