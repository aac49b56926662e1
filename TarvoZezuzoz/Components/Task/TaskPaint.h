#pragma once

// Drawing pieces that a task's card, list row and page share when they are painted rather than
// built of widgets, so that a delegate can draw thousands of them: symbols and avatars drawn once
// and kept, chips and capsules measured and painted, and the small turning spinner.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <chrono>
#include <optional>

class QPainter;

namespace TaskPaint {

// The pixel ratio the painter draws at, so that kept pictures are sharp on the device.
qreal pixelRatio(const QPainter& painter);

// The symbol in one colour, `size` device-independent pixels square, kept after its first drawing.
QPixmap symbol(const Symbol& symbol, const QColor& color, double size, qreal ratio);
// Draws the symbol centred vertically in a row of `rowHeight` starting at `origin`.
void drawSymbol(QPainter& painter, const Symbol& symbol, const QColor& color, double size, QPointF origin,
                double rowHeight);

// A text with an optional leading symbol on a filled rounded rectangle or capsule.
struct Chip {
    QString text;
    QFont font;
    QColor ink;
    QColor fill;
    double padding = 0;
    double height = 0;
    // Corner radius; none draws a capsule.
    std::optional<double> radius;
    std::optional<Symbol> symbol;
    double symbolSize = 0;
    double spacing = 0;
};
double chipWidth(const Chip& chip);
void paintChip(QPainter& painter, QPointF topLeft, const Chip& chip);

// `color` at `opacity` times its own opacity.
QColor faded(QColor color, double opacity);

// The mini busy indicator: an arc in `color` turned by the wall time, a turn a second.
inline constexpr double spinnerSize = 11;
void paintSpinner(QPainter& painter, const QRectF& box, const QColor& color, std::chrono::system_clock::time_point now);

// The owner with the agent working on it at `size`, on rings of the card colour of `scheme`.
QPixmap avatarPair(const Agent& owner, const std::optional<Agent>& agent, double size, Scheme scheme, qreal ratio);
// The tag of a person looking at the task.
QPixmap presenceTag(const Agent& person, Scheme scheme, qreal ratio);

} // namespace TaskPaint
