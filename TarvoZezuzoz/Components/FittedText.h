#pragma once

// A text cut to its room only when it truly does not fit: measured with the font it is painted in,
// at the fractional advance the painter lays it out at. A room of whole pixels sized from a rounded
// width (a layout's, a label's size hint) may fall short of that advance by under a pixel; the text
// is then drawn whole, as the eye cannot tell the difference but an ellipsis it can.

#include <QFont>
#include <QString>

namespace FittedText {

// Whether `text` in `font` fits `room` pixels wide.
bool fits(const QFont& font, const QString& text, qreal room);
// `text` whole when it fits `room`, else cut with an ellipsis where `mode` says.
QString shown(const QFont& font, const QString& text, qreal room, Qt::TextElideMode mode = Qt::ElideRight);

} // namespace FittedText
