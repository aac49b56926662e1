#pragma once

// The screens the window shows for the destinations its router does not show itself, and the
// viewers of proofs: the lightbox for images and videos, the page viewer and the diagram viewer.

#include <TarvoZezuzoz/Models/Destination.h>

#include <QString>

#include <QWidget>

#include <optional>
#include <string>

class AppState;
struct ProofLightbox;
struct ZezuzozTask;

namespace PlaceholderPages {

// The screen of a destination. The machines destination shows the live machines screen while a
// factory is signed in and the local machines screen otherwise.
QWidget* destinationPage(const Destination& destination, AppState& state, QWidget* parent);

// The viewer a proof opens in: pages and diagrams have viewers of their own, images and videos
// the proof lightbox, which zooms images and plays videos.
struct Viewer {
    QString view;
    QString caption;
    // What tells two proofs of one viewer and caption apart: the file shown and where it starts.
    QString identity;
};
Viewer viewerOf(const ProofLightbox& lightbox);
QWidget* lightboxViewer(const ProofLightbox& lightbox, AppState& state, QWidget* parent);

} // namespace PlaceholderPages
