#pragma once

// A title wrapped at a width and shaped once: each line keeps its glyphs, so that a card drawn again
// does not shape its title again, and a board laid out again after one task changed shapes only that
// task's title anew.

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include <cstddef>
#include <vector>

// A title's line as it is drawn: its text and natural width, and its glyphs placed from the start of
// its baseline as a painter of `direction` lays the line's text out alone.
struct ShapedLine {
    QString text;
    double width = 0;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    QList<QGlyphRun> glyphs;
};

// The lines of `title` in `font` wrapped at `width`, shaped in the application's direction, which a
// widget's painter takes; found again by text, font and width when shaped before.
std::vector<ShapedLine> shapedTitle(const QString& title, const QFont& font, double width);

// How many lines `title` takes in `font` at `width`, as `shapedTitle` has them: its kept lines' count
// when shaped before, else the title wrapped without shaping its lines' glyphs.
std::size_t titleLineCount(const QString& title, const QFont& font, double width);
