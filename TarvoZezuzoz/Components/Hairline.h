#pragma once

// A one-pixel separator in the border colour: as tall as offered when vertical, else as wide.

#include <QWidget>

class Hairline final : public QWidget {
    Q_OBJECT

public:
    explicit Hairline(bool vertical = false, QWidget* parent = nullptr);

    bool isVertical() const { return m_vertical; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_vertical;
};
