#pragma once

// Where the task references are in a laid-out document, for the hover over them: which one lies
// under a point, and the rectangle of one. A reference counts only when it is a known task id
// (TaskRefQuery) and carries a "tarvo-task://" link to that same id. Document positions are the
// UTF-16 offsets of the document's raw text.

#include <TarvoZezuzoz/Views/HoverCards/HoverTiming.h>

#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

class QTextDocument;

namespace TaskRefLayout {

// How far around a glyph the pointer still counts as on it.
inline constexpr double sideSlack = 1;
inline constexpr double lineSlack = 2;

// The linked, known reference whose glyph is nearest `point` (in document coordinates), if the
// point is within the slack of that glyph.
std::optional<HoverTarget> referenceAt(const QTextDocument& document, QPointF point, const QSet<QString>& known);
// The first linked, known reference to `id`, for the scripted demo.
std::optional<HoverTarget> firstReferenceTo(const QTextDocument& document, const QString& id, const QSet<QString>& known);

// The position of the glyph nearest `point`, and its rectangle; none in an empty document.
struct Glyph {
    int position = 0;
    QRectF rect;
};
std::optional<Glyph> nearestGlyph(const QTextDocument& document, QPointF point);
// Whether the character at `position` carries the link to task `id`.
bool links(const QTextDocument& document, int position, const QString& id);
// The rectangle of the part of the range on its first line.
QRectF firstLineRect(const QTextDocument& document, int start, int length);

} // namespace TaskRefLayout
