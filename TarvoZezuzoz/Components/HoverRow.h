#pragma once

// A row of a list that a person points at and clicks: while the pointer is over it, it sits on a
// rounded plate of the light fill. Rows that show a selection draw the selected fill instead.

#include <QWidget>

class HoverRow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    bool hovering() const { return m_hovering; }
    void setSelected(bool selected);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hovering = false;
    bool m_selected = false;
};
