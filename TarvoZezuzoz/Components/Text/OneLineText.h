#pragma once

// A line of text drawn as QPainter::drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text) draws it, from
// a layout kept for the text and the painter's font. drawText lays its text out anew on every call, and a
// board draws a few hundred such lines (each card's id, markers and status line) every time it shows
// another goal, each cut to its width first, which shaped it once more. The cut and the advance a
// layout measures a line by are kept the same way.

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace OneLineText {

// Draws `text` in the painter's font and pen where drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text)
// does, cut to `box` as it is unless `clip` is false (as Qt::TextDontClip leaves it). A text drawText
// lays out otherwise than as one plain line (line breaks, tabs, trailing spaces, a right-to-left
// painter, a decorated font) is handed to drawText.
void draw(QPainter& painter, const QRectF& box, const QString& text, bool clip = true);

// `text` cut at `mode` with an ellipsis to `room`, as QFontMetricsF(font).elidedText(text, mode, room) has it.
QString elided(const QFont& font, const QString& text, qreal room, Qt::TextElideMode mode = Qt::ElideRight);

// QFontMetricsF(font).horizontalAdvance(text).
qreal advance(const QFont& font, const QString& text);

} // namespace OneLineText
