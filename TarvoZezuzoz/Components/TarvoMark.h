#pragma once

// The product's mark at a given size: the app's launcher image without its margin and shadow,
// scaled smoothly, clipped to a rounded square whose corners are 0.23 of its side, and ringed by a
// faint white line so it still stands out on a dark surface.

#include <QWidget>

class TarvoMark final : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerRatio = 0.23;

    explicit TarvoMark(int side, QWidget* parent = nullptr);

    // The mark drawn at `side` device-independent pixels for a screen of that pixel ratio.
    static QImage image(int side, double devicePixelRatio = 1.0);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_side;
};
