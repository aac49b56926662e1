#pragma once

// What the statistics cards draw alike: the row text and its digits, the height of a line and of
// the counted and task rows several cards list, and the hairline between rows.

#include <QFont>

class QPainter;
class QWidget;

namespace statscardsparts {

inline constexpr double cardRowText = 12.5;

QFont body(QFont::Weight weight = QFont::Normal);
QFont digits(double size = cardRowText, QFont::Weight weight = QFont::Normal);
double bodyLine();
// A counted row of a bar list or the cost card: the line and its bar under it.
double listRowHeight();
// A task row of the most touched tasks and the recent merges by people.
double topRowHeight();
void hairline(QPainter& painter, double left, double right, double y, const QWidget& widget);

} // namespace statscardsparts
