#pragma once

// A text broken into the lines it takes at a width, each line with its natural width, for a painter
// that draws the lines itself: at word boundaries, or anywhere in a word too long for its line.

#include <QFont>
#include <QString>

#include <vector>

struct WrappedLine {
    QString text;
    double width = 0;
};

// The lines of `text` in `font` wrapped at `width`, at least one. With `maxLines` above zero, at most
// that many: the last one then holds the rest, cut at its end with an ellipsis.
std::vector<WrappedLine> wrappedLines(const QString& text, const QFont& font, double width, int maxLines);
