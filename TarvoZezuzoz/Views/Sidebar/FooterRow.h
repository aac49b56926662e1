#pragma once

// A row of the sidebar's foot that takes clicks on its whole area: its labels and symbols are
// children laid out by the row, and a click anywhere on it is the row's click.

#include <QAbstractButton>

class FooterRow final : public QAbstractButton {
    Q_OBJECT

public:
    explicit FooterRow(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The warning dot: a circle of `diameter` in the theme's warning colour, centred in a box `width` wide.
class FooterDot final : public QWidget {
    Q_OBJECT

public:
    FooterDot(double diameter, int width, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_diameter;
};
