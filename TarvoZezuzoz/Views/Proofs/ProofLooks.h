#pragma once

// The theme colour of each proof tone and the icon-set symbol of a name the proof rules give.

#include <TarvoZezuzoz/Models/Proofs/ProofRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QPainter;
class QWidget;

namespace ProofLooks {

ThemeColor color(ProofRules::Tone tone);
// The symbol of that name; a name outside the icon set draws the dashed circle.
Symbol symbol(std::string_view name);

// The play mark in the middle of a recording's picture, and its length in the bottom-right corner.
void paintPlayMark(QPainter& painter, const QWidget& picture, const std::optional<std::string>& duration);
// The picture's rounded outline, drawn inside its edge.
void paintOutline(QPainter& painter, const QWidget& picture, double corner);
// The same edge around `area` of `picture`, where the image does not fill its widget.
void paintOutline(QPainter& painter, const QWidget& picture, const QRectF& area, double corner);

} // namespace ProofLooks
