#include "ProofViewers.h"

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/Views/Artifacts/PageViewerView.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramViewerView.h>
#include <TarvoZezuzoz/Views/Proofs/ProofLightboxView.h>

#include <variant>

namespace ProofViewers {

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
    return new DiagramViewerView(state, diagram.html, diagram.caption, parent);
}

} // namespace ProofViewers
