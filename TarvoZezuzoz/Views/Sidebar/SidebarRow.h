#pragma once

// The sidebar's standard row: content laid out left to right on a 30-pixel row, a rounded fill while
// selected, and a click anywhere on it, also where it is empty. Unselected rows have no hover look.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

class QHBoxLayout;

class SidebarRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 30;
    static constexpr int padding = 9;
    static constexpr int spacing = 9;
    static constexpr double cornerRadius = 7;

    explicit SidebarRow(QWidget* parent = nullptr);

    QHBoxLayout* content() const { return m_content; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The text colour of a row's content: full while selected, a little faded otherwise.
    static ThemeColor foreground(bool selected);
    static ThemeColor faded(ThemeColor color, double opacity);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QHBoxLayout* m_content;
    bool m_selected = false;
    bool m_pressed = false;
};
