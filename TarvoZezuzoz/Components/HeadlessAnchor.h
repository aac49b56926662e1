#pragma once

// Where the hover card or popover that is open now is anchored, in its window's coordinates, so that a
// headless snapshot can draw it where a person would see it. Recorded only while recording
// is on, which headless runs turn on at start; otherwise nothing is ever written.

#include <QRect>

#include <optional>

class QWidget;

namespace HeadlessAnchor {

void setRecording(bool recording);
bool isRecording();

std::optional<QRect> current();
// `rect` in the coordinates of `anchor`, recorded in those of its window.
void record(const QWidget& anchor, const QRect& rect);
void clear();
// Clears the record only while it still holds `rect` of `anchor`: another card may own it by now.
void clearIfHeld(const QWidget& anchor, const QRect& rect);
// Where a popover of `size` stands under `anchor` in a picture of the window: centred on the
// anchor's middle, its top edge `gap` below the anchor's bottom edge.
QRect popoverFrame(const QRect& anchor, const QSize& size, int gap);
// The rectangle as it would be recorded.
QRect inWindow(const QWidget& anchor, const QRect& rect);
// Records `rect` of `anchor` (its whole rectangle when empty) each time `popover` shows, and clears
// it when the popover hides while the record still holds it. The popover and the anchor may go in
// any order.
void follow(QWidget& popover, QWidget& anchor, const QRect& rect = {});

} // namespace HeadlessAnchor
