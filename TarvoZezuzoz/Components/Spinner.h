#pragma once

// A small indeterminate progress indicator: an arc turning once a second in the muted text colour.

#include <QColor>
#include <QPointF>
#include <QWidget>

class QPainter;
class ShownTurn;

class Spinner final : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(double size = 14, QWidget* parent = nullptr);

    bool isSpinning() const;
    QSize sizeHint() const override;
    // Draws the track and the arc turned by `degrees` in a box of `size` at `origin`, for a view
    // that draws its own spinner.
    static void paint(QPainter& painter, QPointF origin, double size, double degrees, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
    ShownTurn* m_turn;
};
