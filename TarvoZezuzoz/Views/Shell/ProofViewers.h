#pragma once

// The viewers a proof opens in over the window: pages and diagrams have viewers of their own,
// images and videos the proof lightbox, which zooms images and plays videos.

#include <TarvoZezuzoz/State/ProofLightbox.h>

#include <QString>

class AppState;
class QWidget;
struct ProofLightbox;

namespace ProofViewers {

struct Viewer {
    QString view;
    QString caption;
    // What tells two proofs of one viewer and caption apart: the file shown and where it starts.
    QString identity;
};
Viewer viewerOf(const ProofLightbox& lightbox);
QWidget* lightboxViewer(const ProofLightbox& lightbox, AppState& state, QWidget* parent);

} // namespace ProofViewers
