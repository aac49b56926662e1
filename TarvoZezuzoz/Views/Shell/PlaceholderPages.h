#pragma once

// The pages of areas that are not built yet: each shows its area's title over the shared empty
// state and carries the name of the view that will replace it, so the window routes to every page
// it will have. They act on nothing.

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

QWidget* commandPalette(QWidget* parent);

// The viewer a proof opens in: pages and diagrams have viewers of their own, images and videos
// the proof lightbox. Images show in the zoomable lightbox; the others still show their viewer's name.
struct Viewer {
    QString view;
    QString caption;
};
Viewer viewerOf(const ProofLightbox& lightbox);
QWidget* lightboxViewer(const ProofLightbox& lightbox, AppState& state, QWidget* parent);

} // namespace PlaceholderPages
