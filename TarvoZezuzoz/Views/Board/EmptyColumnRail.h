#pragma once

// The narrow upright rail shown in place of a column that holds no task: its symbol, a zero count
// and its title turned on its side, with the column's hint as the help text. Clicking it does
// nothing.
//
// A rail is as tall as the board, and the raster engine hands a blend of more than a few dozen lines
// to its thread pool: waking it for the background and the outline of each of a board's rails cost
// the window's thread more than the board's cards took to draw. Each of the two is drawn once into a
// picture of a rail just tall enough for its corners and one band of sides, kept for the rails'
// width, colours and pixel ratio; a rail of any height blits its ends from it and its band of sides
// between them as often as they need, in bands that stay on the window's thread. A pixel of the
// picture is the shape's colour at that pixel's coverage, blended over the page on its own, so the
// rail looks exactly as drawn in place.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

class QPainter;
class Upright;

class EmptyColumnRail final : public QWidget {
    Q_OBJECT

public:
    static constexpr int railWidth = 44;
    static constexpr int railMinimumHeight = 168;

    explicit EmptyColumnRail(const Board::ColumnLook& look, QWidget* parent = nullptr);

    Upright& title() const { return *m_title; }

    // Draws the rail's background and outline in place over `rect`, in these colours.
    static void drawShape(QPainter& painter, const QRect& rect, const QColor& background, const QColor& outline);
    // Makes the rails' kept pictures for the scheme and pixel ratio ahead of the first rail drawn.
    static void prepare(Scheme scheme, qreal ratio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Upright* m_title;
};
